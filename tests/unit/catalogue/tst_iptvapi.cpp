// The catalogue client (its list operations through the holders that use them)
// against the in-process provider simulator: request
// form, results, the neutral value and single log line of every failure, and
// log lines that never carry a secret.
#include "core/api/iptvapi.h"
#include "core/state/catybloc.h"
#include "core/state/channelsbloc.h"

#include "../account/helpers/logcapture.h"
#include "helpers/catalogueenv.h"

#include <QCoro/QCoroTask>
#include <QtTest>

using namespace orvane;
using orvane::sim::Fault;

namespace {

// What an operation gave: how many records (-1 for "nothing" from a detail
// operation) — the neutral values are 0 and -1. The list operations run as the
// program runs them, through their holders.
QCoro::Task<int> runDetail(QString op, QString id)
{
    // An op other than "movie" or "serie" falls through to the guide request below, whose list
    // size is the result. The two detail operations collapse their optional to 1 or -1, so
    // "nothing" stays distinct from an empty list.
    if (op == u"movie")
        co_return (co_await IpTvApi::getMovieDetails(id)) ? 1 : -1;
    if (op == u"serie")
        co_return (co_await IpTvApi::getSerieDetails(id)) ? 1 : -1;
    co_return int((co_await IpTvApi::getEPGbyStreamId(id)).size());
}

// Runs one operation to its end and returns its count. A holder that never settles gives -2, which
// is neither neutral value, so a timeout can't pass for a handled failure. Each call builds its
// own client and holder, so no count is left over from an earlier run.
int run(const QString &op, const QString &id)
{
    IpTvApi api;
    if (op == u"categories") {
        LiveCatyBloc bloc(&api);
        // The call returns before the answer is in, and qWaitFor spins the event loop until the
        // holder changes state. The wait is for LiveCatySuccess even under a fault: the failure
        // tests expect 0 here, so a failed request must also reach that state, with an empty list.
        bloc.getLiveCategories();
        if (!QTest::qWaitFor([&] { return bloc.state() == LiveCatyBloc::LiveCatySuccess; }, 10000))
            return -2;
        return int(bloc.categories().size());
    }
    // These three ops share one holder and differ in the kind they pass to it. An op that isn't in
    // this table goes on to the coroutine path at the end.
    const QHash<QString, TypeCategory::Value> kinds{
        {"live", TypeCategory::Live}, {"movies", TypeCategory::Movies}, {"series", TypeCategory::Series}};
    if (kinds.contains(op)) {
        ChannelsBloc bloc(&api);
        // The wait below ends at the first state that isn't ChannelsLoading. The holder must
        // therefore be loading by the time this call returns, or an empty list would be counted
        // before the answer came.
        bloc.getLiveChannels(id, kinds.value(op));
        if (!QTest::qWaitFor([&] { return bloc.state() != ChannelsBloc::ChannelsLoading; }, 10000))
            return -2;
        return int(op == u"live" ? bloc.liveChannels().size()
                   : op == u"movies" ? bloc.movieChannels().size()
                                     : bloc.seriesChannels().size());
    }
    // waitFor runs a nested event loop until the coroutine finishes and has no time limit of its
    // own. A silent provider is ended by the idle timeout that init() sets.
    return QCoro::waitFor(runDetail(op, id));
}

// The provider action behind an op, used both to build the expected request and to aim a fault at
// that one operation. An unknown op gives an empty string.
const QString kActionOf(const QString &op)
{
    static const QHash<QString, QString> actions{
        {"categories", "get_live_categories"}, {"live", "get_live_streams"}, {"movies", "get_vod_streams"},
        {"series", "get_series"}, {"movie", "get_vod_info"}, {"serie", "get_series_info"},
        {"epg", "get_short_epg"}};
    return actions.value(op);
}

// The id each operation is asked for in the demo catalogue, and its failure label.
QString idOf(const QString &op)
{
    // The ids of the list operations are category ids, and "epg" takes a stream id. Categories
    // take no id, hence the empty entry.
    static const QHash<QString, QString> ids{{"categories", ""}, {"live", "1"}, {"movies", "10"},
                                             {"series", "20"}, {"movie", "1001"}, {"serie", "2001"},
                                             {"epg", "101"}};
    return ids.value(op);
}

// These labels repeat the ids from idOf(), for example "1001" in "Error Movie 1001: ", so the two
// tables have to change together.
QString labelOf(const QString &op)
{
    static const QHash<QString, QString> labels{
        {"categories", "Error get_live_categories: "}, {"live", "Error Channel 1: "},
        {"movies", "Error Channel 10: "}, {"series", "Error Channel Series 20: "},
        {"movie", "Error Movie 1001: "}, {"serie", "Error Serie 2001: "}, {"epg", "Error EPG 101: "}};
    return labels.value(op);
}

// Drives the loops and data rows below. A new op needs an entry in the action, id and label tables
// as well as a branch in run() or runDetail().
const QStringList kOps{"categories", "live", "movies", "series", "movie", "serie", "epg"};

} // namespace

// QtTest calls init() and cleanup() around each test function and, for those with data, around
// each row. Every row therefore starts with a new simulator, no account signed in and no faults
// set.
class TstIpTvApi : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        // The settings below are static on HttpClient and not part of the environment, so they
        // outlast it and are simply set again for the next row.
        m_env = std::make_unique<CatalogueEnv>();
        // Small enough for the endless and silent answers to end quickly.
        HttpClient::setIdleTimeout(std::chrono::milliseconds(400));
        // The three limits are 1, 2 and 3 MiB. The "endless" rows depend on them: an answer that
        // keeps sending never goes idle, so the size limit has to end it.
        HttpClient::setBodyLimitForTesting(AnswerSize::Small, 1 << 20);
        HttpClient::setBodyLimitForTesting(AnswerSize::Detail, 2 << 20);
        HttpClient::setBodyLimitForTesting(AnswerSize::List, 3 << 20);
    }
    void cleanup() { m_env.reset(); }

    void answersOfTheDemoProvider()
    {
        // Without an account the operations return their neutral values, so signing in has to come
        // first. The exact counts below are tied to the simulator's demo catalogue and change with
        // it.
        m_env->signIn();
        QCOMPARE(run("categories", ""), 5);
        QVERIFY(run("live", "1") > 0);
        QVERIFY(run("movies", "10") > 0);
        QVERIFY(run("series", "20") > 0);
        QCOMPARE(run("movie", "1001"), 1);
        QCOMPARE(run("serie", "2001"), 1);
        QCOMPARE(run("epg", "101"), 5);
        QCOMPARE(run("movies", "12"), 0); // an empty category
    }

    void requestForm_data()
    {
        // The query column holds the raw text as it goes over the wire, so parameter order and the
        // exact escapes are part of what is compared.
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password"); // "<none>": account without password
        QTest::addColumn<QString>("categoryId");
        QTest::addColumn<QString>("query");
        QTest::newRow("plain") << "demo" << "demo" << "10"
                               << "password=demo&username=demo&action=get_vod_streams&category_id=10";
        // Spaces become "+", so a real plus sign must be sent as %2B to stay distinguishable. The
        // letter ö is escaped as its two UTF-8 bytes, %C3%B6, while "~" is left as it is.
        QTest::newRow("encoded components")
            << "us er" << QString::fromUtf8("p&ss=w\xc3\xb6+rd/~") << "a b"
            << "password=p%26ss%3Dw%C3%B6%2Brd%2F~&username=us+er&action=get_vod_streams&category_id=a+b";
        QTest::newRow("no password is a bare name")
            << "demo" << "<none>" << "10" << "password&username=demo&action=get_vod_streams&category_id=10";
    }
    void requestForm()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, categoryId);
        QFETCH(QString, query);
        m_env->signIn(user, password == u"<none>" ? std::nullopt : std::optional<QString>(password));
        m_env->sim().clearRequests();
        run("movies", categoryId);
        // Comparing the whole list also proves that exactly one request was sent.
        QCOMPARE(m_env->sim().requests(), QStringList{"/player_api.php?" + query});
    }

    void eachActionAndParameter()
    {
        m_env->signIn();
        for (const QString &op : kOps) {
            m_env->sim().clearRequests();
            run(op, idOf(op));
            // Categories end at the action. The others add one id under a name that depends on the
            // op: "epg" gives "&stream_id=101", and "live", "movies" and "series" share
            // category_id.
            const QString extra = op == u"categories" ? QString()
                                  : op == u"movie"    ? "&vod_id=" + idOf(op)
                                  : op == u"serie"    ? "&series_id=" + idOf(op)
                                  : op == u"epg"      ? "&stream_id=" + idOf(op)
                                                      : "&category_id=" + idOf(op);
            QCOMPARE(m_env->sim().requests(),
                     QStringList{"/player_api.php?password=demo&username=demo&action=" + kActionOf(op) + extra});
        }
    }

    void failuresGiveTheNeutralValue_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("body");
        QTest::addColumn<bool>("logs"); // the operation's failure line is written
        // A status of 0 leaves the normal 200 in place, so those rows fail through the body alone.
        // Seven operations times nine faults make 63 rows.
        const QList<std::tuple<const char *, int, Fault::Body>> faults{
            {"404", 404, Fault::Body::Normal},          {"500", 500, Fault::Body::Normal},
            {"garbage", 0, Fault::Body::Garbage},       {"truncated", 0, Fault::Body::Truncated},
            {"wrong kind", 0, Fault::Body::WrongKind},  {"dropped", 0, Fault::Body::Drop},
            {"empty", 0, Fault::Body::Empty},           {"endless", 0, Fault::Body::Endless},
            {"stall", 0, Fault::Body::Stall}};
        for (const QString &op : kOps) {
            for (const auto &[name, status, body] : faults) {
                // An empty 200 answer is an empty list for the list operations.
                const bool listOp = op == u"categories" || op == u"live" || op == u"movies" || op == u"series";
                // "empty" with "live" gives false, because no records is a valid answer there.
                // "empty" with "movie" gives true, since a detail operation has no record to
                // return.
                const bool logs = !(body == Fault::Body::Empty && listOp);
                QTest::addRow("%s %s", qPrintable(op), name) << op << status << int(body) << logs;
            }
        }
    }
    void failuresGiveTheNeutralValue()
    {
        QFETCH(QString, op);
        QFETCH(int, status);
        QFETCH(int, body);
        QFETCH(bool, logs);
        m_env->signIn();
        m_env->sim().setFault(kActionOf(op), Fault{0, status, Fault::Body(body)});
        m_env->sim().clearRequests();
        // Capture starts after signing in and setting the fault, so the line counts below cover
        // the operation alone.
        LogCapture log;
        const int result = run(op, idOf(op));
        const bool detail = op == u"movie" || op == u"serie";
        QCOMPARE(result, detail ? -1 : 0);
        // No retry of ours. Qt's HTTP layer itself sends a GET once more when the
        // connection closes before any answer byte, which we cannot switch off.
        QCOMPARE(m_env->sim().requests().size(), body == int(Fault::Body::Drop) ? 2 : 1);
        const QStringList lines = log.linesFrom("orvane.api");
        if (logs) {
            QCOMPARE(lines.size(), op == u"categories" ? 2 : 1); // "Server: …" comes first
            QVERIFY2(lines.last().startsWith(labelOf(op)), qPrintable(lines.last()));
        } else {
            QCOMPARE(lines.size(), op == u"categories" ? 1 : 0);
        }
    }

    void slowAnswerStillArrives()
    {
        m_env->signIn();
        // The delay of 300 stays under the 400 ms idle timeout from init(). A longer delay would
        // test the timeout instead of a slow answer.
        m_env->sim().setFault("get_live_categories", Fault{300, 0, Fault::Body::Normal});
        QCOMPARE(run("categories", ""), 5);
    }

    void signedOutSendsNothing_data()
    {
        QTest::addColumn<QString>("op");
        for (const QString &op : kOps)
            QTest::newRow(qPrintable(op)) << op;
    }
    void signedOutSendsNothing()
    {
        QFETCH(QString, op);
        LogCapture log;
        // No signIn() has run, so the operation has to stop before it reaches the network.
        // Categories must still reach their success state here, or run() would return -2.
        const int result = run(op, idOf(op));
        QCOMPARE(result, (op == u"movie" || op == u"serie") ? -1 : 0);
        QVERIFY(m_env->sim().requests().isEmpty());
        QCOMPARE(log.linesFrom("orvane.api"), QStringList{"User Is Null"});
    }

    void logsHoldNoSecret()
    {
        // URL encoding leaves these characters alone, so a single search finds the password
        // whether it was logged plainly or inside an address.
        const QString password = QStringLiteral("Pw0rd-s3cret");
        m_env->signIn(QStringLiteral("viewer"), password);
        LogCapture log;
        for (const QString &op : kOps) {
            // The unfaulted run comes first because the "EPG Length : 5" check below needs a
            // successful guide answer. The three faults then cover an HTTP error, a dropped
            // connection and an unreadable body.
            run(op, idOf(op));
            m_env->sim().setFault(kActionOf(op), Fault{0, 500, Fault::Body::Normal});
            run(op, idOf(op));
            m_env->sim().setFault(kActionOf(op), Fault{0, 0, Fault::Body::Drop});
            run(op, idOf(op));
            m_env->sim().setFault(kActionOf(op), Fault{0, 0, Fault::Body::Garbage});
            run(op, idOf(op));
        }
        const QString all = log.all();
        // These two positive checks show that the capture really received lines. Without them, the
        // checks for absent text would also pass on an empty log.
        QVERIFY(all.contains(u"Server: "));
        QVERIFY(all.contains(u"EPG Length : 5"));
        QVERIFY2(!all.contains(password), qPrintable(all));
        QVERIFY2(!all.contains(u"player_api.php"), qPrintable(all));
        QVERIFY2(!all.contains(u"password="), qPrintable(all));
    }

    void streamAddresses_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("ext");
        QTest::addColumn<QString>("live");
        QTest::addColumn<QString>("movie");
        QTest::addColumn<QString>("episode");
        QTest::newRow("plain") << "u" << "p" << "77" << "mkv" << "http://H:8080/u/p/77"
                               << "http://H:8080/movie/u/p/77.mkv" << "http://H:8080/series/u/p/77.mkv";
        // "/", "?", "#" and "%" would change how the address splits, so they are escaped. "@" may
        // stand in a path segment and stays.
        QTest::newRow("path segments encoded")
            << "a b/c" << "p@ss%?#" << "77" << "mkv" << "http://H:8080/a%20b%2Fc/p@ss%25%3F%23/77"
            << "http://H:8080/movie/a%20b%2Fc/p@ss%25%3F%23/77.mkv"
            << "http://H:8080/series/a%20b%2Fc/p@ss%25%3F%23/77.mkv";
        // A provider's id or extension can neither start a query or a fragment
        // nor climb out of the account's folder.
        QTest::newRow("ids and extensions encoded")
            << "u" << "p" << "../1?x=1#f" << "mp4?y/../z" << "http://H:8080/u/p/..%2F1%3Fx=1%23f"
            << "http://H:8080/movie/u/p/..%2F1%3Fx=1%23f.mp4%3Fy%2F..%2Fz"
            << "http://H:8080/series/u/p/..%2F1%3Fx=1%23f.mp4%3Fy%2F..%2Fz";
        // A segment that is just "." or ".." would be resolved away as a folder step, so its dots
        // are escaped too. The id and the extension are escaped separately and joined by a plain
        // dot, which gives "%2E%2E.%2E".
        QTest::newRow("dot segments") << "." << ".." << ".." << "." << "http://H:8080/%2E/%2E%2E/%2E%2E"
                                      << "http://H:8080/movie/%2E/%2E%2E/%2E%2E.%2E"
                                      << "http://H:8080/series/%2E/%2E%2E/%2E%2E.%2E";
    }
    void streamAddresses()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, id);
        QFETCH(QString, ext);
        QFETCH(QString, live);
        QFETCH(QString, movie);
        QFETCH(QString, episode);
        UserModel account;
        account.userInfo = UserInfo{};
        account.userInfo->username = user;
        account.userInfo->password = password;
        account.serverInfo = ServerInfo{};
        // QUrl lower-cases host names, so the upper-case H shows that the server address goes into
        // the result as it was given.
        account.serverInfo->serverUrl = QStringLiteral("http://H:8080");
        MovieDetail detail;
        detail.movieData = MovieData{};
        detail.movieData->streamId = id;
        detail.movieData->containerExtension = ext;
        Episode ep;
        ep.id = id;
        ep.containerExtension = ext;
        QCOMPARE(IpTvApi::liveStreamUrl(account, id), live);
        QCOMPARE(IpTvApi::movieStreamUrl(account, detail), movie);
        QCOMPARE(IpTvApi::episodeStreamUrl(account, ep), episode);
        // What the player is handed keeps the account's path: the id stays the last segment.
        const QUrl url(movie, QUrl::StrictMode);
        QVERIFY(url.isValid());
        QVERIFY(url.query().isEmpty() && url.fragment().isEmpty());
        // "/movie/u/p/77.mkv" has four slashes. The path is read fully encoded so that an escaped
        // %2F isn't decoded and counted as another separator.
        QCOMPARE(url.path(QUrl::FullyEncoded).count(u'/'), 4);
    }

    void episodeAddressPlaysFromTheSimulator()
    {
        m_env->signIn();
        auto details = QCoro::waitFor(IpTvApi::getSerieDetails(QStringLiteral("2001")));
        // QVERIFY leaves the test function on failure, so the optional isn't dereferenced below
        // when no details came.
        QVERIFY(details);
        const Episode first = details->episodesOf(details->seasonKeys().value(0)).value(0);
        const QString address = IpTvApi::episodeStreamUrl(*LocaleApi().getUser(), first);
        QVERIFY(address.startsWith(m_env->sim().baseUrl().toString() + "/series/demo/demo/"));
    }

private:
    // Held by pointer so that cleanup() can destroy the simulator and init() can build another for
    // the next row.
    std::unique_ptr<CatalogueEnv> m_env;
};

// Runs the tests under a QCoreApplication: they get the event loop the waits need, without a
// display.
QTEST_GUILESS_MAIN(TstIpTvApi)
#include "tst_iptvapi.moc"
