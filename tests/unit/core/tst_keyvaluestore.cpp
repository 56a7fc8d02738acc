#include "core/store/keyvaluestore.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using orvane::KeyValueStore;

namespace {
int g_writesLeft = -1; // writes that succeed before the "power cut"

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

void writeRaw(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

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
        QCOMPARE(readRaw(store->filePath()), QByteArray("{}"));

        QSignalSpy persisted(store, &KeyValueStore::persisted);
        store->write(QStringLiteral("k2"), QStringLiteral("[]"));
        store->remove(QStringLiteral("k2"));
        QVERIFY(persisted.wait(1000));
        QCOMPARE(persisted.count(), 1); // one update for the whole burst
        QCOMPARE(readRaw(store->filePath()), QByteArray(R"({"user":{"a":1}})"));
        QCOMPARE(readRaw(store->backupPath()), readRaw(store->filePath()));
    }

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
        QTest::addColumn<QByteArray>("main");
        QTest::addColumn<QByteArray>("backup");
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<QByteArray>("mainOnDisk");   // null: no file
        QTest::addColumn<QStringList>("keptAside");   // contents of the .corrupt- files
        const QByteArray none;
        QTest::newRow("good main") << QByteArray(R"({"a":1})") << QByteArray("junk") << QByteArray(R"({"a":1})")
                                   << QByteArray(R"({"a":1})") << QStringList{};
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
        QTest::newRow("damaged main, null backup") << QByteArray("{x") << QByteArray("null") << QByteArray("{}")
                                                   << QByteArray("{}") << QStringList{"{x"};
        QTest::newRow("both damaged") << QByteArray("{{{") << QByteArray("}}}") << QByteArray("{}") << none
                                      << QStringList{"{{{", "}}}"};
        QTest::newRow("damaged main, no backup") << QByteArray("{x") << none << QByteArray("{}") << none
                                                 << QStringList{"{x"};
    }

    void damagedFiles()
    {
        QFETCH(QByteArray, main);
        QFETCH(QByteArray, backup);
        QFETCH(QByteArray, expected);
        QFETCH(QByteArray, mainOnDisk);
        QFETCH(QStringList, keptAside);
        const QString path = QDir(m_dir.path()).filePath(QStringLiteral("default.json"));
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
        writeRaw(dir.filePath(QStringLiteral("favorites.json.tmp-keep00")), "{}");
        KeyValueStore::open();
        for (const QString &name : leftovers)
            QVERIFY2(!QFile::exists(dir.filePath(name)), qPrintable(name));
        QVERIFY2(QFile::exists(dir.filePath(QStringLiteral("favorites.json.tmp-keep00"))),
                 "another container's files are its own business");
        auto *store = KeyValueStore::open();
        store->write(QStringLiteral("user"), QStringLiteral("x"));
        QVERIFY(store->flush());
        QCOMPARE(dir.entryList({QStringLiteral("default.json*")}, QDir::Files),
                 (QStringList{QStringLiteral("default.json"), QStringLiteral("default.json.bak")}));
    }

    // The account's folder must be the user's own and closed to others.
    void dataFolderIsChecked_data()
    {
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

    void interruptedUpdateLosesNothing()
    {
        QFETCH(int, writesBeforeCut);
        auto *store = KeyValueStore::open();
        store->write(QStringLiteral("user"), QStringLiteral("old"));
        QVERIFY(store->flush());

        KeyValueStore::setFileWriterForTesting(&interruptingWriter);
        g_writesLeft = writesBeforeCut;
        store->write(QStringLiteral("user"), QStringLiteral("new"));
        store->flush();
        KeyValueStore::setFileWriterForTesting(nullptr);
        g_writesLeft = -1;

        // Simulate the restart without the in-memory state.
        const QString main = store->filePath();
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

    void filesAreReadableByTheUserAlone()
    {
        auto *store = KeyValueStore::open();
        store->write(QStringLiteral("user"), QStringLiteral("secret"));
        QVERIFY(store->flush());
        const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
        for (const QString &path : {store->filePath(), store->backupPath()}) {
            const auto perms = QFile::permissions(path)
                & ~(QFileDevice::ReadUser | QFileDevice::WriteUser); // aliases of the owner bits
            QCOMPARE(perms, ownerOnly);
        }
    }
};

QTEST_GUILESS_MAIN(TestKeyValueStore)
#include "tst_keyvaluestore.moc"
