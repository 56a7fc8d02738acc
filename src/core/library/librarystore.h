#pragma once

#include "core/api/localeapi.h"
#include "core/util/logging.h"

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QPointer>
#include <QString>

#include <optional>

namespace orvane {

class KeyValueStore;

namespace library {
// The lists of the personal library, by the end of their keys.
inline constexpr QStringView kFavLives = u"-fav-lives";
inline constexpr QStringView kFavMovies = u"-fav-movies";
inline constexpr QStringView kFavSeries = u"-fav-series";
inline constexpr QStringView kWatchMovies = u"-watch-movies";
inline constexpr QStringView kWatchSeries = u"-watch-series";
inline constexpr QStringView kWatchLives = u"-watch-live";
} // namespace library

// The per-account lists of the personal library (favourites, watch progress):
// one text per list under "<account id><suffix>" in the "favorites" container
// (accountIdOf: server and user name, never the password). Every call reads
// the stored account anew, so a sign-in with other credentials addresses the
// new account's lists at once.
//
// Earlier builds keyed the lists by the user name alone, so two providers that
// both gave the viewer the same user name shared one set. Those lists are taken
// over once per user name, by the first account with that name to use its
// library (at the first start with this build, the account stored then: the
// one that wrote them): each is copied to the account's key unless that is
// already there, and "<user name>-migrated" records the account that took
// them. Any later account with the same user name starts empty. The old keys
// are left as they are, so nothing is lost and an earlier build still finds
// its data.
class LibraryStore
{
public:
    // Uses the "favorites" container, opened on first use.
    LibraryStore();
    // Uses the given container; a container that is gone makes every call fail.
    explicit LibraryStore(KeyValueStore *store);

    // The stored account, its lists taken over from the user name keys first.
    struct Account
    {
        QString id;
        QString userName;
        // Whether this account took the lists kept under its user name.
        bool tookFormerLists{false};

        [[nodiscard]] QString key(QStringView suffix) const { return id + suffix.toString(); }
        // Where an earlier build keeps the list, when those lists are this account's.
        [[nodiscard]] std::optional<QString> formerKey(QStringView suffix) const;
    };
    // No value when no account is stored, or the account carries no user
    // name: without one, lists of unrelated accounts would share a key.
    [[nodiscard]] std::optional<Account> account() const;
    // The stored account's key for the list ending in suffix.
    [[nodiscard]] std::optional<QString> key(QStringView suffix) const;

    // The UTF-8 text under key, or no value when the key is absent. False
    // (with *error) when the value is not a text or the container is gone.
    bool readText(const QString &key, std::optional<QByteArray> &text, QString *error) const;
    // Replaces the value under key with "[" + records joined by ", " + "]".
    bool writeList(const QString &key, const QList<QByteArray> &records, QString *error);
    bool remove(const QString &key, QString *error);
    // The value under key exactly as stored (undefined when absent), and its
    // return: an undefined value removes the key. They let a removal be
    // undone without reading the lists through their records.
    bool readValue(const QString &key, QJsonValue &value, QString *error) const;
    bool writeValue(const QString &key, const QJsonValue &value, QString *error);

private:
    [[nodiscard]] KeyValueStore *store() const;

    bool m_useDefault{true};
    QPointer<KeyValueStore> m_store;
    LocaleApi m_accounts;
};

// The stored text of a list: a JSON array whose elements are separated by a
// comma and one blank.
[[nodiscard]] QByteArray joinStoredList(const QList<QByteArray> &records);

namespace library {

inline void logFailure(const char *label, const QString &error)
{
    qCDebug(lcLocale).noquote() << QString::fromLatin1(label) + error;
}

template <typename Record>
std::optional<QByteArray> encode(const Record &record, QString *error)
{
    if constexpr (requires { record.toJsonText(error); })
        return record.toJsonText(error);
    else
        return record.toJsonText();
}

// Reads one list of the stored account; any failure gives an empty list and
// one line, label followed by the reason. Record::readList must take the
// whole text (a JSON array of objects) or fail.
template <typename Record>
QList<Record> readList(const LibraryStore &store, QStringView suffix, const char *label)
{
    const auto key = store.key(suffix);
    if (!key)
        return {};
    std::optional<QByteArray> text;
    QString error;
    if (!store.readText(*key, text, &error)) {
        logFailure(label, error);
        return {};
    }
    if (!text)
        return {};
    QList<Record> records;
    if (!Record::readList(*text, records, &error)) {
        logFailure(label, error);
        return {};
    }
    return records;
}

// Replaces one list of the stored account. Signed out, nothing is written and
// that is not a failure. False after logging label and the reason.
template <typename Record>
bool saveList(LibraryStore &store, QStringView suffix, const QList<Record> &records,
              const char *label)
{
    const auto key = store.key(suffix);
    if (!key)
        return true;
    QList<QByteArray> encoded;
    encoded.reserve(records.size());
    QString error;
    for (const Record &record : records) {
        auto text = encode(record, &error);
        if (!text) {
            logFailure(label, error);
            return false;
        }
        encoded.append(std::move(*text));
    }
    if (!store.writeList(*key, encoded, &error)) {
        logFailure(label, error);
        return false;
    }
    return true;
}

} // namespace library
} // namespace orvane
