#pragma once

#include <QDeadlineTimer>
#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>

class QTimer;

namespace orvane {

// Tells the interface when the program's changes stop reaching the disk (a
// full disk, a folder made read-only) and when they reach it again, so the
// viewer never believes something is saved that is not.
class StoreHealth : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool failing READ failing NOTIFY failingChanged)
public:
    [[nodiscard]] static StoreHealth *instance();
    [[nodiscard]] bool failing() const { return !m_failing.isEmpty(); }

    void reportFailure(const QString &container);
    void reportSuccess(const QString &container);

Q_SIGNALS:
    void failingChanged();
    // Once per spell of failures of any container, not on every retry.
    void saveFailed();

private:
    QStringList m_failing;
};

// A named container of JSON values, kept whole in memory and mirrored to one
// file (plus a backup copy). Reads answer from memory; writes change memory at
// once and the file on a later turn of the event loop, so a burst of changes
// costs one file update.
class KeyValueStore : public QObject
{
    Q_OBJECT
public:
    // Where every container's files live. Must be set before the first open.
    static void setDirectory(const QString &dir);
    [[nodiscard]] static QString directory();

    // Opens (and loads) the container; the same name gives the same container.
    // An empty name is the default container.
    static KeyValueStore *open(const QString &name = {});
    // Drops every open container (tests start afresh; pending updates are written first).
    static void closeAll();
    // The program's last word: a pending update that cannot be written is tried
    // again for up to retryFor; one that still fails is kept in pendingPath(),
    // which the next open merges, and the cause is logged.
    static void closeAllAtQuit(std::chrono::milliseconds retryFor = kQuitRetry);
    static constexpr std::chrono::milliseconds kQuitRetry{2000};

    [[nodiscard]] QString name() const { return m_name; }
    [[nodiscard]] QString filePath() const;
    [[nodiscard]] QString backupPath() const;
    // The map a quit could not write, beside the container's file.
    [[nodiscard]] QString pendingPath() const;

    // Undefined when the key is absent.
    [[nodiscard]] QJsonValue read(const QString &key) const;
    [[nodiscard]] bool contains(const QString &key) const { return m_map.contains(key); }
    [[nodiscard]] QJsonObject all() const { return m_map; }
    void write(const QString &key, const QJsonValue &value);
    void remove(const QString &key);

    // Writes a pending update now (quit, tests).
    bool flush();
    [[nodiscard]] bool hasPendingUpdate() const { return m_dirty; }

    // Delay before the next attempt after a failed write; 0 while writes succeed.
    [[nodiscard]] int retryDelayMs() const { return m_retryDelayMs; }

    // The file-writing step, replaceable so tests can interrupt it at any point.
    using FileWriter = bool (*)(const QString &path, const QByteArray &data);
    static void setFileWriterForTesting(FileWriter writer);

Q_SIGNALS:
    void persisted(bool ok);

private:
    explicit KeyValueStore(const QString &name);
    void load();
    void loadFiles();
    void removeCrashLeftovers() const;
    // Renames a damaged file to NAME.corrupt-<time>; false when it could not.
    bool keepAside(const QString &path) const;
    void scheduleUpdate();
    bool writeFiles(const QByteArray &json);
    void writeFailed(int error);
    void scheduleRetry(int delayMs);
    void mergePending();
    void flushAtQuit(const QDeadlineTimer &deadline);

    QString m_name;
    QJsonObject m_map;
    bool m_dirty{false};
    bool m_scheduled{false};
    int m_retryDelayMs{0};
    QTimer *m_retryTimer{nullptr};
    bool m_readOnly{false}; // damaged files could not be moved aside: never overwrite them
    bool m_quitting{false}; // the quit's own retries say nothing until the end
    bool m_pendingMerged{false}; // pendingPath() is in the map but not yet in the files
    QString m_lastFailure; // why the last write failed, read right at the failing call
};

// The regular file-writing step: a new file beside the old one, flushed to
// disk, renamed into place, the folder flushed too; readable by the user alone.
bool writeFileAtomically(const QString &path, const QByteArray &data);

// Empty when dir may hold the account: an existing folder owned by this user
// that neither group nor others can write. Otherwise the message to show.
[[nodiscard]] QString checkDataDirectory(const QString &dir);

} // namespace orvane
