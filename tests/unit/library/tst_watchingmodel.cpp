/*
 * Checks the JSON form of a watch entry in both directions. Entries are built by hand, written
 * with toJsonText() and compared byte for byte, then parsed again and compared with the entry they
 * came from. Reading is also tried with loose or wrong input, where fromJson() either gives an
 * entry or leaves it out and fills the error text. The reading table runs through one test
 * function, whose rows say whether reading succeeds and which position results.
 */
#include "core/models/watchingmodel.h"

#include <QJsonDocument>
#include <QTest>

#include <limits>

using orvane::WatchingModel;

namespace {
// Lets the tests write JSON without escaping each quote. Because each single quote becomes a
// double one, the text itself can't hold an apostrophe. Text that doesn't parse gives an empty
// object, which would look like an entry with its keys missing.
QJsonObject object(const QByteArray &singleQuoted)
{
    QByteArray text = singleQuoted;
    text.replace('\'', '"');
    return QJsonDocument::fromJson(text).object();
}
} // namespace

class TestWatchingModel : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void writesKeysInOrderWithRealNumbers()
    {
        // The initialiser puts both numbers before the stream address, while the JSON has the
        // address between them. 754 is a whole number on purpose: it must come out as 754.0.
        const WatchingModel entry{QStringLiteral("42"), QStringLiteral("http://i/p.jpg"),
                                  QStringLiteral("Say \"hi\" – é"), 754, 5400.5,
                                  QStringLiteral("http://h:8080/movie/u/p/42.mkv")};
        QCOMPARE(*entry.toJsonText(),
                 QByteArray("{\"streamId\":\"42\",\"image\":\"http://i/p.jpg\",\"title\":\"Say \\\"hi\\\" "
                            "\xE2\x80\x93 \xC3\xA9\",\"sliderValue\":754.0,"
                            "\"stream\":\"http://h:8080/movie/u/p/42.mkv\",\"durationStrm\":5400.5}"));
        // What it writes reads back as the same entry.
        QCOMPARE(*WatchingModel::fromJson(QJsonDocument::fromJson(*entry.toJsonText()).object()), entry);
    }

    // Where the lineup looks an entry up: written after the stored keys when
    // known, read back; absent or not a text, the entry still reads.
    void keepsTheLineupKeysWhenKnown()
    {
        WatchingModel episode{QStringLiteral("900"), {}, QStringLiteral("S01E01"), 1, 2, QStringLiteral("s")};
        episode.categoryId = QStringLiteral("5");
        episode.seriesId = QStringLiteral("9");
        // isAdult was left empty, so its key is not written at all, whereas the empty image still
        // appears as an empty text.
        QCOMPARE(*episode.toJsonText(),
                 QByteArray("{\"streamId\":\"900\",\"image\":\"\",\"title\":\"S01E01\",\"sliderValue\":1.0,"
                            "\"stream\":\"s\",\"durationStrm\":2.0,\"categoryId\":\"5\",\"seriesId\":\"9\"}"));
        QCOMPARE(*WatchingModel::fromJson(QJsonDocument::fromJson(*episode.toJsonText()).object()), episode);
        QCOMPARE(*WatchingModel::fromJson(episode.toJson()), episode);

        // The three optional keys hold a number, a null and an array. Each is read as empty
        // instead of making the entry fail.
        const auto odd = WatchingModel::fromJson(object("{'streamId':'1','image':'','title':'T','stream':'s',"
                                                        "'durationStrm':1,'sliderValue':0,'categoryId':7,"
                                                        "'isAdult':null,'seriesId':['9']}"));
        QVERIFY(odd);
        QVERIFY(odd->categoryId.isEmpty() && odd->isAdult.isEmpty() && odd->seriesId.isEmpty());
    }

    void refusesNumbersJsonCannotHold()
    {
        WatchingModel entry;
        // JSON has no notation for NaN, so writing must give no text and a reason instead of a
        // broken document.
        entry.sliderValue = std::numeric_limits<double>::quiet_NaN();
        QString error;
        QVERIFY(!entry.toJsonText(&error));
        QVERIFY(!error.isEmpty());
    }

    void readsEntries_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("slider");

        // Holds everything but the position and the braces, so that each row adds only the
        // sliderValue under test. In rows that fail, the last column is a filler that
        // readsEntries() doesn't compare.
        const QByteArray rest = "'streamId':'1','image':'','title':'T','stream':'s','durationStrm':100";
        QTest::newRow("real") << "{" + rest + ",'sliderValue':120.0}" << true << 120.0;
        QTest::newRow("integer") << "{" + rest + ",'sliderValue':120}" << true << 120.0;
        QTest::newRow("numeric text") << "{" + rest + ",'sliderValue':'120'}" << true << 120.0;
        QTest::newRow("fraction text") << "{" + rest + ",'sliderValue':'12.5'}" << true << 12.5;
        QTest::newRow("null") << "{" + rest + ",'sliderValue':null}" << false << 0.0;
        QTest::newRow("missing number") << "{" + rest + "}" << false << 0.0;
        QTest::newRow("word") << "{" + rest + ",'sliderValue':'soon'}" << false << 0.0;
        QTest::newRow("boolean") << "{" + rest + ",'sliderValue':true}" << false << 0.0;
        QTest::newRow("not a finite number") << "{" + rest + ",'sliderValue':'inf'}" << false << 0.0;
        QTest::newRow("title missing")
            << QByteArray("{'streamId':'1','image':'','stream':'s','sliderValue':1,'durationStrm':2}") << false << 0.0;
        QTest::newRow("streamId a number")
            << QByteArray("{'streamId':1,'image':'','title':'T','stream':'s','sliderValue':1,'durationStrm':2}")
            << false << 0.0;
        // Numeric text is accepted for the duration as it is for the position, and an empty
        // streamId passes as long as it is a text.
        QTest::newRow("duration text")
            << QByteArray("{'streamId':'','image':'','title':'T','stream':'s','sliderValue':1,'durationStrm':'2'}")
            << true << 1.0;
    }
    void readsEntries()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, ok);
        QFETCH(double, slider);
        QString error;
        const auto entry = WatchingModel::fromJson(object(json), &error);
        QCOMPARE(entry.has_value(), ok);
        // The error text must stay empty on success and be filled on failure, so callers can rely
        // on either sign.
        QCOMPARE(error.isEmpty(), ok);
        if (ok)
            QCOMPARE(entry->sliderValue, slider);
        // The reason names the key, never a value (the address carries a password).
        QVERIFY(!error.contains(QLatin1String("soon")));
    }
};

QTEST_GUILESS_MAIN(TestWatchingModel)
#include "tst_watchingmodel.moc"
