#pragma once

#include "core/api/localeapi.h"
#include "core/models/usermodel.h"
#include "core/store/keyvaluestore.h"

#include "providersim.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

// A provider simulator on a free port and a fresh store for the account.
class CatalogueEnv
{
public:
    CatalogueEnv()
    {
        orvane::KeyValueStore::closeAll();
        orvane::KeyValueStore::setDirectory(m_dir.path());
        QVERIFY(m_sim.start(0));
    }
    ~CatalogueEnv() { orvane::KeyValueStore::closeAll(); }

    orvane::sim::ProviderSim &sim() { return m_sim; }

    // Stores an account for the simulator with these credentials (a missing
    // password is stored as none) and makes the simulator accept them.
    void signIn(const QString &user = QStringLiteral("demo"),
                const std::optional<QString> &password = QStringLiteral("demo"))
    {
        m_sim.setCredentials(user, password.value_or(QString()));
        QJsonObject info{{"username", user}, {"auth", 1}};
        if (password)
            info.insert("password", *password);
        const auto account = orvane::UserModel::fromJson(
            QJsonObject{{"user_info", info}, {"server_info", QJsonObject{{"url", "127.0.0.1"}}}},
            m_sim.baseUrl().toString(), QString());
        QVERIFY(account);
        QVERIFY(orvane::LocaleApi().saveUser(*account));
    }
    void signOut() { QVERIFY(orvane::LocaleApi().logOut()); }

private:
    QTemporaryDir m_dir;
    orvane::sim::ProviderSim m_sim;
};
