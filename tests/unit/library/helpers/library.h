#pragma once

#include "core/api/localeapi.h"
#include "core/models/accountid.h"
#include "core/store/keyvaluestore.h"

#include <QDir>
#include <QJsonDocument>
#include <QTemporaryDir>

inline const QString kServer = QStringLiteral("http://h:8080");

// Signs an account in by storing it, as the sign-in service does.
inline void storeAccount(const QString &userName, const QString &server = kServer,
                         const QString &password = QStringLiteral("pw"))
{
    QJsonObject info{{QStringLiteral("username"), userName}, {QStringLiteral("password"), password}};
    const QJsonObject answer{{QStringLiteral("user_info"), info}, {QStringLiteral("server_info"), QJsonObject{}}};
    const auto user = orvane::UserModel::fromJson(answer, server, QString());
    Q_ASSERT(user);
    orvane::LocaleApi().saveUser(*user);
}

// The key of one of the account's lists, e.g. listKey("viewer1", u"-fav-lives").
inline QString listKey(const QString &userName, QStringView suffix, const QString &server = kServer)
{
    return orvane::accountIdOf(server, userName) + suffix.toString();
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
