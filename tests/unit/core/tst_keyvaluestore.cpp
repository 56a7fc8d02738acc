#include "core/store/keyvaluestore.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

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

    void damagedFiles_data()
    {
        QTest::addColumn<QByteArray>("main");
        QTest::addColumn<QByteArray>("backup");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("good main") << QByteArray(R"({"a":1})") << QByteArray("junk") << QByteArray(R"({"a":1})");
        QTest::newRow("damaged main, good backup") << QByteArray(R"({"a":1)") << QByteArray("  {\"b\":2}\n") << QByteArray(R"({"b":2})");
        QTest::newRow("main not an object") << QByteArray("[1,2]") << QByteArray(R"({"b":2})") << QByteArray(R"({"b":2})");
        QTest::newRow("both damaged") << QByteArray("{{{") << QByteArray("}}}") << QByteArray("{}");
        QTest::newRow("damaged main, null backup") << QByteArray("{x") << QByteArray("null") << QByteArray("{}");
        QTest::newRow("damaged main, no backup") << QByteArray("{x") << QByteArray() << QByteArray("{}");
        QTest::newRow("empty main") << QByteArray("") << QByteArray(R"({"b":2})") << QByteArray("{}");
    }

    void damagedFiles()
    {
        QFETCH(QByteArray, main);
        QFETCH(QByteArray, backup);
        QFETCH(QByteArray, expected);
        const QString path = QDir(m_dir.path()).filePath(QStringLiteral("default.json"));
        writeRaw(path, main);
        if (!backup.isNull())
            writeRaw(path + QStringLiteral(".bak"), backup);
        auto *store = KeyValueStore::open();
        QCOMPARE(QJsonDocument(store->all()).toJson(QJsonDocument::Compact), expected);
        // A restored container is written back at once, so the next start is clean.
        QCOMPARE(readRaw(path), expected);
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
