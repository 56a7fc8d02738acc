// The archive address, the window rule and the request the guide hands the player.
#include "core/api/urltext.h"
#include "core/models/channellive.h"
#include "core/models/usermodel.h"
#include "core/replay/replayaddress.h"
#include "core/replay/replayrequest.h"
#include "core/replay/replaywindow.h"

#include <QJsonDocument>
#include <QTest>

using namespace orvane;
using namespace Qt::StringLiterals;

namespace {

// The system zone of this test (set in main): nine hours ahead of UTC, no
// daylight saving, so "the local zone" is told apart from UTC and from Paris.
constexpr char kLocalZone[] = "Asia/Tokyo";

// The literals end in Z, so the result does not depend on the zone the test runs in.
QDateTime utc(const char *iso)
{
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate).toUTC();
}

// Lets the rows write JSON with single quotes, so a value must not contain an apostrophe. Text
// that does not parse ends up as an empty object, the same as {}.
ChannelLive channel(const QByteArray &json)
{
    QByteArray text = json;
    text.replace('\'', '"');
    return ChannelLive::fromJson(QJsonDocument::fromJson(text).object());
}

// A signed-in account with fixed credentials. The slash in the password forces escaping in the
// path, where it reads s3cret%2Fpw; a zone of nullopt stands for a login answer without one.
UserModel account(const QString &server, const std::optional<QString> &zone)
{
    UserModel user;
    user.userInfo = UserInfo{};
    user.userInfo->username = u"demo"_s;
    user.userInfo->password = u"s3cret/pw"_s;
    user.serverInfo = ServerInfo{};
    user.serverInfo->serverUrl = server;
    user.serverInfo->timezone = zone;
    return user;
}

} // namespace

// Plain calculations without network or player. The data functions list cases and the test of the
// same name runs each row; the current time is a fixed instant passed as an argument, so results
// do not change with the day of the run.
class TestReplay : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A failure here stops the whole run. Without it, a TZ setting that did not take effect would
    // surface as puzzling addresses in the rows that fall back to the local zone.
    void initTestCase()
    {
        QCOMPARE(QTimeZone::systemTimeZoneId(), QByteArray(kLocalZone));
    }

    // The expected path is user, password, length in minutes, start as wall-clock time in the
    // row's zone, then the stream id.
    void archiveAddress_data()
    {
        QTest::addColumn<QString>("zone"); // "<missing>": no zone in the login answer
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("streamId");
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QDateTime>("stop");
        QTest::addColumn<QString>("expected"); // after "http://p.tv:8080"; empty: no address

        const QString u = u"demo"_s, p = u"pw"_s, id = u"101"_s;
        QTest::newRow("UTC") << u"UTC"_s << u << p << id << utc("2024-03-30T20:00:00Z")
                             << utc("2024-03-30T21:00:00Z") << u"/timeshift/demo/pw/60/2024-03-30:20-00/101.ts"_s;
        // Paris moves from +01:00 to +02:00 at 01:00 UTC on 31 March 2024.
        QTest::newRow("Paris, before the change") << u"Europe/Paris"_s << u << p << id << utc("2024-03-31T00:30:00Z")
                                                  << utc("2024-03-31T00:55:00Z")
                                                  << u"/timeshift/demo/pw/25/2024-03-31:01-30/101.ts"_s;
        // The length comes from the instants, not from the wall clock: 00:45 to 01:15 UTC is 30
        // minutes, although clocks in Paris go from 01:45 to 03:15 meanwhile.
        QTest::newRow("Paris, across the change") << u"Europe/Paris"_s << u << p << id << utc("2024-03-31T00:45:00Z")
                                                  << utc("2024-03-31T01:15:00Z")
                                                  << u"/timeshift/demo/pw/30/2024-03-31:01-45/101.ts"_s;
        // The offset is the one in force at the start: 01:30 UTC plus two hours gives 03-30.
        QTest::newRow("Paris, after the change") << u"Europe/Paris"_s << u << p << id << utc("2024-03-31T01:30:00Z")
                                                 << utc("2024-03-31T02:00:00Z")
                                                 << u"/timeshift/demo/pw/30/2024-03-31:03-30/101.ts"_s;
        // Nine hours on top of 20:00 UTC is 05:00 on the next day, so the date moves to the 31st
        // too. The two rows after this one reach the same fallback.
        QTest::newRow("zone unknown here: local") << u"Mars/Olympus_Mons"_s << u << p << id
                                                  << utc("2024-03-30T20:00:00Z") << utc("2024-03-30T20:30:00Z")
                                                  << u"/timeshift/demo/pw/30/2024-03-31:05-00/101.ts"_s;
        QTest::newRow("zone missing: local") << u"<missing>"_s << u << p << id << utc("2024-03-30T20:00:00Z")
                                             << utc("2024-03-30T20:30:00Z")
                                             << u"/timeshift/demo/pw/30/2024-03-31:05-00/101.ts"_s;
        QTest::newRow("zone empty: local") << u" "_s << u << p << id << utc("2024-03-30T20:00:00Z")
                                           << utc("2024-03-30T20:30:00Z")
                                           << u"/timeshift/demo/pw/30/2024-03-31:05-00/101.ts"_s;
        // The length is taken before seconds are dropped: 20:00:30 to 20:30:31 is 1801 s, rounded
        // up to 31 minutes. Cutting both times to the minute first would give 30.
        QTest::newRow("length rounded up, seconds dropped")
            << u"UTC"_s << u << p << id << utc("2024-03-30T20:00:30Z") << utc("2024-03-30T20:30:31Z")
            << u"/timeshift/demo/pw/31/2024-03-30:20-00/101.ts"_s;
        QTest::newRow("a few seconds: one minute") << u"UTC"_s << u << p << id << utc("2024-03-30T20:00:00Z")
                                                   << utc("2024-03-30T20:00:05Z")
                                                   << u"/timeshift/demo/pw/1/2024-03-30:20-00/101.ts"_s;
        // Each part is escaped on its own, so a slash inside it cannot start a new segment: the id
        // ../9 stays one segment as ..%2F9. The @ is legal in a path and remains as it is.
        QTest::newRow("path segments encoded")
            << u"UTC"_s << u"a b/c"_s << u"p@s?s#/%"_s << u"../9"_s << utc("2024-03-30T20:00:00Z")
            << utc("2024-03-30T20:10:00Z") << u"/timeshift/a%20b%2Fc/p@s%3Fs%23%2F%25/10/2024-03-30:20-00/..%2F9.ts"_s;
        // The times are valid but in the wrong order, which yields no address at all, not one with
        // a negative length.
        QTest::newRow("stop before start") << u"UTC"_s << u << p << id << utc("2024-03-30T21:00:00Z")
                                           << utc("2024-03-30T20:00:00Z") << QString();
        QTest::newRow("no times") << u"UTC"_s << u << p << id << QDateTime() << QDateTime() << QString();
    }
    void archiveAddress()
    {
        QFETCH(QString, zone);
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, streamId);
        QFETCH(QDateTime, start);
        QFETCH(QDateTime, stop);
        QFETCH(QString, expected);
        // The column holds plain strings and cannot express an absent zone, so the marker text is
        // turned into nullopt here.
        const std::optional<QString> name = zone == u"<missing>" ? std::nullopt : std::optional(zone);
        const QString server = u"http://p.tv:8080"_s;
        const QString address = ReplayAddress::archiveUrl(server, user, password, streamId, start, stop, name);
        QCOMPARE(address, expected.isEmpty() ? QString() : server + expected);

        // The account's form gives the same address from its own fields.
        UserModel signedIn = account(server, name);
        // account() fills in its fixed credentials; the row's own must replace them before the two
        // forms can agree.
        signedIn.userInfo->username = user;
        signedIn.userInfo->password = password;
        QCOMPARE(ReplayAddress::archiveUrl(signedIn, streamId, start, stop), address);
        if (!address.isEmpty())
            QVERIFY(isWebAddress(address));
    }

    // Starts are offsets in seconds from the fixed time in window(), negative for the past. The
    // row's stop is its start plus length.
    void window_data()
    {
        QTest::addColumn<QByteArray>("channel");
        QTest::addColumn<qint64>("startFromNow"); // seconds
        QTest::addColumn<qint64>("length");
        QTest::addColumn<bool>("replay");

        const QByteArray three = "{'stream_id':101,'tv_archive':1,'tv_archive_duration':3}";
        const qint64 window = 3 * 24 * 3600;
        // The far edge belongs to the window: a start exactly 259200 s ago still counts.
        QTest::newRow("first minute of the window") << three << -window << 1800LL << true;
        QTest::newRow("first minute, its last second") << three << -window + 59 << 1800LL << true;
        // One second earlier is refused, so the edge is exact and not widened to a whole minute.
        QTest::newRow("a second before the window") << three << -window - 1 << 1800LL << false;
        QTest::newRow("a minute before the window") << three << -window - 60 << 1800LL << false;
        // Began 1860 s ago and ran 1800 s, so it ended 60 s ago.
        QTest::newRow("last minute: ended a minute ago") << three << -1860LL << 1800LL << true;
        QTest::newRow("last minute: ended now") << three << -1800LL << 1800LL << true;
        // Stops 1200 s after now. The start has to be reached, but the stop may still lie ahead.
        QTest::newRow("on now: from its start") << three << -600LL << 1800LL << true;
        QTest::newRow("starts now") << three << 0LL << 1800LL << true;
        // Together with the row above this fixes the near edge: a start equal to now is accepted,
        // one second later is not.
        QTest::newRow("starts in a second") << three << 1LL << 1800LL << false;
        // A length of 0 makes stop equal to start; the start itself lies well inside the window.
        QTest::newRow("stop not after start") << three << -3600LL << 0LL << false;
        // Six days back fits seven days but not the three used above, so the row passes only if
        // the text '7' is really read as the duration.
        QTest::newRow("archive as texts") << QByteArray("{'tv_archive':'1','tv_archive_duration':'7'}")
                                          << -6 * 24 * 3600LL << 3600LL << true;
        // From here on the start, an hour ago, would suit an archive of a day or more, so the
        // channel's fields decide the result.
        QTest::newRow("no archive") << QByteArray("{'tv_archive':0,'tv_archive_duration':3}") << -3600LL << 1800LL
                                    << false;
        QTest::newRow("archive of no days") << QByteArray("{'tv_archive':1,'tv_archive_duration':0}") << -3600LL
                                            << 1800LL << false;
        QTest::newRow("archive fields missing") << QByteArray("{'stream_id':5}") << -3600LL << 1800LL << false;
    }
    void window()
    {
        QFETCH(QByteArray, channel);
        QFETCH(qint64, startFromNow);
        QFETCH(qint64, length);
        QFETCH(bool, replay);
        const QDateTime now = utc("2024-04-10T12:00:00Z");
        const QDateTime start = now.addSecs(startFromNow);
        // The fetched column named channel hides the helper function, hence the leading colons.
        QCOMPARE(canReplay(::channel(channel), start, start.addSecs(length), now), replay);
    }

    // Each call leaves out a different one of start, stop and now while the other two are usable,
    // so a null time in any of the three places must refuse the replay.
    void invalidTimesNeverReplay()
    {
        const ChannelLive archived = channel("{'tv_archive':1,'tv_archive_duration':3}");
        const QDateTime now = utc("2024-04-10T12:00:00Z");
        QVERIFY(!canReplay(archived, QDateTime(), now, now));
        QVERIFY(!canReplay(archived, now.addSecs(-60), QDateTime(), now));
        QVERIFY(!canReplay(archived, now.addSecs(-60), now, QDateTime()));
    }

    // Providers' values may be numbers, booleans or texts; the rows fix how each is read and what
    // unusable ones fall back to.
    void archiveFields_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("archive");
        QTest::addColumn<int>("days");
        QTest::newRow("numbers") << QByteArray("{'tv_archive':1,'tv_archive_duration':3}") << true << 3;
        // Blanks around the digits are ignored.
        QTest::newRow("texts") << QByteArray("{'tv_archive':'1','tv_archive_duration':' 14 '}") << true << 14;
        QTest::newRow("true, fraction dropped") << QByteArray("{'tv_archive':true,'tv_archive_duration':7.5}") << true
                                                << 7;
        QTest::newRow("zero") << QByteArray("{'tv_archive':'0','tv_archive_duration':'0'}") << false << 0;
        QTest::newRow("null") << QByteArray("{'tv_archive':null,'tv_archive_duration':null}") << false << 0;
        QTest::newRow("absent") << QByteArray("{}") << false << 0;
        // Words are not an error: the flag reads as false and the duration as 0, just as if the
        // fields were absent.
        QTest::newRow("words") << QByteArray("{'tv_archive':'yes','tv_archive_duration':'a week'}") << false << 0;
        // The two fields are read independently: the flag stays true while the negative duration
        // becomes 0. Such a channel still offers no replay, as the row "archive of no days" in
        // window_data shows.
        QTest::newRow("negative") << QByteArray("{'tv_archive':1,'tv_archive_duration':-2}") << true << 0;
        // 1e300 is far outside the range of int, so it has to be limited before it can become a
        // day count; it ends as 3650.
        QTest::newRow("enormous: capped") << QByteArray("{'tv_archive':1,'tv_archive_duration':1e300}") << true
                                          << 3650;
    }
    void archiveFields()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, archive);
        QFETCH(int, days);
        const ChannelLive record = channel(json);
        QCOMPARE(record.hasTvArchive(), archive);
        QCOMPARE(record.tvArchiveDays(), days);
    }

    // The rows are matched against a channel with stream id 104 and three archive days. Where
    // valid is false, fromStart is not looked at.
    void request_data()
    {
        QTest::addColumn<QString>("programmeStream");
        QTest::addColumn<qint64>("startFromNow");
        QTest::addColumn<QString>("server");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<bool>("fromStart");
        QTest::newRow("ended") << u"104"_s << -7200LL << u"http://p.tv"_s << true << false;
        // Started 600 s ago and lasts 3600 s, so it runs for another 3000 s; this is the case in
        // which fromStart is set.
        QTest::newRow("on now") << u"104"_s << -600LL << u"http://p.tv"_s << true << true;
        // A programme without an id takes the channel's: request() still expects 104 in the
        // address and in streamId.
        QTest::newRow("guide entry without a stream id") << QString() << -7200LL << u"http://p.tv"_s << true << false;
        // An id that differs from the channel's 104 refuses the request, although time and server
        // are fine.
        QTest::newRow("another channel's programme") << u"105"_s << -7200LL << u"http://p.tv"_s << false << false;
        QTest::newRow("outside the window") << u"104"_s << -4 * 24 * 3600LL << u"http://p.tv"_s << false << false;
        // The server address is checked as well: a scheme other than a web one gives no request.
        QTest::newRow("not a web address") << u"104"_s << -7200LL << u"file:///etc"_s << false << false;
    }
    void request()
    {
        QFETCH(QString, programmeStream);
        QFETCH(qint64, startFromNow);
        QFETCH(QString, server);
        QFETCH(bool, valid);
        QFETCH(bool, fromStart);
        const QDateTime now = utc("2024-04-10T12:00:00Z");
        GuideProgramme programme;
        // The markup has to come through untouched, since the request's title is compared with
        // this text.
        programme.title = u"<b>Evening News</b>"_s;
        programme.start = now.addSecs(startFromNow);
        programme.stop = programme.start.addSecs(3600);
        programme.streamId = programmeStream;
        const ChannelLive news = channel("{'name':'Orvane News','stream_id':104,'tv_archive':1,'tv_archive_duration':3}");

        const ReplayRequest request = replayRequestFor(programme, news, account(server, u"UTC"_s), now);
        QCOMPARE(request.isValid(), valid);
        if (!valid) {
            // A refused request equals a default one, so no address or title is left in it for a
            // caller to use by mistake.
            QCOMPARE(request, ReplayRequest{});
            return;
        }
        QCOMPARE(request.url, ReplayAddress::archiveUrl(account(server, u"UTC"_s), u"104"_s, programme.start,
                                                        programme.stop));
        QCOMPARE(request.title, programme.title);
        QCOMPARE(request.channelName, u"Orvane News"_s);
        QCOMPARE(request.streamId, u"104"_s);
        QCOMPARE(request.start, programme.start);
        QCOMPARE(request.durationSeconds(), 3600);
        QCOMPARE(request.fromStart, fromStart);
        // At position 0 the viewer is as far behind as the programme's start: 7200 s in the row
        // "ended", 600 s in "on now".
        QCOMPARE(request.secondsBehindLive(0, now), -startFromNow);
        // Five seconds beyond the present would give -5; the result is held at 0.
        QCOMPARE(request.secondsBehindLive(-startFromNow + 5, now), 0);
    }

    // The password of an archive address never reaches a log line, whatever
    // shape the server address has.
    void passwordHidden_data()
    {
        // The variants change what stands between the host and /timeshift, where a pattern tied to
        // a fixed number of slashes or segments would miss the credentials.
        QTest::addColumn<QString>("server");
        QTest::newRow("plain") << u"http://p.tv"_s;
        QTest::newRow("trailing slash") << u"http://p.tv/"_s;
        QTest::newRow("doubled slashes") << u"http://p.tv//"_s;
        QTest::newRow("path prefix") << u"http://p.tv/tv/x"_s;
    }
    void passwordHidden()
    {
        QFETCH(QString, server);
        const QDateTime now = utc("2024-04-10T12:00:00Z");
        GuideProgramme programme;
        programme.title = u"News"_s;
        programme.start = now.addSecs(-3600);
        programme.stop = now.addSecs(-1800);
        const ReplayRequest request = replayRequestFor(
            programme, channel("{'stream_id':104,'tv_archive':1,'tv_archive_duration':3}"),
            account(server, u"UTC"_s), now);
        // Proves first that the real address carries the password in its escaped form; otherwise
        // its absence from the log text would mean nothing.
        QVERIFY(request.url.contains(u"s3cret%2Fpw"_s));
        const QString logged = request.addressForLog();
        // Searches for the part before the slash, so the password is found whether it appears raw
        // or escaped.
        QVERIFY2(!logged.contains(u"s3cret"_s), qPrintable(logged));
        QVERIFY2(!logged.contains(u"/demo/"_s), qPrintable(logged));
        QVERIFY(logged.startsWith(u"http://p.tv/"_s)); // the patterns may hide a path prefix too
        // The hiding ends before the stream id, which stays readable in the log.
        QVERIFY(logged.endsWith(u"/104.ts"_s));
        const QStringList secrets = credentialsInAddress(request.url);
        QVERIFY(secrets.contains(u"demo"_s));
        // The password is listed as the address spells it, %2F included, and not in its decoded
        // form.
        QVERIFY(secrets.contains(u"s3cret%2Fpw"_s));
    }
};

// Written by hand because the stock QTest main macros leave no place to set TZ before the
// application object is created.
int main(int argc, char *argv[])
{
    // Before anything reads the system zone.
    qputenv("TZ", kLocalZone);
    QCoreApplication app(argc, argv);
    TestReplay test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_replay.moc"
