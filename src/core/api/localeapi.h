#pragma once

#include "core/models/usermodel.h"

#include <QPointer>

namespace orvane {

class KeyValueStore;

// The stored account: the value under "user" in the default container. Holds
// no state of its own, so every caller sees the account as stored right now.
class LocaleApi
{
public:
    // Uses the default container (opened on first use).
    LocaleApi();
    // Uses the given container; a container that is gone makes every call fail.
    explicit LocaleApi(KeyValueStore *store);

    // No value when nothing is stored or the stored value is not a readable
    // account; callers treat that as signed out.
    [[nodiscard]] std::optional<UserModel> getUser() const;
    bool saveUser(const UserModel &user);
    bool logOut();

private:
    [[nodiscard]] KeyValueStore *store() const;

    bool m_useDefault{true};
    QPointer<KeyValueStore> m_store;
};

// The account's user name and password: what a log line that may quote one of
// its addresses hides by value (redactValues), whatever shape the address has
// (a server with a path of its own, an encoded password).
[[nodiscard]] QStringList accountSecrets(const UserModel &account);

// text made safe to log: the stored account's user name and password (read
// anew, so a sign-in since is covered) and extra hidden by value, then every
// address pattern redactSecrets knows.
[[nodiscard]] QString redactForLog(const QString &text, const QStringList &extra = {});

} // namespace orvane
