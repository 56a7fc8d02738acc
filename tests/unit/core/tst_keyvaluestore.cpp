/*
 * Drives KeyValueStore against real files in a temporary folder and checks what is in memory, in
 * the main file, in the backup and in the side files after normal use, damage, crashes and failing
 * disks. Most tests follow one path: prepare files or a failing writer, open a container, change
 * it, then compare the raw bytes on disk. Failures come from writer functions that replace the
 * store's own and are steered by globals, or from real mounts when the process may make them.
 * Containers, directory and writer are shared by the whole process, so init() resets them before
 * each test and row.
 */
#include "core/store/keyvaluestore.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

using orvane::KeyValueStore;
using orvane::StoreHealth;

namespace {
int g_writesLeft = -1; // writes that succeed before the "power cut"

// While g_writesLeft is negative every write goes through. A positive value counts down first:
// with 1, the first write succeeds and leaves 0, and the second one is cut.
bool interruptingWriter(const QString &path, const QByteArray &data)
{
    if (g_writesLeft == 0) {
        // A crash in the middle of writing the new file: half of it lies beside
        // the old one, never renamed into place.
        QFile partial(path + QStringLiteral(".partial"));
        partial.open(QIODevice::WriteOnly);
        partial.write(data.left(data.size() / 2));
        return false;
    }
    if (g_writesLeft > 0)
        --g_writesLeft;
    return orvane::writeFileAtomically(path, data);
}

// Goes around the store, so a test can put down bytes the store itself would not write. A failed
// QVERIFY returns from this helper only: the test is marked as failed, but its function runs on.
void writeRaw(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

bool g_diskFull = false; // the injected stand-in for a full disk where no file system can be mounted

// Sets errno as a real failed write would. Where a real small disk is mounted g_diskFull stays
// false, and this only passes the write on.
bool fullDiskWriter(const QString &path, const QByteArray &data)
{
    if (g_diskFull) {
        errno = ENOSPC;
        return false;
    }
    return orvane::writeFileAtomically(path, data);
}

// Root mounts small file systems of its own (in this process's own mount
// namespace, see main): a real read-only folder and a real full disk. Anyone
// else makes the folder read-only by its mode and injects the full disk.
bool canMount()
{
    // The order of the && matters: the mounts may be touched only after unshare() has given the
    // process a namespace of its own. Marking the tree private, down to its submounts, keeps later
    // mounts from spreading back to the system's namespace. Being static, the result is worked out
    // once, and later calls only read it.
    static const bool own = ::geteuid() == 0 && ::unshare(CLONE_NEWNS) == 0
                            && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    return own;
}

int g_failWith = 0; // errno of every container write while not 0

// Differs from fullDiskWriter in that the test picks the errno, so it can check that this very
// cause turns up in the log.
bool failingWriter(const QString &path, const QByteArray &data)
{
    if (g_failWith != 0) {
        errno = g_failWith;
        return false;
    }
    return orvane::writeFileAtomically(path, data);
}

// A Qt message handler is a plain function and cannot capture anything, so the lines it collects
// have to live in static storage.
QStringList &storeLog()
{
    static QStringList lines;
    return lines;
}

// Messages of other categories are swallowed while this is installed, since nothing is passed on
// to the earlier handler. Tests therefore install it for as short a time as they can.
void keepStoreLog(QtMsgType, const QMessageLogContext &context, const QString &message)
{
    if (context.category && qstrcmp(context.category, "orvane.store") == 0)
        storeLog().append(message);
}

// A file that is missing and one that is empty compare equal in this result, so a test that must
// tell them apart also asks QFile::exists().
QByteArray readRaw(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

class TestKeyValueStore : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

private Q_SLOTS:
    // Closing comes first because open() hands out the container that is already open, with the
    // map of the test before. The folder is then emptied and made again under the same path, which
    // m_dir keeps for the whole run.
    void init()
    {
        KeyValueStore::closeAll();
        KeyValueStore::setFileWriterForTesting(nullptr);
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
        KeyValueStore::setDirectory(m_dir.path());
    }

    void readAfterWriteBeforeFileUpdate()
    {
        auto *store = KeyValueStore::open();
        QCOMPARE(KeyValueStore::open(), store);
        QVERIFY(store->read(QStringLiteral("user")).isUndefined());
        store->write(QStringLiteral("user"), QJsonObject{{QStringLiteral("a"), 1}});
        QVERIFY(store->hasPendingUpdate());
        QCOMPARE(store->read(QStringLiteral("user")).toObject().value(QStringLiteral("a")).toInt(), 1);
        // Opening has already created the file with an empty map, while the new value exists only
        // in memory until the event loop runs.
        QCOMPARE(readRaw(store->filePath()), QByteArray("{}"));

        // No event loop has run since the first write, so the spy still catches its update. The
        // one signal then covers three changes: "user" written, "k2" written and "k2" removed,
        // which leaves only "user" in the file.
        QSignalSpy persisted(store, &KeyValueStore::persisted);
        store->write(QStringLiteral("k2"), QStringLiteral("[]"));
        store->remove(QStringLiteral("k2"));
        QVERIFY(persisted.wait(1000));
        QCOMPARE(persisted.count(), 1); // one update for the whole burst
        QCOMPARE(readRaw(store->filePath()), QByteArray(R"({"user":{"a":1}})"));
        QCOMPARE(readRaw(store->backupPath()), readRaw(store->filePath()));
    }

    // Nothing is flushed by hand, so the value can come back only if closeAll() wrote the waiting
    // change. The text looks like JSON but must return as the same string, space included.
    void reopenReadsBack()
    {
        auto *fav = KeyValueStore::open(QStringLiteral("favorites"));
        fav->write(QStringLiteral("bob-movies"), QStringLiteral("[{\"x\": 1}]"));
        KeyValueStore::closeAll();
        fav = KeyValueStore::open(QStringLiteral("favorites"));
        QCOMPARE(fav->read(QStringLiteral("bob-movies")).toString(), QStringLiteral("[{\"x\": 1}]"));
    }

    // Only a missing file is a new container. An empty, unreadable or damaged
    // one is restored from the backup and kept aside as NAME.corrupt-<time>;
    // when neither can be read, both are kept aside and nothing is overwritten.
    void damagedFiles_data()
    {
        // For main and backup a null array means that no file is written, while QByteArray("") is
        // not null and makes a file of zero bytes.
        QTest::addColumn<QByteArray>("main");
        QTest::addColumn<QByteArray>("backup");
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<QByteArray>("mainOnDisk");   // null: no file
        QTest::addColumn<QStringList>("keptAside");   // contents of the .corrupt- files
        const QByteArray none;
        QTest::newRow("good main") << QByteArray(R"({"a":1})") << QByteArray("junk") << QByteArray(R"({"a":1})")
                                   << QByteArray(R"({"a":1})") << QStringList{};
        // The main file lacks its closing brace, so the backup is used. Its spaces and line break
        // are gone from the restored file, because the map is written anew in compact form, and
        // the damaged bytes are kept aside unchanged.
        QTest::newRow("damaged main, good backup") << QByteArray(R"({"a":1)") << QByteArray("  {\"b\":2}\n")
                                                   << QByteArray(R"({"b":2})") << QByteArray(R"({"b":2})")
                                                   << QStringList{R"({"a":1)"};
        QTest::newRow("main not an object") << QByteArray("[1,2]") << QByteArray(R"({"b":2})")
                                            << QByteArray(R"({"b":2})") << QByteArray(R"({"b":2})")
                                            << QStringList{"[1,2]"};
        QTest::newRow("empty main, good backup") << QByteArray("") << QByteArray(R"({"b":2})")
                                                 << QByteArray(R"({"b":2})") << QByteArray(R"({"b":2})")
                                                 << QStringList{""};
        QTest::newRow("blank main, good backup") << QByteArray(" \n") << QByteArray(R"({"b":2})")
                                                 << QByteArray(R"({"b":2})") << QByteArray(R"({"b":2})")
                                                 << QStringList{" \n"};
        // A backup holding "null" counts as an empty map and not as damage: only the main file is
        // kept aside, and "{}" is written.
        QTest::newRow("damaged main, null backup") << QByteArray("{x") << QByteArray("null") << QByteArray("{}")
                                                   << QByteArray("{}") << QStringList{"{x"};
        // Both files have been moved aside and the container opens empty, yet no new main file is
        // written on opening, hence the null mainOnDisk.
        QTest::newRow("both damaged") << QByteArray("{{{") << QByteArray("}}}") << QByteArray("{}") << none
                                      << QStringList{"{{{", "}}}"};
        QTest::newRow("damaged main, no backup") << QByteArray("{x") << none << QByteArray("{}") << none
                                                 << QStringList{"{x"};
        // A main file lost by hand or by the file system is not a new container:
        // the backup is restored, never overwritten unread.
        QTest::newRow("no main, good backup") << none << QByteArray(R"({"b":2})") << QByteArray(R"({"b":2})")
                                              << QByteArray(R"({"b":2})") << QStringList{};
        QTest::newRow("no main, damaged backup") << none << QByteArray("}}}") << QByteArray("{}") << none
                                                 << QStringList{"}}}"};
        // An empty backup without a main file has nothing worth keeping, so this opens like a new
        // container, unlike the damaged backup in the row above.
        QTest::newRow("no main, empty backup") << none << QByteArray("") << QByteArray("{}") << QByteArray("{}")
                                               << QStringList{};
    }

    void damagedFiles()
    {
        QFETCH(QByteArray, main);
        QFETCH(QByteArray, backup);
        QFETCH(QByteArray, expected);
        QFETCH(QByteArray, mainOnDisk);
        QFETCH(QStringList, keptAside);
        const QString path = QDir(m_dir.path()).filePath(QStringLiteral("default.json"));
        if (!main.isNull())
            writeRaw(path, main);
        if (!backup.isNull())
            writeRaw(path + QStringLiteral(".bak"), backup);
        auto *store = KeyValueStore::open();
        QCOMPARE(QJsonDocument(store->all()).toJson(QJsonDocument::Compact), expected);
        // A restored container is written back at once, so the next start is clean.
        QCOMPARE(QFile::exists(path), !mainOnDisk.isNull());
        QCOMPARE(readRaw(path), mainOnDisk);
        QStringList aside;
        const QDir dir(m_dir.path());
        for (const QString &name : dir.entryList({QStringLiteral("default.json*.corrupt-*")}, QDir::Files))
            aside << QString::fromUtf8(readRaw(dir.filePath(name)));
        // The order of the files depends on their names, which carry a time, so both lists are
        // sorted and only the contents count. The name pattern also matches the backup's side
        // files, as "default.json*" covers "default.json.bak".
        aside.sort();
        keptAside.sort();
        QCOMPARE(aside, keptAside);
    }

    // Temporary files that a crash left beside the containers go when they open.
    void crashLeftoversAreRemoved()
    {
        const QDir dir(m_dir.path());
        const QStringList leftovers{QStringLiteral("default.json.tmp-AbC123"), QStringLiteral("default.json.bak.tmp-x9Y8z7")};
        for (const QString &name : leftovers)
            writeRaw(dir.filePath(name), "{\"half");
        // Belongs to a container that is not opened here, so it must survive the opening of the
        // default one.
        writeRaw(dir.filePath(QStringLiteral("favorites.json.tmp-keep00")), "{}");
        KeyValueStore::open();
        for (const QString &name : leftovers)
            QVERIFY2(!QFile::exists(dir.filePath(name)), qPrintable(name));
        QVERIFY2(QFile::exists(dir.filePath(QStringLiteral("favorites.json.tmp-keep00"))),
                 "another container's files are its own business");
        auto *store = KeyValueStore::open();
        store->write(QStringLiteral("user"), QStringLiteral("x"));
        QVERIFY(store->flush());
        // Names the complete list of files, so it would also catch a temporary file left behind by
        // the flush just made.
        QCOMPARE(dir.entryList({QStringLiteral("default.json*")}, QDir::Files),
                 (QStringList{QStringLiteral("default.json"), QStringLiteral("default.json.bak")}));
    }

    // The account's folder must be the user's own and closed to others.
    void dataFolderIsChecked_data()
    {
        // The write bits for group and others decide these rows: 0755 lets others read and passes,
        // while 0770 and 0707 each let someone else write. The sticky bit in 01777 does not make
        // up for that.
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("0700") << 0700 << true;
        QTest::newRow("0755") << 0755 << true;
        QTest::newRow("group writable") << 0770 << false;
        QTest::newRow("others writable") << 0707 << false;
        QTest::newRow("sticky world writable") << 01777 << false;
    }
    void dataFolderIsChecked()
    {
        QFETCH(int, mode);
        QFETCH(bool, accepted);
        const QString dir = m_dir.filePath(QStringLiteral("data"));
        QVERIFY(QDir().mkpath(dir));
        // The mode is set explicitly because the one mkpath() gives depends on the umask of
        // whoever runs the tests.
        QVERIFY(::chmod(QFile::encodeName(dir).constData(), mode_t(mode)) == 0);
        const QString problem = orvane::checkDataDirectory(dir);
        QCOMPARE(problem.isEmpty(), accepted);
        if (!accepted)
            QVERIFY2(problem.contains(dir), qPrintable(problem));
    }

    void dataFolderOfAnotherUserIsRefused()
    {
        if (::geteuid() != 0)
            QSKIP("handing a folder to another user needs root");
        const QString dir = m_dir.filePath(QStringLiteral("theirs"));
        QVERIFY(QDir().mkpath(dir));
        // With mode 0700 the folder would pass the check on modes, so the refusal can only come
        // from its owner.
        QVERIFY(::chmod(QFile::encodeName(dir).constData(), 0700) == 0);
        QVERIFY(::chown(QFile::encodeName(dir).constData(), 65534, 65534) == 0);
        QVERIFY2(orvane::checkDataDirectory(dir).contains(QStringLiteral("another user")),
                 qPrintable(orvane::checkDataDirectory(dir)));
    }

    // Cut the power before each of the writes one update makes: whatever is on
    // disk afterwards opens as either the old or the new map, never as nothing.
    void interruptedUpdateLosesNothing_data()
    {
        QTest::addColumn<int>("writesBeforeCut");
        QTest::newRow("during the main file") << 0;
        QTest::newRow("during the backup") << 1;
    }

    // One update writes the main file and then the backup. With 0 writes left the main file stays
    // "old"; with 1 it becomes "new" and the backup stays "old". Either way a whole map remains on
    // disk.
    void interruptedUpdateLosesNothing()
    {
        QFETCH(int, writesBeforeCut);
        auto *store = KeyValueStore::open();
        store->write(QStringLiteral("user"), QStringLiteral("old"));
        QVERIFY(store->flush());

        KeyValueStore::setFileWriterForTesting(&interruptingWriter);
        g_writesLeft = writesBeforeCut;
        store->write(QStringLiteral("user"), QStringLiteral("new"));
        // The result is not checked, as a write is meant to fail here; the files that remain
        // decide the test.
        store->flush();
        KeyValueStore::setFileWriterForTesting(nullptr);
        g_writesLeft = -1;

        // Simulate the restart without the in-memory state.
        const QString main = store->filePath();
        // The bytes must be read before closeAll(), which would write the change still waiting in
        // memory and so hide the cut.
        const QByteArray mainBytes = readRaw(main);
        const QByteArray backupBytes = readRaw(store->backupPath());
        KeyValueStore::setDirectory(m_dir.path() + QStringLiteral("/restart"));
        KeyValueStore::closeAll();
        QDir().mkpath(m_dir.path() + QStringLiteral("/restart"));
        writeRaw(m_dir.path() + QStringLiteral("/restart/default.json"), mainBytes);
        writeRaw(m_dir.path() + QStringLiteral("/restart/default.json.bak"), backupBytes);
        const QString value = KeyValueStore::open()->read(QStringLiteral("user")).toString();
        QVERIFY2(value == QStringLiteral("old") || value == QStringLiteral("new"), qPrintable(value));
    }

    // A change that cannot be written is kept in memory, the viewer is told
    // once, and the write is tried again, less often each time, until it
    // succeeds.
    void failedWritesAreRetried_data()
    {
        QTest::addColumn<bool>("fullDisk");
        QTest::newRow("read-only folder") << false;
        QTest::newRow("full disk") << true;
    }

    void failedWritesAreRetried()
    {
        QFETCH(bool, fullDisk);
        const QString dir = m_dir.filePath(QStringLiteral("data"));
        QVERIFY(QDir().mkpath(dir));
        const QByteArray dirName = QFile::encodeName(dir);
        const QByteArray filler = QFile::encodeName(dir + QStringLiteral("/filler"));
        const bool mounted = canMount();
        // The small file system covers the folder, so filling it or making it read-only touches
        // nothing outside this test.
        if (mounted)
            QVERIFY2(::mount("tmpfs", dirName.constData(), "tmpfs", 0, "size=256k,mode=0700") == 0, strerror(errno));
        // Runs on every way out, including a failed QVERIFY, so the next row finds a writable
        // folder. The containers are closed first, while their directory is still mounted.
        auto unmount = qScopeGuard([&] {
            KeyValueStore::closeAll();
            if (mounted)
                ::umount2(dirName.constData(), MNT_DETACH);
            ::chmod(dirName.constData(), 0700);
            g_diskFull = false;
        });
        KeyValueStore::setDirectory(dir);
        KeyValueStore::setFileWriterForTesting(&fullDiskWriter);
        auto *store = KeyValueStore::open();
        store->write(QStringLiteral("user"), QStringLiteral("old"));
        QVERIFY(store->flush());

        if (fullDisk && mounted) {
            QFile fill(QString::fromLocal8Bit(filler));
            QVERIFY(fill.open(QIODevice::WriteOnly));
            const QByteArray block(4096, 'x');
            // QFile buffers its writes, so without flush() a write could look successful on a disk
            // that is already full. The 256 KiB hold at most 64 of these blocks, so the loop ends
            // soon.
            while (fill.write(block) == block.size() && fill.flush()) {}
        } else if (fullDisk) {
            g_diskFull = true;
        } else if (mounted) {
            // Root is not held back by permission bits, so only a read-only mount can make its
            // writes fail.
            QVERIFY(::mount(nullptr, dirName.constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0);
        } else {
            // Without the write bit no new file can be created in the folder, nor one renamed into
            // place.
            QVERIFY(::chmod(dirName.constData(), 0500) == 0);
        }

        // Both spies start after the successful first flush, so they count only what the failing
        // write causes.
        QSignalSpy told(StoreHealth::instance(), &StoreHealth::saveFailed);
        QSignalSpy persisted(store, &KeyValueStore::persisted);
        store->write(QStringLiteral("user"), QStringLiteral("new"));
        QVERIFY(persisted.wait(2000));
        QCOMPARE(persisted.takeFirst().at(0).toBool(), false);
        QCOMPARE(told.count(), 1);
        QVERIFY(StoreHealth::instance()->failing());
        QCOMPARE(store->read(QStringLiteral("user")).toString(), QStringLiteral("new"));
        QVERIFY(store->hasPendingUpdate());
        // The first failure sets the wait to 1000 ms, and the failed flush() below doubles it to
        // 2000 ms without a second saveFailed.
        QCOMPARE(store->retryDelayMs(), 1000);
        // Each further failure waits twice as long, and the viewer is not told again.
        QVERIFY(!store->flush());
        QCOMPARE(store->retryDelayMs(), 2000);
        QCOMPARE(told.count(), 1);
        // The failed attempts must leave the earlier contents whole, neither emptied nor half
        // replaced.
        QCOMPARE(readRaw(store->filePath()), QByteArray(R"({"user":"old"})"));

        if (fullDisk && mounted)
            QVERIFY(::unlink(filler.constData()) == 0);
        else if (fullDisk)
            g_diskFull = false;
        else if (mounted)
            QVERIFY(::mount(nullptr, dirName.constData(), nullptr, MS_REMOUNT, nullptr) == 0);
        else
            QVERIFY(::chmod(dirName.constData(), 0700) == 0);
        // Signals from the failed attempts are dropped, so that the next one is the retry's. The
        // retry is due after about 2000 ms, well within the 6000 ms allowed.
        persisted.clear();
        QVERIFY(persisted.wait(6000)); // the retry, not a new change, writes it
        QCOMPARE(persisted.takeFirst().at(0).toBool(), true);
        QVERIFY(!StoreHealth::instance()->failing());
        QVERIFY(!store->hasPendingUpdate());
        QCOMPARE(readRaw(store->filePath()), QByteArray(R"({"user":"new"})"));
        QCOMPARE(readRaw(store->backupPath()), QByteArray(R"({"user":"new"})"));
    }

    // A write that still fails when the program quits keeps the change beside
    // the container, says why, and the next start writes it in.
    void failedWriteAtQuitIsKeptAside_data()
    {
        QTest::addColumn<int>("error");
        QTest::newRow("full disk") << int(ENOSPC);
        QTest::newRow("read-only file system") << int(EROFS);
        QTest::newRow("input/output error") << int(EIO);
    }
    void failedWriteAtQuitIsKeptAside()
    {
        QFETCH(int, error);
        // The writer and the message handler belong to the whole process, so they are put back
        // even when a check fails halfway.
        auto restore = qScopeGuard([] {
            g_failWith = 0;
            KeyValueStore::setFileWriterForTesting(nullptr);
            qInstallMessageHandler(nullptr);
        });
        KeyValueStore::setFileWriterForTesting(&failingWriter);
        auto *store = KeyValueStore::open();
        store->write(QStringLiteral("user"), QStringLiteral("old"));
        // This key is there to be removed later: it shows whether a removal, and not only a
        // changed value, survives a failing quit.
        store->write(QStringLiteral("gone"), 1);
        QVERIFY(store->flush());
        // Both paths are copied now, because the container is closed before they are needed.
        const QString file = store->filePath();
        const QString pending = store->pendingPath();

        g_failWith = error;
        store->write(QStringLiteral("user"), QStringLiteral("new"));
        store->remove(QStringLiteral("gone"));
        // Cleared just before the handler is installed, so the lines counted below come from this
        // quit alone.
        storeLog().clear();
        QLoggingCategory::setFilterRules(QStringLiteral("orvane.store.warning=true"));
        qInstallMessageHandler(&keepStoreLog);
        KeyValueStore::closeAllAtQuit(std::chrono::milliseconds(200));
        qInstallMessageHandler(nullptr);

        QCOMPARE(readRaw(file), QByteArray(R"({"gone":1,"user":"old"})"));
        // The side file holds the whole new map and not a list of changes: "gone" is simply
        // absent, which is how its removal is carried over to the next start.
        QCOMPARE(readRaw(pending), QByteArray(R"({"user":"new"})"));
        // Qt also reports the current user's rights, which repeat the owner's when the user owns
        // the file. They are masked out so that what is left must be exactly owner read and write.
        const auto perms = QFile::permissions(pending) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser);
        QCOMPARE(perms, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        const QString cause = QString::fromLocal8Bit(strerror(error));
        const QStringList quitLines = storeLog().filter(QStringLiteral("at quit"));
        // Exactly one line is expected, and it must name both the cause and the side file, so that
        // a user can find the change.
        QCOMPARE(quitLines.size(), 1);
        QVERIFY2(quitLines.first().contains(cause), qPrintable(quitLines.first()));
        QVERIFY2(quitLines.first().contains(QStringLiteral("default.json.pending")), qPrintable(quitLines.first()));

        // The next start.
        g_failWith = 0;
        // Opening alone takes the side file in, writes main file and backup and only then may
        // remove it; no flush is needed.
        store = KeyValueStore::open();
        QCOMPARE(store->read(QStringLiteral("user")).toString(), QStringLiteral("new"));
        QVERIFY(!store->contains(QStringLiteral("gone")));
        QVERIFY(!QFile::exists(pending));
        QCOMPARE(readRaw(file), QByteArray(R"({"user":"new"})"));
        QCOMPARE(readRaw(store->backupPath()), QByteArray(R"({"user":"new"})"));
    }

    // While the files still cannot be written, the side file stays: nothing
    // is lost to a second failing start.
    void pendingChangeStaysUntilWritten()
    {
        // Declared before the failing writer is set, so an early return cannot leave it in place.
        auto restore = qScopeGuard([] {
            g_failWith = 0;
            KeyValueStore::setFileWriterForTesting(nullptr);
        });
        KeyValueStore::setFileWriterForTesting(&failingWriter);
        auto *store = KeyValueStore::open();
        store->write(QStringLiteral("user"), QStringLiteral("old"));
        QVERIFY(store->flush());
        g_failWith = ENOSPC;
        store->write(QStringLiteral("user"), QStringLiteral("new"));
        const QString pending = store->pendingPath();
        KeyValueStore::closeAllAtQuit(std::chrono::milliseconds(0));
        QVERIFY(QFile::exists(pending));

        // The writer still fails here, so the new value can only come from the side file, which
        // must then stay as the one copy on disk.
        store = KeyValueStore::open();
        QCOMPARE(store->read(QStringLiteral("user")).toString(), QStringLiteral("new"));
        QVERIFY(QFile::exists(pending));
        g_failWith = 0;
        // No change was made since opening, yet there is something to write: the map taken from
        // the side file. Only once it is written does the side file go.
        QVERIFY(store->flush());
        QVERIFY(!QFile::exists(pending));
        QCOMPARE(readRaw(store->filePath()), QByteArray(R"({"user":"new"})"));
    }

    void filesAreReadableByTheUserAlone()
    {
        auto *store = KeyValueStore::open();
        store->write(QStringLiteral("user"), QStringLiteral("secret"));
        QVERIFY(store->flush());
        const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
        // The backup holds the same data as the main file, so closing only one of them to others
        // would protect nothing.
        for (const QString &path : {store->filePath(), store->backupPath()}) {
            const auto perms = QFile::permissions(path)
                & ~(QFileDevice::ReadUser | QFileDevice::WriteUser); // aliases of the owner bits
            QCOMPARE(perms, ownerOnly);
        }
    }
};

// Written out in place of Qt's test macro because the namespace has to be set up before
// QCoreApplication, which may start threads. The result of canMount() is kept inside it, so the
// tests asking later get this early answer.
int main(int argc, char **argv)
{
    // Before any thread exists: a new mount namespace needs a single-threaded process.
    canMount();
    QCoreApplication app(argc, argv);
    TestKeyValueStore test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_keyvaluestore.moc"
