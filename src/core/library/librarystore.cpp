#include "core/library/librarystore.h"

#include "core/store/keyvaluestore.h"

namespace orvane {

namespace {
const QString kContainer = QStringLiteral("favorites");
}

LibraryStore::LibraryStore() = default;

LibraryStore::LibraryStore(KeyValueStore *store)
    : m_useDefault(false)
    , m_store(store)
{
}

KeyValueStore *LibraryStore::store() const
{
    return m_useDefault ? KeyValueStore::open(kContainer) : m_store.data();
}

std::optional<QString> LibraryStore::key(QStringView suffix) const
{
    const auto user = m_accounts.getUser();
    if (!user || !user->userInfo || !user->userInfo->username)
        return std::nullopt;
    return *user->userInfo->username + suffix.toString();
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
