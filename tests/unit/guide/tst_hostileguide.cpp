// A provider whose guide is hostile on purpose, end to end: the simulator runs
// as a process of its own and sends each of those guides; meanwhile the other
// requests keep being answered within a second, memory stays under three
// times its resting size, and a player downloading such a guide quits within
// 2 s of SIGTERM.

#include "core/api/httpclient.h"
#include "core/api/iptvapi.h"
#include "core/api/localeapi.h"
#include "core/guide/guidebloc.h"
#include "core/store/keyvaluestore.h"
#include "core/util/quitsignals.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <QCoro/QCoroTask>

#include <csignal>
#include <cstdio>

using orvane::GuideBloc;
using orvane::HttpClient;

namespace {

// The process's resident memory and its peak since the last reset, in KB.
qint64 statusKb(const QByteArray &field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

void resetPeakMemory()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

bool saveAccount(const QString &server)
{
    const auto account = orvane::UserModel::fromJson(
        QJsonObject{{"user_info", QJsonObject{{"username", "demo"}, {"password", "demo"}, {"auth", 1}}},
                    {"server_info", QJsonObject{{"url", "127.0.0.1"}}}},
        server, QString());
    return account && orvane::LocaleApi().saveUser(*account);
}

bool idle(const GuideBloc &bloc)
{
    return !bloc.updating() && bloc.state() != GuideBloc::GuideLoading && bloc.state() != GuideBloc::GuideNone;
}

// The simulator as a process of its own, so that what it holds to make a
// hostile guide is not counted as ours.
class SimProcess
{
public:
    bool start(const QStringList &faults)
    {
        QStringList args{QStringLiteral("--port"), QStringLiteral("0")};
        for (const QString &fault : faults)
            args << QStringLiteral("--fault") << fault;
        m_process.start(QStringLiteral(ORVANE_SIM_EXE), args);
        if (!m_process.waitForStarted(10000))
            return false;
        while (m_process.waitForReadyRead(20000)) {
            const QByteArray line = m_process.readLine().trimmed();
            if (line.startsWith("listening "))
                return (m_url = QString::fromUtf8(line.mid(10))), true;
        }
        return false;
    }
    ~SimProcess()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    [[nodiscard]] QString url() const { return m_url; }

private:
    QProcess m_process;
    QString m_url;
};

// The child: downloads the guide from the simulator at argv[2] into the data
// folder argv[3], says "downloading" once bytes arrive, and quits on SIGTERM
// the way the player does.
int child(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    orvane::KeyValueStore::setDirectory(QString::fromLocal8Bit(argv[3]));
    if (!saveAccount(QString::fromLocal8Bit(argv[2])))
        return 3;
    orvane::quitOnTerminationSignals();
    orvane::IpTvApi api;
    GuideBloc bloc(&api);
    bloc.refresh();
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &app, [&bloc, &poll] {
        if (bloc.receivedBytes() > 0 || idle(bloc)) {
            std::puts("downloading");
            std::fflush(stdout);
            poll.stop();
        }
    });
    poll.start(20);
    const int code = app.exec();
    orvane::KeyValueStore::closeAll();
    return code;
}

} // namespace

class TestHostileGuide : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;

    void rows()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("stateAfter");
        QTest::addColumn<bool>("partial");
        QTest::newRow("gzip under a length of 2^60")
            << QStringLiteral("xmltv:body=absurdlength") << int(GuideBloc::GuideReady) << true;
        QTest::newRow("16 million nested elements")
            << QStringLiteral("xmltv:body=deepnest") << int(GuideBloc::GuideFailed) << false;
        QTest::newRow("a 64 MB comment")
            << QStringLiteral("xmltv:body=longcomment") << int(GuideBloc::GuideFailed) << false;
        QTest::newRow("a byte every 50 ms")
            << QStringLiteral("xmltv:bps=20") << int(GuideBloc::GuideFailed) << false;
    }

private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        orvane::KeyValueStore::closeAll();
        orvane::KeyValueStore::setDirectory(m_dir->path());
        // The trickle stalls within seconds instead of a minute.
        HttpClient::setStallRule(std::chrono::milliseconds(2000), 1000);
    }

    void cleanup() { orvane::KeyValueStore::closeAll(); }

    void staysResponsive_data() { rows(); }

    void staysResponsive()
    {
        QFETCH(QString, fault);
        QFETCH(int, stateAfter);
        QFETCH(bool, partial);
        SimProcess sim;
        QVERIFY(sim.start({fault}));
        QVERIFY(saveAccount(sim.url()));
        const QUrl login(sim.url() + QStringLiteral("/player_api.php?username=demo&password=demo"));
        const QUrl guideUrl(sim.url() + QStringLiteral("/xmltv.php?username=demo&password=demo"));
        // The simulator makes a hostile guide once, on the first request: that
        // wait is its own, not ours. Its answer is cut off at the small limit.
        QCoro::waitFor(HttpClient::instance().get(guideUrl, orvane::AnswerSize::Small, {},
                                                  std::chrono::milliseconds(3000)));
        QVERIFY(QCoro::waitFor(HttpClient::instance().get(login, orvane::AnswerSize::Small)).isSuccess());

        orvane::IpTvApi api;
        GuideBloc bloc(&api);
        const qint64 resting = statusKb("VmRSS");
        resetPeakMemory();
        bloc.refresh();
        qint64 slowest = 0;
        int probes = 0;
        QElapsedTimer started;
        started.start();
        // Other requests, one after the other, for as long as the guide is under way.
        while ((!idle(bloc) || probes < 5) && started.elapsed() < 60000) {
            QElapsedTimer took;
            took.start();
            const orvane::HttpResponse answer =
                QCoro::waitFor(HttpClient::instance().get(login, orvane::AnswerSize::Small));
            slowest = std::max(slowest, took.elapsed());
            QVERIFY2(answer.isSuccess(), qPrintable(answer.error));
            ++probes;
            QTest::qWait(50);
        }
        QVERIFY(idle(bloc));
        const qint64 peak = statusKb("VmHWM");
        qInfo("%s: %d other requests, slowest %lld ms; memory at rest %lld KB, peak %lld KB (%.2fx)",
              QTest::currentDataTag(), probes, slowest, resting, peak, double(peak) / double(resting));
        QVERIFY2(slowest < 1000, qPrintable(QStringLiteral("an answer took %1 ms").arg(slowest)));
        QVERIFY(resting > 0 && peak > 0);
        QVERIFY2(peak < 3 * resting, qPrintable(QStringLiteral("peak %1 KB, at rest %2 KB").arg(peak).arg(resting)));
        QCOMPARE(int(bloc.state()), stateAfter);
        QCOMPARE(bloc.guide() != nullptr, partial);
        // Nothing partial is kept as if it were a whole guide.
        QVERIFY(!QFile::exists(bloc.cachePath()));
    }

    void quitsWhileAGuideArrives_data() { rows(); }

    void quitsWhileAGuideArrives()
    {
        QFETCH(QString, fault);
        SimProcess sim;
        QVERIFY(sim.start({fault}));
        QTemporaryDir data;
        QProcess player;
        player.start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--child"), sim.url(), data.path()});
        QVERIFY(player.waitForStarted(10000));
        bool downloading = false;
        while (!downloading && player.waitForReadyRead(20000))
            downloading = player.readAll().contains("downloading");
        QVERIFY(downloading);
        QElapsedTimer quitting;
        quitting.start();
        ::kill(pid_t(player.processId()), SIGTERM);
        QVERIFY2(player.waitForFinished(2000), "still running 2 s after SIGTERM");
        qInfo("%s: quit %lld ms after SIGTERM", QTest::currentDataTag(), quitting.elapsed());
        QCOMPARE(player.exitStatus(), QProcess::NormalExit);
        QCOMPARE(player.exitCode(), 0);
    }
};

int main(int argc, char **argv)
{
    if (argc >= 4 && qstrcmp(argv[1], "--child") == 0)
        return child(argc, argv);
    QCoreApplication app(argc, argv);
    TestHostileGuide test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_hostileguide.moc"
