#include "core/store/keyvaluestore.h"

#include "core/util/logging.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QLockFile>
#include <QSaveFile>
#include <QTimer>

#include <map>
#include <memory>

namespace orvane {

namespace {

QString &storeDirectory()
{
    static QString dir;
    return dir;
}

std::map<QString, std::unique_ptr<KeyValueStore>> &containers()
{
    static std::map<QString, std::unique_ptr<KeyValueStore>> map;
    return map;
}

KeyValueStore::FileWriter &fileWriter()
{
    static KeyValueStore::FileWriter writer = &writeFileAtomically;
    return writer;
}

constexpr auto kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

std::optional<QJsonObject> decodeObject(const QByteArray &bytes)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return doc.object();
}

} // namespace

bool writeFileAtomically(const QString &path, const QByteArray &data)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The container holds the password and stream addresses.
    file.setPermissions(kOwnerOnly);
    if (file.write(data) != data.size()) {
        file.cancelWriting();
        return false;
    }
    if (!file.commit())
        return false;
    return QFile::setPermissions(path, kOwnerOnly);
}

void KeyValueStore::setDirectory(const QString &dir) { storeDirectory() = dir; }

QString KeyValueStore::directory()
{
    return storeDirectory();
}

KeyValueStore *KeyValueStore::open(const QString &name)
{
    const QString key = name.isEmpty() ? QStringLiteral("default") : name;
    auto &map = containers();
    auto it = map.find(key);
    if (it != map.end())
        return it->second.get();
    auto store = std::unique_ptr<KeyValueStore>(new KeyValueStore(key));
    store->load();
    return map.emplace(key, std::move(store)).first->second.get();
}

void KeyValueStore::closeAll()
{
    for (auto &[name, store] : containers())
        store->flush();
    containers().clear();
}

void KeyValueStore::setFileWriterForTesting(FileWriter writer)
{
    fileWriter() = writer ? writer : &writeFileAtomically;
}

KeyValueStore::KeyValueStore(const QString &name)
    : m_name(name)
{
}

QString KeyValueStore::filePath() const
{
    return QDir(directory()).filePath(m_name + QStringLiteral(".json"));
}

QString KeyValueStore::backupPath() const
{
    return filePath() + QStringLiteral(".bak");
}

void KeyValueStore::load()
{
    if (!QDir().mkpath(directory()))
        qCDebug(lcStore) << "Error Open Store : cannot create the data folder";
    QFile::setPermissions(directory(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                           | QFileDevice::ExeOwner);

    QFile file(filePath());
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();

    if (bytes.trimmed().isEmpty()) {
        m_map = {};
        writeFiles(QByteArrayLiteral("{}"));
        return;
    }
    if (auto decoded = decodeObject(bytes)) {
        m_map = *decoded;
        return;
    }

    qCDebug(lcStore) << "Error Read Store : damaged container, restoring from backup:" << m_name;
    QFile backup(backupPath());
    QByteArray backupBytes;
    if (backup.open(QIODevice::ReadOnly))
        backupBytes = backup.readAll().trimmed();
    m_map = {};
    if (!backupBytes.isEmpty() && backupBytes != "null") {
        if (auto decoded = decodeObject(backupBytes))
            m_map = *decoded;
        else
            qCDebug(lcStore) << "Error Read Store : damaged backup, starting empty:" << m_name;
    }
    writeFiles(QJsonDocument(m_map).toJson(QJsonDocument::Compact));
}

QJsonValue KeyValueStore::read(const QString &key) const
{
    auto it = m_map.constFind(key);
    return it == m_map.constEnd() ? QJsonValue(QJsonValue::Undefined) : *it;
}

void KeyValueStore::write(const QString &key, const QJsonValue &value)
{
    m_map.insert(key, value);
    scheduleUpdate();
}

void KeyValueStore::remove(const QString &key)
{
    m_map.remove(key);
    scheduleUpdate();
}

void KeyValueStore::scheduleUpdate()
{
    m_dirty = true;
    if (m_scheduled)
        return;
    m_scheduled = true;
    // Everything changed during this turn of the event loop goes into one update.
    QTimer::singleShot(0, this, [this] {
        m_scheduled = false;
        flush();
    });
}

bool KeyValueStore::flush()
{
    if (!m_dirty)
        return true;
    m_dirty = false;
    const bool ok = writeFiles(QJsonDocument(m_map).toJson(QJsonDocument::Compact));
    Q_EMIT persisted(ok);
    return ok;
}

bool KeyValueStore::writeFiles(const QByteArray &json)
{
    // Another instance of the program writing the same container must not interleave.
    QLockFile lock(filePath() + QStringLiteral(".lock"));
    lock.setStaleLockTime(5000);
    if (!lock.tryLock(2000)) {
        qCDebug(lcStore) << "Error Write Store : container is locked:" << m_name;
        m_dirty = true;
        return false;
    }
    // The main file first, then the backup: at every moment one of the two
    // holds a complete map, and each is replaced whole by a rename.
    if (!fileWriter()(filePath(), json)) {
        qCDebug(lcStore) << "Error Write Store :" << m_name;
        m_dirty = true;
        return false;
    }
    if (!fileWriter()(backupPath(), json)) {
        qCDebug(lcStore) << "Error Write Store Backup :" << m_name;
        return false;
    }
    return true;
}

} // namespace orvane
