#include "core/store/keyvaluestore.h"

#include "core/util/logging.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLockFile>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <map>
#include <memory>

#include <cerrno>
#include <cstring>
#include <optional>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

// A failed write is tried again soon (a moment of a full disk) and then less
// and less often, so a folder that stays read-only costs nothing noticeable.
constexpr int kFirstRetryMs = 1000;
constexpr int kLongestRetryMs = 60000;
// Another process holding the container's lock is a matter of moments.
constexpr int kLockRetryMs = 500;

std::optional<QJsonObject> decodeObject(const QByteArray &bytes)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return doc.object();
}

} // namespace

namespace {

// Reads a whole file; false when it cannot be opened or read.
bool readWhole(const QString &path, QByteArray *bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    *bytes = file.readAll();
    return file.error() == QFileDevice::NoError;
}

bool writeAll(int fd, const QByteArray &data)
{
    qsizetype done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.constData() + done, size_t(data.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0)
            errno = EIO;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

// The rename is only durable once the folder's entry is on disk too.
bool syncFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const int cause = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    errno = cause;
    return cause == 0;
}

// Temporary files of writeFileAtomically for a container file (also those of
// the backup) that a crash left behind.
const QString kTempMarker = QStringLiteral(".tmp-");

} // namespace

bool writeFileAtomically(const QString &path, const QByteArray &data)
{
    // mkstemp creates the file for the user alone (0600): the container holds
    // the password and stream addresses.
    QByteArray temp = QFile::encodeName(path + kTempMarker) + "XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0)
        return false;
    // errno stays the first failing call's: the caller logs it, and the
    // clean-up after a failure would otherwise replace it with its own.
    int cause = 0;
    if (!writeAll(fd, data) || ::fsync(fd) != 0)
        cause = errno;
    if (::close(fd) != 0 && cause == 0)
        cause = errno;
    if (cause == 0 && ::rename(temp.constData(), QFile::encodeName(path).constData()) != 0)
        cause = errno;
    if (cause != 0) {
        ::unlink(temp.constData());
        errno = cause;
        return false;
    }
    return syncFolder(QFileInfo(path).absolutePath());
}

QString checkDataDirectory(const QString &dir)
{
    struct stat info{};
    if (::stat(QFile::encodeName(dir).constData(), &info) != 0)
        return QStringLiteral("The data folder %1 cannot be used: %2").arg(dir, QString::fromLocal8Bit(strerror(errno)));
    if (!S_ISDIR(info.st_mode))
        return QStringLiteral("The data folder %1 is not a folder.").arg(dir);
    if (info.st_uid != ::geteuid())
        return QStringLiteral("The data folder %1 belongs to another user; it holds your password, so "
                              "Orvane Player only uses a folder of your own.").arg(dir);
    if (info.st_mode & (S_IWGRP | S_IWOTH))
        return QStringLiteral("The data folder %1 can be changed by other users; it holds your password, so "
                              "Orvane Player does not use it. Make it yours alone (chmod 700).").arg(dir);
    return {};
}

StoreHealth *StoreHealth::instance()
{
    static StoreHealth health;
    return &health;
}

void StoreHealth::reportFailure(const QString &container)
{
    if (m_failing.contains(container))
        return;
    const bool wasFailing = failing();
    m_failing.append(container);
    if (!wasFailing) {
        Q_EMIT failingChanged();
        Q_EMIT saveFailed();
    }
}

void StoreHealth::reportSuccess(const QString &container)
{
    if (!m_failing.removeOne(container))
        return;
    if (!failing())
        Q_EMIT failingChanged();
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

void KeyValueStore::closeAllAtQuit(std::chrono::milliseconds retryFor)
{
    // One allowance for the whole quit, however many containers fail.
    const QDeadlineTimer deadline(retryFor);
    for (auto &[name, store] : containers())
        store->flushAtQuit(deadline);
    containers().clear();
}

void KeyValueStore::flushAtQuit(const QDeadlineTimer &deadline)
{
    if (!m_dirty || m_readOnly) {
        flush();
        return;
    }
    m_quitting = true;
    while (!flush()) {
        if (deadline.hasExpired())
            break;
        // A moment for a full disk to get room or another instance to let go
        // of the lock; the program is quitting, this thread has nothing else to do.
        QThread::msleep(quint64(std::clamp<qint64>(deadline.remainingTime(), 0, 100)));
    }
    m_quitting = false;
    if (!m_dirty)
        return;
    m_dirty = false;
    // The change must not be lost with the program: it waits beside the
    // container until the next start can write it.
    if (writeFileAtomically(pendingPath(), QJsonDocument(m_map).toJson(QJsonDocument::Compact))) {
        qCWarning(lcStore).noquote() << "Error Write Store at quit:" << m_name << "-" << m_lastFailure
                                     << "- the change is kept in" << QFileInfo(pendingPath()).fileName();
        return;
    }
    const QString keepFailure = QString::fromLocal8Bit(strerror(errno));
    qCWarning(lcStore).noquote() << "Error Write Store at quit:" << m_name << "-" << m_lastFailure
                                 << "- the change is lost, it could not be kept aside either:" << keepFailure;
}

void KeyValueStore::setFileWriterForTesting(FileWriter writer)
{
    fileWriter() = writer ? writer : &writeFileAtomically;
}

KeyValueStore::KeyValueStore(const QString &name)
    : m_name(name)
    , m_retryTimer(new QTimer(this))
{
    m_retryTimer->setSingleShot(true);
    connect(m_retryTimer, &QTimer::timeout, this, [this] { flush(); });
}

QString KeyValueStore::filePath() const
{
    return QDir(directory()).filePath(m_name + QStringLiteral(".json"));
}

QString KeyValueStore::backupPath() const
{
    return filePath() + QStringLiteral(".bak");
}

QString KeyValueStore::pendingPath() const
{
    return filePath() + QStringLiteral(".pending");
}

void KeyValueStore::removeCrashLeftovers() const
{
    const QDir dir(directory());
    const QString base = QFileInfo(filePath()).fileName();
    const QStringList leftovers = dir.entryList({base + kTempMarker + u'*', base + QStringLiteral(".bak") + kTempMarker + u'*',
                                                 base + QStringLiteral(".pending") + kTempMarker + u'*'},
                                                QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : leftovers)
        QFile::remove(dir.filePath(name));
}

bool KeyValueStore::keepAside(const QString &path) const
{
    if (!QFileInfo::exists(path))
        return true;
    const QString aside = path + QStringLiteral(".corrupt-")
                          + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    if (::rename(QFile::encodeName(path).constData(), QFile::encodeName(aside).constData()) != 0)
        return false;
    qCDebug(lcStore).noquote() << "Error Read Store : damaged file kept as" << QFileInfo(aside).fileName();
    return true;
}

void KeyValueStore::load()
{
    loadFiles();
    mergePending();
}

void KeyValueStore::mergePending()
{
    const QString path = pendingPath();
    if (!QFileInfo::exists(path))
        return;
    QByteArray bytes;
    std::optional<QJsonObject> pending;
    if (readWhole(path, &bytes))
        pending = decodeObject(bytes);
    if (!pending) {
        qCDebug(lcStore) << "Error Read Store : damaged update kept from the last quit:" << m_name;
        keepAside(path);
        return;
    }
    // The side file is the whole map as the last quit left it, newer than the
    // files: it replaces their map, so a key removed before that quit (a
    // sign-out) stays removed.
    m_map = *pending;
    if (m_readOnly)
        return; // kept for a later session that can write
    m_pendingMerged = true;
    m_dirty = true;
    flush();
}

void KeyValueStore::loadFiles()
{
    if (!QDir().mkpath(directory()))
        qCDebug(lcStore) << "Error Open Store : cannot create the data folder";
    QFile::setPermissions(directory(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                           | QFileDevice::ExeOwner);
    removeCrashLeftovers();
    m_map = {};

    const bool mainExists = QFileInfo::exists(filePath());
    // Only a container with neither file is new.
    if (!mainExists && !QFileInfo::exists(backupPath())) {
        writeFiles(QByteArrayLiteral("{}"));
        return;
    }
    QByteArray bytes;
    if (mainExists && readWhole(filePath(), &bytes)) {
        if (auto decoded = decodeObject(bytes)) {
            m_map = *decoded;
            return;
        }
    }

    // Missing (deleted by hand, lost by a file system), empty, unreadable or
    // damaged: the backup has the last good map. A damaged file goes aside
    // rather than being overwritten, and so does a backup that cannot be read.
    qCDebug(lcStore) << "Error Read Store : damaged container, restoring from backup:" << m_name;
    QByteArray backupBytes;
    std::optional<QJsonObject> restored;
    if (readWhole(backupPath(), &backupBytes)) {
        backupBytes = backupBytes.trimmed();
        if (backupBytes.isEmpty() || backupBytes == "null")
            restored = QJsonObject();
        else
            restored = decodeObject(backupBytes);
    }
    if (!keepAside(filePath())) {
        // Whatever is there is not ours to overwrite: this session keeps its
        // changes in memory only.
        qCDebug(lcStore) << "Error Read Store : cannot move the damaged file aside, not saving:" << m_name;
        m_readOnly = true;
        if (restored)
            m_map = *restored;
        return;
    }
    if (restored) {
        m_map = *restored;
        writeFiles(QJsonDocument(m_map).toJson(QJsonDocument::Compact));
        return;
    }
    // Neither file can be read: both stay as they were, aside, and the
    // container starts empty; nothing is written until something changes.
    qCDebug(lcStore) << "Error Read Store : damaged backup, starting empty:" << m_name;
    if (!keepAside(backupPath()))
        m_readOnly = true;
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
    m_retryTimer->stop();
    if (m_readOnly) {
        // Kept in memory for this session; the viewer hears that it is not saved.
        m_dirty = false;
        qCWarning(lcStore) << "Error Write Store : damaged files could not be moved aside, not saving:" << m_name;
        StoreHealth::instance()->reportFailure(m_name);
        Q_EMIT persisted(false);
        return false;
    }
    m_dirty = false;
    const bool ok = writeFiles(QJsonDocument(m_map).toJson(QJsonDocument::Compact));
    Q_EMIT persisted(ok);
    return ok;
}

void KeyValueStore::scheduleRetry(int delayMs)
{
    if (!m_retryTimer->isActive())
        m_retryTimer->start(delayMs);
}

void KeyValueStore::writeFailed(int error)
{
    // The map stays in memory, marked as not yet written, until an attempt succeeds.
    m_dirty = true;
    m_lastFailure = error != 0 ? QString::fromLocal8Bit(strerror(error)) : QStringLiteral("unknown error");
    StoreHealth::instance()->reportFailure(m_name);
    if (m_quitting)
        return;
    m_retryDelayMs = m_retryDelayMs == 0 ? kFirstRetryMs : std::min(m_retryDelayMs * 2, kLongestRetryMs);
    qCWarning(lcStore).noquote() << "Error Write Store :" << m_name << m_lastFailure
                                 << "- retrying in" << m_retryDelayMs / 1000 << "s";
    m_retryTimer->stop();
    scheduleRetry(m_retryDelayMs);
}

bool KeyValueStore::writeFiles(const QByteArray &json)
{
    // Another instance of the program writing the same container must not interleave.
    // Never waits: the UI thread writes. A held lock (another process, since one
    // instance runs per data folder) only postpones the update.
    QLockFile lock(filePath() + QStringLiteral(".lock"));
    lock.setStaleLockTime(5000);
    if (!lock.tryLock(0)) {
        const int cause = errno;
        if (lock.error() != QLockFile::LockFailedError) {
            // Not another holder: the lock file itself cannot be made (full disk,
            // read-only folder), so neither can the container's.
            writeFailed(lock.error() == QLockFile::PermissionError ? EACCES : cause);
            return false;
        }
        m_lastFailure = QStringLiteral("the container is locked by another instance");
        m_dirty = true;
        if (m_quitting)
            return false;
        qCDebug(lcStore) << "Error Write Store : container is locked, retrying:" << m_name;
        scheduleRetry(kLockRetryMs);
        return false;
    }
    // The main file first, then the backup: at every moment one of the two
    // holds a complete map, and each is replaced whole by a rename.
    if (!fileWriter()(filePath(), json) || !fileWriter()(backupPath(), json)) {
        writeFailed(errno);
        return false;
    }
    if (m_pendingMerged && QFile::remove(pendingPath()))
        m_pendingMerged = false;
    if (m_retryDelayMs != 0)
        qCWarning(lcStore) << "Store written again after failures:" << m_name;
    m_retryDelayMs = 0;
    StoreHealth::instance()->reportSuccess(m_name);
    return true;
}

} // namespace orvane
