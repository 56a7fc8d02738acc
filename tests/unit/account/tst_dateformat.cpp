/*
 * Checks date and time formatting, and the test for whether a time span contains the current
 * moment. Tables of fixed inputs and expected results drive the slots, and those that depend on
 * the current time first install a fixed clock. The zone is set once before any table is built,
 * because the local times and the UTC conversions in the rows count on Paris winter time. Where
 * parsing can fail, the number of captured log lines is checked along with the returned value.
 */
#include "core/util/dateformat.h"
#include "helpers/logcapture.h"

#include <QTest>

#include <ctime>

using namespace orvane;

namespace {
// The result is in the process time zone, so it means Paris time only once initTestCase has set
// TZ. Qt Test calls the data slots after that.
QDateTime local(int y, int mo, int d, int h, int mi, int s = 0, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::LocalTime);
}
} // namespace

class TestDateFormat : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // East of UTC (UTC+1 in winter), so the epoch's first second is 1 Jan 1970.
        qputenv("TZ", "Europe/Paris");
        // Changing the variable alone is not enough: the C runtime keeps the zone it has already
        // read until it is told to read TZ again.
        tzset();
    }
    // Runs after each data row, also when a comparison has ended the row early, so a fixed clock
    // from welcome or epgNow cannot reach the next one.
    void cleanup() { setClockForTesting({}); }

    void welcome_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("text");
        // The hour is on a 12-hour clock: 18:05 becomes 06:05 PM, hour 0 becomes 12 AM and hour 12
        // stays 12 PM. A one-digit day is padded, so 5 becomes 05.
        QTest::newRow("evening") << local(2026, 12, 14, 18, 5) << QStringLiteral("Dec 14, 2026 - 06:05 PM");
        QTest::newRow("after midnight") << local(2026, 1, 5, 0, 7) << QStringLiteral("Jan 05, 2026 - 12:07 AM");
        QTest::newRow("noon") << local(2026, 9, 30, 12, 0) << QStringLiteral("Sep 30, 2026 - 12:00 PM");
    }
    void welcome()
    {
        QFETCH(QDateTime, now);
        QFETCH(QString, text);
        setClockForTesting([now] { return now; });
        QCOMPARE(dateNowWelcome(), text);
    }

    void expiration_data()
    {
        QTest::addColumn<bool>("present");
        QTest::addColumn<QString>("seconds");
        QTest::addColumn<QString>("text");
        // A missing value and an empty one are different inputs that must both give an empty text.
        // With present false the seconds cell is ignored.
        QTest::newRow("missing") << false << QString() << QString();
        QTest::newRow("epoch") << true << QStringLiteral("0") << QStringLiteral("01 Jan, 1970");
        // 1767571200 is 5 January 2026 at 00:00 UTC and 01:00 in Paris, so the day is the same in
        // both zones.
        QTest::newRow("2026") << true << QStringLiteral("1767571200") << QStringLiteral("05 Jan, 2026");
        QTest::newRow("before epoch") << true << QStringLiteral("-86400") << QStringLiteral("31 Dec, 1969");
        QTest::newRow("empty") << true << QString() << QString();
        QTest::newRow("word") << true << QStringLiteral("never") << QString();
        QTest::newRow("real") << true << QStringLiteral("1767571200.5") << QString();
        // The digits are those of the 2026 row; the leading blank alone makes the value
        // unreadable, so input is not trimmed.
        QTest::newRow("blank inside") << true << QStringLiteral(" 1767571200") << QString();
        // This is 100,000,000 days of 86,400 seconds, plus one second. It still fits a 64-bit
        // integer, so a range check must refuse it, while the 23-digit number in the next row does
        // not fit at all.
        QTest::newRow("past the range") << true << QStringLiteral("8640000000001") << QString();
        QTest::newRow("overflow") << true << QStringLiteral("99999999999999999999999") << QString();
    }
    void expiration()
    {
        QFETCH(bool, present);
        QFETCH(QString, seconds);
        QFETCH(QString, text);
        QCOMPARE(expirationDate(present ? std::optional<QString>(seconds) : std::nullopt), text);
    }

    void timeFromDate_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("text");
        // The hour stays on the 24-hour clock although AM or PM follows it, hence 18:30 PM here
        // and 00:00 AM at midnight. Seconds are cut off, not rounded: 18:30:59.123456 still gives
        // 18:30.
        QTest::newRow("space") << QStringLiteral("2026-12-14 18:30:00") << QStringLiteral("18:30 PM");
        QTest::newRow("T, no seconds") << QStringLiteral("2026-12-14T06:05") << QStringLiteral("06:05 AM");
        QTest::newRow("fraction") << QStringLiteral("2026-12-14 18:30:59.123456") << QStringLiteral("18:30 PM");
        // This row and the next two name one instant, 17:30 UTC: 19:30 minus two hours, and 12:30
        // plus five. Paris is one hour ahead in December, so all three give 18:30. Input without a
        // zone is taken as local time.
        QTest::newRow("utc") << QStringLiteral("2026-12-14T17:30:00Z") << QStringLiteral("18:30 PM");
        QTest::newRow("offset") << QStringLiteral("2026-12-14 19:30:00+02:00") << QStringLiteral("18:30 PM");
        QTest::newRow("offset no colon") << QStringLiteral("2026-12-14T12:30:00-0500") << QStringLiteral("18:30 PM");
        QTest::newRow("midnight") << QStringLiteral("2026-12-14 00:00:00") << QStringLiteral("00:00 AM");
        QTest::newRow("word") << QStringLiteral("tonight") << QStringLiteral("Error");
        QTest::newRow("empty") << QString() << QStringLiteral("Error");
        QTest::newRow("month 13") << QStringLiteral("2026-13-01 10:00:00") << QStringLiteral("Error");
        QTest::newRow("hour 25") << QStringLiteral("2026-12-14 25:00:00") << QStringLiteral("Error");
        // Plain epoch seconds are valid for expirationDate but not here, where a written date is
        // required.
        QTest::newRow("seconds epoch") << QStringLiteral("1765733400") << QStringLiteral("Error");
        QTest::newRow("trailing junk") << QStringLiteral("2026-12-14 18:30:00 later") << QStringLiteral("Error");
    }
    void timeFromDate()
    {
        QFETCH(QString, input);
        QFETCH(QString, text);
        LogCapture log;
        QCOMPARE(getTimeFromDate(input), text);
        // The expected text doubles as the failure flag: a failed parse must log exactly one line,
        // a good one none.
        const bool failed = text == QLatin1String("Error");
        QCOMPARE(log.lines().size(), failed ? 1 : 0);
        if (failed)
            QVERIFY(log.lines().first().startsWith(QLatin1String("Error: ")));
    }

    void epgNow_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<bool>("onAir");
        // The clock stands at 18:30 for this table. Both bounds are exclusive, so a span that
        // starts or ends exactly then is not on air, while one millisecond on either side is
        // enough.
        QTest::newRow("inside") << QStringLiteral("2026-12-14 18:00:00") << QStringLiteral("2026-12-14 19:00:00") << true;
        QTest::newRow("at the start") << QStringLiteral("2026-12-14 18:30:00") << QStringLiteral("2026-12-14 19:00:00") << false;
        QTest::newRow("at the end") << QStringLiteral("2026-12-14 18:00:00") << QStringLiteral("2026-12-14 18:30:00") << false;
        QTest::newRow("a millisecond in") << QStringLiteral("2026-12-14 18:29:59.999") << QStringLiteral("2026-12-14 18:30:00.001") << true;
        QTest::newRow("later") << QStringLiteral("2026-12-14 19:00:00") << QStringLiteral("2026-12-14 20:00:00") << false;
        // 17:00 to 18:00 UTC is 18:00 to 19:00 in Paris, which contains 18:30. Compared without
        // conversion, the span would already be over.
        QTest::newRow("zoned") << QStringLiteral("2026-12-14T17:00:00Z") << QStringLiteral("2026-12-14T18:00:00Z") << true;
        // Rows with unreadable input need a tag that starts with "bad", because epgNow derives the
        // expected log count from it. Each has just one bad value, to match the single line
        // expected.
        QTest::newRow("bad start") << QStringLiteral("soon") << QStringLiteral("2026-12-14 19:00:00") << false;
        QTest::newRow("bad end") << QStringLiteral("2026-12-14 18:00:00") << QString() << false;
    }
    void epgNow()
    {
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(bool, onAir);
        setClockForTesting([] { return local(2026, 12, 14, 18, 30); });
        LogCapture log;
        QCOMPARE(checkEpgTimeIsNow(start, end), onAir);
        const bool bad = QByteArray(QTest::currentDataTag()).startsWith("bad");
        QCOMPARE(log.lines().size(), bad ? 1 : 0);
    }
};

QTEST_GUILESS_MAIN(TestDateFormat)
#include "tst_dateformat.moc"
