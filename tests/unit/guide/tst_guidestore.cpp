/*
 * Checks the programme guide store from building to reading back. GuideBuilder gathers channels
 * and programmes, finish() returns them as one block of bytes, Guide::fromBlock() makes a guide of
 * that block, and save() and load() carry it through a cache file. A lookup takes two steps: a
 * stream id gives a channel index, and the index gives entries whose texts are resolved through
 * the same guide. Apart from the test of long texts, the tests start from sampleBlock() and vary
 * the query, the file around it or single bytes in it.
 */
#include "core/guide/guidestore.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>

#include <sys/stat.h>

using orvane::Guide;
using orvane::GuideBuilder;

namespace {

constexpr qint64 kT = 1782907200; // 2026-07-01 12:00 UTC

// Views the literal without copying it, so the characters must outlive the view; string literals
// do.
std::string_view sv(const char *s)
{
    return s;
}

// Channel "news" (streams 101 and 104): A 12:00–13:00, B 13:00–13:30, then a
// gap, C 14:00–15:00. Channel "films" (103): nothing. Stream 102: no guide id.
QByteArray sampleBlock(qint64 fetchedAt = 1000, quint64 account = 42)
{
    GuideBuilder builder;
    // 101 and 104 differ only in the case of their guide id and must end up on one channel.
    builder.setCatalogue({{QStringLiteral("101"), QStringLiteral("news")},
                          {QStringLiteral("104"), QStringLiteral("News")},
                          {QStringLiteral("103"), QStringLiteral("films")},
                          {QStringLiteral("102"), QString()}});
    const int news = builder.channelFor("news");
    // C goes in first although it starts last: the queries expect A, B, C, so the order must come
    // from the start times and not from the calls.
    builder.add(news, kT + 7200, kT + 10800, sv("C"), sv("Third, with a description"), sv("Sport"));
    builder.add(news, kT, kT + 3600, sv("A"), sv("Première émission"), sv("News"));
    // The same description as A's, so that channelsAndTexts() can check that a repeated text is
    // shared.
    builder.add(news, kT + 3600, kT + 5400, sv("B"), sv("Première émission"), sv("News"));
    return builder.finish(fetchedAt, account);
}

// Entries refer to their texts instead of holding them, so they must come from the guide passed
// along with them.
QStringList titles(const Guide &guide, std::span<const Guide::Entry> entries)
{
    QStringList out;
    for (const Guide::Entry &e : entries)
        out << guide.text(e.title);
    return out;
}

} // namespace

class TestGuideStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void queries_data()
    {
        QTest::addColumn<qint64>("from");
        QTest::addColumn<qint64>("to");
        QTest::addColumn<QStringList>("between");
        QTest::addColumn<QString>("firstNotEnded");
        QTest::newRow("before the guide") << kT - 7200 << kT - 3600 << QStringList{} << QStringLiteral("A");
        // The window's end is exclusive: one ending at kT, the second A starts, doesn't contain A.
        QTest::newRow("touching the first start") << kT - 3600 << kT << QStringList{} << QStringLiteral("A");
        QTest::newRow("the first minute") << kT << kT + 60 << QStringList{QStringLiteral("A")} << QStringLiteral("A");
        QTest::newRow("the last second of A") << kT + 3599 << kT + 3600 << QStringList{QStringLiteral("A")}
                                              << QStringLiteral("A");
        // A stop is exclusive too: at kT + 3600 A has ended and B, starting that second, is the
        // answer to both queries.
        QTest::newRow("the moment A ends") << kT + 3600 << kT + 3601 << QStringList{QStringLiteral("B")}
                                           << QStringLiteral("B");
        // The gap runs from kT + 5400 to kT + 7200. Nothing overlaps a window inside it, but the
        // first programme not yet ended is already C.
        QTest::newRow("in the gap") << kT + 6000 << kT + 6100 << QStringList{} << QStringLiteral("C");
        QTest::newRow("across all") << kT << kT + 10800
                                    << QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}
                                    << QStringLiteral("A");
        // The empty string stands for a null entry: at kT + 10800 C has just ended and nothing
        // follows.
        QTest::newRow("after the guide") << kT + 10800 << kT + 20000 << QStringList{} << QString();
    }

    void queries()
    {
        QFETCH(qint64, from);
        QFETCH(qint64, to);
        QFETCH(QStringList, between);
        QFETCH(QString, firstNotEnded);
        const auto guide = Guide::fromBlock(sampleBlock());
        QVERIFY(guide);
        const int news = guide->channelOfStream(QStringLiteral("101"));
        QVERIFY(news >= 0);
        QCOMPARE(titles(*guide, guide->between(news, from, to)), between);
        const Guide::Entry *e = guide->firstNotEndedAt(news, from);
        QCOMPARE(e ? guide->text(e->title) : QString(), firstNotEnded);
    }

    void channelsAndTexts()
    {
        const auto guide = Guide::fromBlock(sampleBlock());
        QVERIFY(guide);
        QCOMPARE(guide->channelOfStream(QStringLiteral("104")), guide->channelOfStream(QStringLiteral("101")));
        QCOMPARE(guide->channelOfStream(QStringLiteral("103")), -1); // its channel has nothing
        QCOMPARE(guide->channelOfStream(QStringLiteral("102")), -1);
        // Two streams share the channel, yet its programmes count once: 3, not 6.
        QCOMPARE(guide->programmeCount(), 3);
        QCOMPARE(guide->firstStart(), kT);
        QCOMPARE(guide->lastStop(), kT + 10800);
        const auto entries = guide->programmesOf(guide->channelOfStream(QStringLiteral("101")));
        // One text stored once, shared.
        QCOMPARE(entries[0].description, entries[1].description);
        // The stream id is passed in because an entry belongs to a channel, which several streams
        // may share; it comes back in streamId.
        const orvane::GuideProgramme p = guide->programme(entries[0], QStringLiteral("101"));
        QCOMPARE(p.title, QStringLiteral("A"));
        QCOMPARE(p.description, QStringLiteral("Première émission"));
        QCOMPARE(p.category, QStringLiteral("News"));
        QCOMPARE(p.start.toSecsSinceEpoch(), kT);
        QCOMPARE(p.stop.toSecsSinceEpoch(), kT + 3600);
        QCOMPARE(p.streamId, QStringLiteral("101"));
    }

    // A text past the limit is cut at a character's start.
    void longTextsAreCut()
    {
        GuideBuilder builder;
        const int channel = builder.channelFor("news");
        const QByteArray long_ = QStringLiteral("é").repeated(3000).toUtf8(); // 6000 bytes
        builder.add(channel, kT, kT + 60, sv("T"), {long_.constData(), size_t(long_.size())}, {});
        const auto guide = Guide::fromBlock(builder.finish(0, 0));
        const QString text = guide->text(guide->programmesOf(0)[0].description);
        // Each é takes two bytes in UTF-8, so kMaxText bytes hold half as many of them. A cut
        // inside a character would leave a broken one at the end.
        QCOMPARE(text, QStringLiteral("é").repeated(GuideBuilder::kMaxText / 2));
    }

    void cacheRoundTrip()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("guide.cache"));
        const auto made = Guide::fromBlock(sampleBlock(123456, 77));
        QVERIFY(made->save(path));
        QString error;
        const auto loaded = Guide::load(path, &error);
        QVERIFY2(loaded, qPrintable(error));
        QCOMPARE(loaded->fetchedAt(), 123456);
        QCOMPARE(loaded->accountKey(), quint64(77));
        QCOMPARE(loaded->byteSize(), made->byteSize());
        QCOMPARE(loaded->channelCount(), made->channelCount());
        const int news = loaded->channelOfStream(QStringLiteral("104"));
        // The extra parentheses keep the commas of the braced list from splitting the macro's
        // arguments.
        QCOMPARE(titles(*loaded, loaded->programmesOf(news)),
                 (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
        QCOMPARE(loaded->text(loaded->programmesOf(news)[2].description), QStringLiteral("Third, with a description"));
        // Saving again over a mapped cache leaves the mapped guide as it was.
        QVERIFY(Guide::fromBlock(sampleBlock(999, 77))->save(path));
        // Had the second save written into the mapped file in place, this could read 999.
        QCOMPARE(loaded->fetchedAt(), 123456);
        QCOMPARE(Guide::load(path)->fetchedAt(), 999);
    }

    // The cache names the account's channels: the user's alone, also when an
    // older cache file was readable by others.
    void cacheIsTheUsersAlone_data()
    {
        QTest::addColumn<bool>("olderCacheOpen");
        QTest::newRow("new cache") << false;
        QTest::newRow("over an open cache") << true;
    }
    void cacheIsTheUsersAlone()
    {
        QFETCH(bool, olderCacheOpen);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("guide.cache"));
        if (olderCacheOpen) {
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            QVERIFY(old.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                       | QFileDevice::ReadOther));
        }
        // Under this mask a file created with the usual 0666 would become 0644, so the 0600
        // expected below must come from save() and not from a strict mask in the environment.
        const mode_t umaskBefore = ::umask(0022);
        // Kept in a variable, as a failing QVERIFY returns at once and would leave the changed
        // mask to the tests that follow.
        const bool saved = Guide::fromBlock(sampleBlock(1, 2))->save(path);
        ::umask(umaskBefore);
        QVERIFY(saved);
        struct stat info{};
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &info), 0);
        // st_mode also holds the file type; the mask leaves the permission bits, so 0100600
        // becomes 0600.
        QCOMPARE(info.st_mode & 07777, mode_t(0600));
    }

    // The temporary file of a save cut off by a crash goes at the next start,
    // when the cache is read; the cache itself stays.
    void leftoversOfAnInterruptedSaveGo()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("guide.cache"));
        QVERIFY(Guide::fromBlock(sampleBlock(5, 2))->save(path));
        const QString leftover = dir.filePath(QStringLiteral("guide.cache.Ab12Cd"));
        QFile partial(leftover);
        QVERIFY(partial.open(QIODevice::WriteOnly));
        QVERIFY(partial.write("ORVGUIDE half") > 0);
        partial.close();
        // Starts with the cache's name but has no dot after it, so the clean-up must not take it
        // for a leftover.
        const QString other = dir.filePath(QStringLiteral("guide.cacheX"));
        QVERIFY(QFile(other).open(QIODevice::WriteOnly));
        const auto loaded = Guide::load(path);
        QVERIFY(loaded);
        QCOMPARE(loaded->fetchedAt(), 5);
        QVERIFY(!QFile::exists(leftover));
        QVERIFY(QFile::exists(path));
        QVERIFY(QFile::exists(other));
    }

    // A damaged cache reads as none (or, for a text, as empty), never out of bounds.
    void damagedCache_data()
    {
        QTest::addColumn<int>("at");      // byte to change (-1: cut the file to `value` bytes)
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("loads");
        QTest::newRow("empty") << -1 << 0 << false;
        QTest::newRow("cut in the header") << -1 << 40 << false;
        QTest::newRow("cut in the tables") << -1 << 200 << false;
        // The cast matters: a row's value must have exactly its column's type, and a plain 'X' is
        // a char.
        QTest::newRow("another format") << 0 << int('X') << false;
        QTest::newRow("another version") << 8 << 9 << false;
        QTest::newRow("too many channels") << 12 << 0x7f << false;
        QTest::newRow("too many programmes") << 17 << 0x7f << false;
        QTest::newRow("texts past the tables") << 30 << 0x7f << false;
    }

    void damagedCache()
    {
        QFETCH(int, at);
        QFETCH(int, value);
        QFETCH(bool, loads);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("guide.cache"));
        QByteArray bytes = sampleBlock();
        if (at < 0)
            bytes.truncate(value);
        else
            bytes[at] = char(value);
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        // Closing flushes the buffered bytes, so that load() sees the whole damaged file.
        f.close();
        QString error;
        QCOMPARE(bool(Guide::load(path, &error)), loads);
        // Each row is one that must fail, so an error text is due every time.
        QVERIFY(!error.isEmpty());
    }

    void damagedTextOffsets()
    {
        QByteArray bytes = sampleBlock();
        // The programme table's offset is the header's seventh 64-bit field;
        // "news" is the only channel with programmes, so its first is the table's first.
        quint64 table = 0;
        // Copied instead of read through a cast pointer, since a byte array promises no alignment
        // for a quint64.
        std::memcpy(&table, bytes.constData() + 40, 8);
        // Its title pointing far away.
        const quint32 far = 0x7fffffff;
        // The title's offset sits 8 bytes into the entry and is 4 bytes wide; the neighbouring
        // fields stay intact.
        std::memcpy(bytes.data() + table + 8, &far, 4);
        const auto damaged = Guide::fromBlock(bytes);
        // A bad text offset doesn't reject the guide: it shows only when that text is asked for,
        // which then reads as empty, while the entry's description and the next title still
        // resolve.
        QVERIFY(damaged);
        const auto again = damaged->programmesOf(damaged->channelOfStream(QStringLiteral("101")));
        QCOMPARE(damaged->text(again[0].title), QString());
        QCOMPARE(damaged->text(again[0].description), QStringLiteral("Première émission"));
        QCOMPARE(damaged->text(again[1].title), QStringLiteral("B"));
    }
};

// Runs the tests under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestGuideStore)
#include "tst_guidestore.moc"
