/*
 * Finds the stored account, turns it into keys, and reads or writes the values under them in one
 * key-value container. Callers get a key from key() or account() first, then pass it to the read
 * and write methods, which do not check whose key it is. Looking up the account can itself write:
 * the first lookup for a user name copies its old lists and leaves a marker.
 */
#include "core/library/librarystore.h"

#include "core/models/accountid.h"
#include "core/store/keyvaluestore.h"

namespace orvane {

namespace {
const QString kContainer = QStringLiteral("favorites");
// Ends no list key, so it can never be taken for one of an earlier build.
constexpr QStringView kMigrated = u"-migrated";

// The lists account() takes over. A suffix added later is not copied for user names whose marker
// is already written.
constexpr QStringView kLists[] = {library::kFavLives,    library::kFavMovies,   library::kFavSeries,
                                  library::kWatchMovies, library::kWatchSeries, library::kWatchLives};
} // namespace

LibraryStore::LibraryStore() = default;

LibraryStore::LibraryStore(KeyValueStore *store)
    : m_useDefault(false)
    , m_store(store)
{
}

KeyValueStore *LibraryStore::store() const
{
    // The QPointer turns null once the given container is destroyed, so callers test the result on
    // each call.
    return m_useDefault ? KeyValueStore::open(kContainer) : m_store.data();
}

std::optional<QString> LibraryStore::Account::formerKey(QStringView suffix) const
{
    if (!tookFormerLists)
        return std::nullopt;
    return userName + suffix.toString();
}

std::optional<LibraryStore::Account> LibraryStore::account() const
{
    const auto user = m_accounts.getUser();
    if (!user)
        return std::nullopt;
    const auto id = accountIdOf(*user);
    if (!id)
        return std::nullopt;
    // Reading the user name here relies on accountIdOf giving no id to an account without one.
    Account account{*id, *user->userInfo->username};
    KeyValueStore *kv = store();
    if (!kv)
        return account; // every read and write reports the missing container
    const QString marker = account.userName + kMigrated.toString();
    if (!kv->contains(marker)) {
        // The first account with this user name: the lists an earlier build
        // kept under the name are its own. A list it already has wins.
        for (QStringView suffix : kLists) {
            const QString target = account.key(suffix);
            if (kv->contains(target))
                continue;
            const QJsonValue former = kv->read(account.userName + suffix.toString());
            if (!former.isUndefined())
                kv->write(target, former);
        }
        kv->write(marker, account.id);
    }
    // With two accounts named "sam", the first writes its id under "sam-migrated"; the second
    // finds that marker, copies nothing and gets false here, so formerKey() does not hand it the
    // first one's lists.
    account.tookFormerLists = kv->read(marker) == QJsonValue(account.id);
    return account;
}

std::optional<QString> LibraryStore::key(QStringView suffix) const
{
    const auto stored = account();
    if (!stored)
        return std::nullopt;
    return stored->key(suffix);
}

bool LibraryStore::readText(const QString &key, std::optional<QByteArray> &text, QString *error) const
{
    KeyValueStore *kv = store();
    if (!kv) {
        *error = QStringLiteral("the library container is not open");
        return false;
    }
    const QJsonValue value = kv->read(key);
    if (value.isUndefined()) {
        // An absent key is a success without a value; the reset drops whatever the caller's
        // variable held.
        text.reset();
        return true;
    }
    if (!value.isString()) {
        *error = QStringLiteral("the stored value is not a text");
        return false;
    }
    text = value.toString().toUtf8();
    return true;
}

bool LibraryStore::writeList(const QString &key, const QList<QByteArray> &records, QString *error)
{
    KeyValueStore *kv = store();
    if (!kv) {
        *error = QStringLiteral("the library container is not open");
        return false;
    }
    // Stored as one JSON string, the type readText() insists on; an empty list is written as "[]"
    // and its key stays.
    kv->write(key, QString::fromUtf8(joinStoredList(records)));
    return true;
}

bool LibraryStore::remove(const QString &key, QString *error)
{
    KeyValueStore *kv = store();
    if (!kv) {
        *error = QStringLiteral("the library container is not open");
        return false;
    }
    kv->remove(key);
    return true;
}

bool LibraryStore::readValue(const QString &key, QJsonValue &value, QString *error) const
{
    KeyValueStore *kv = store();
    if (!kv) {
        *error = QStringLiteral("the library container is not open");
        return false;
    }
    value = kv->read(key);
    return true;
}

bool LibraryStore::writeValue(const QString &key, const QJsonValue &value, QString *error)
{
    KeyValueStore *kv = store();
    if (!kv) {
        *error = QStringLiteral("the library container is not open");
        return false;
    }
    // Null is a value of its own and is written; only undefined stands for an absent key.
    if (value.isUndefined())
        kv->remove(key);
    else
        kv->write(key, value);
    return true;
}

QByteArray joinStoredList(const QList<QByteArray> &records)
{
    QByteArray out("[");
    for (qsizetype i = 0; i < records.size(); ++i) {
        if (i)
            out += ", ";
        out += records.at(i);
    }
    out += ']';
    return out;
}

} // namespace orvane
