#pragma once

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

// JSON fixtures are written with single quotes ('a': 1) so they read cleanly in
// C++ source without raw strings (moc mis-parses some of those).
inline QByteArray json(const char *singleQuoted)
{
    QByteArray text(singleQuoted);
    text.replace('\'', '"');
    return text;
}

inline QJsonObject jsonObject(const char *singleQuoted)
{
    return QJsonDocument::fromJson(json(singleQuoted)).object();
}

// A single JSON value, decoded as the provider's parser would decode it.
inline QJsonValue jsonValue(const QByteArray &literal)
{
    return QJsonDocument::fromJson("{\"v\":" + literal + "}").object().value(QLatin1String("v"));
}
