#pragma once

#include "core/api/localeapi.h"
#include "core/store/keyvaluestore.h"

#include <QDir>
#include <QJsonDocument>
#include <QTemporaryDir>

// Signs an account in by storing it, as the sign-in service does.
inline void storeAccount(const QString &userName)
{
    QJsonObject info{{QStringLiteral("username"), userName}, {QStringLiteral("password"), QStringLiteral("pw")}};
    const QJsonObject answer{{QStringLiteral("user_info"), info}, {QStringLiteral("server_info"), QJsonObject{}}};
    const auto user = orvane::UserModel::fromJson(answer, QStringLiteral("http://h:8080"), QString());
    Q_ASSERT(user);
    orvane::LocaleApi().saveUser(*user);
}

inline void signOut() { orvane::LocaleApi().logOut(); }

inline orvane::KeyValueStore *favorites() { return orvane::KeyValueStore::open(QStringLiteral("favorites")); }

// Stored texts, by key, of the "favorites" container.
inline QJsonValue stored(const QString &key) { return favorites()->read(key); }

// Every container starts empty in its own folder.
inline void freshStore(const QTemporaryDir &dir)
{
    orvane::KeyValueStore::closeAll();
    QDir(dir.path()).removeRecursively();
    orvane::KeyValueStore::setDirectory(dir.path());
    orvane::KeyValueStore::open();
    favorites();
}

// What a restart would read back from the files.
inline QJsonValue storedAfterRestart(const QString &key)
{
    orvane::KeyValueStore::closeAll();
    return favorites()->read(key);
}
