#include "core/api/iptvapi.h"
#include "core/api/localeapi.h"
#include "core/guide/guidebloc.h"
#include "core/state/channelsbloc.h"
#include "core/store/keyvaluestore.h"
#include "ui/live/guidegridcontroller.h"

#include "providersim.h"

#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace orvane;
using orvane::sim::ProviderSim;

namespace {

std::string_view sv(const char *s)
{
    return s;
}

} // namespace

// The guide grid's cursor over the real holders: the simulator's category 4
// (channels 199, 198, 197, 196 in that order) and a cached guide in which
// 199 has A, B and C around now, 197 one long programme X, the others nothing.
class TestGuideGrid : public QObject
{
    Q_OBJECT
    ProviderSim m_sim;
    IpTvApi m_api;
    QTemporaryDir m_dir;
    std::unique_ptr<GuideBloc> m_guide;
    std::unique_ptr<ChannelsBloc> m_channels;
    // Five minutes into a half hour, so that the slots around it are known.
    const qint64 m_now = QDateTime::currentSecsSinceEpoch() / 1800 * 1800 + 300;

    std::unique_ptr<GuideGridController> grid()
    {
        auto g = std::make_unique<GuideGridController>();
        g->setClock([this] { return m_now; });
        g->setGuide(m_guide.get());
        g->showChannels(m_channels.get(), QStringLiteral("199"));
        return g;
    }

    static QString title(const GuideGridController &g) { return g.focused().title; }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_sim.start(0));
        KeyValueStore::setDirectory(m_dir.path());
        const auto account = UserModel::fromJson(
            QJsonObject{{"user_info", QJsonObject{{"username", "demo"}, {"password", "demo"}, {"auth", 1}}},
                        {"server_info", QJsonObject{{"url", "127.0.0.1"}}}},
            m_sim.baseUrl().toString(), QString());
        QVERIFY(account);
        QVERIFY(LocaleApi().saveUser(*account));

        GuideBuilder builder;
        builder.setCatalogue({{QStringLiteral("199"), QStringLiteral("dead.air")},
                              {QStringLiteral("197"), QStringLiteral("blank.picture")}});
        const int dead = builder.channelFor("dead.air");
        builder.add(dead, m_now - 1800, m_now + 600, sv("A"), sv("Before"), sv("News"));
        builder.add(dead, m_now + 600, m_now + 4200, sv("B"), sv("Next"), sv("Film"));
        builder.add(dead, m_now + 4200, m_now + 6000, sv("C"), {}, {});
        builder.add(builder.channelFor("blank.picture"), m_now - 3600, m_now + 3600, sv("X"), {}, {});
        const quint64 key = GuideBloc::accountKeyOf(m_sim.baseUrl().toString(), QStringLiteral("demo"));
        QVERIFY(Guide::fromBlock(builder.finish(QDateTime::currentSecsSinceEpoch(), key))
                    ->save(QDir(m_dir.path()).filePath(QStringLiteral("guide.cache"))));

        m_guide = std::make_unique<GuideBloc>(&m_api, m_dir.path());
        m_guide->start();
        QTRY_COMPARE_WITH_TIMEOUT(m_guide->state(), GuideBloc::GuideReady, 5000);
        QVERIFY(!m_guide->updating()); // fresh: nothing downloaded

        m_channels = std::make_unique<ChannelsBloc>(&m_api);
        m_channels->getLiveChannels(QStringLiteral("4"), TypeCategory::Live);
        QTRY_COMPARE_WITH_TIMEOUT(m_channels->state(), ChannelsBloc::ChannelsLiveSuccess, 5000);
        QCOMPARE(m_channels->liveChannels().size(), 4);
    }

    void cleanupTestCase()
    {
        m_guide.reset();
        KeyValueStore::closeAll();
    }

    // The remote's keys, one after another from the channel that had the focus.
    void keyTable()
    {
        auto g = grid();
        QCOMPARE(g->channelsState(), GuideGridController::ChannelsReady);
        QCOMPARE(g->row(), 0);
        QCOMPARE(title(*g), QStringLiteral("A"));
        QVERIFY(g->focusOnNow());
        QCOMPARE(g->activate(), GuideGridController::PlayChannel);
        QCOMPARE(g->viewStart().toSecsSinceEpoch(), m_now - 300);

        struct Step
        {
            const char *key;
            bool moves;
            int row;
            const char *title; // "" for an empty slot
            GuideGridController::Action enter;
        };
        const Step steps[] = {
            {"right", true, 0, "B", GuideGridController::ShowDetails},
            // Down keeps B's start (now + 10 min): 198 has nothing, so the
            // cursor is on the slot holding it, which is on now.
            {"down", true, 1, "", GuideGridController::PlayChannel},
            {"down", true, 2, "X", GuideGridController::PlayChannel},
            {"up", true, 1, "", GuideGridController::PlayChannel},
            {"up", true, 0, "B", GuideGridController::ShowDetails},
            {"up", false, 0, "B", GuideGridController::ShowDetails},
            {"right", true, 0, "C", GuideGridController::ShowDetails},
            {"left", true, 0, "B", GuideGridController::ShowDetails},
            {"left", true, 0, "A", GuideGridController::PlayChannel},
            // Before A: half-hour slots of the past, which play nothing.
            {"left", true, 0, "", GuideGridController::NoAction},
            {"right", true, 0, "A", GuideGridController::PlayChannel},
            // The time kept is A's start, in the slot before now.
            {"pagedown", true, 3, "", GuideGridController::NoAction},
            {"pagedown", false, 3, "", GuideGridController::NoAction},
            {"pageup", true, 0, "A", GuideGridController::PlayChannel},
        };
        for (const Step &s : steps) {
            const QByteArray key(s.key);
            bool moved = false;
            if (key == "right")
                moved = g->moveRight();
            else if (key == "left")
                moved = g->moveLeft();
            else if (key == "down")
                moved = g->moveDown();
            else if (key == "up")
                moved = g->moveUp();
            else if (key == "pagedown")
                moved = g->page(10);
            else if (key == "pageup")
                moved = g->page(-10);
            const QByteArray where = key + " to " + s.title;
            QVERIFY2(moved == s.moves, where.constData());
            QVERIFY2(g->row() == s.row, where.constData());
            QVERIFY2(title(*g) == QString::fromUtf8(s.title), where.constData());
            QVERIFY2(g->activate() == s.enter, where.constData());
            // The cursor's block is always (at least partly) on view.
            QVERIFY2(g->focusStop() > g->viewStart() && g->focusStart() < g->viewEnd(), where.constData());
        }
    }

    // Right walks on into the evening and the window follows; "Now" comes back.
    void windowFollowsAndNowReturns()
    {
        auto g = grid();
        const QDateTime firstView = g->viewStart();
        for (int i = 0; i < 12; ++i)
            QVERIFY(g->moveRight());
        QVERIFY(g->viewStart() > firstView);
        QVERIFY(g->focusStart() >= g->viewStart() && g->focusStart() < g->viewEnd());
        QVERIFY(!g->focused().isValid()); // beyond C: empty slots
        g->goNow();
        QCOMPARE(g->viewStart(), firstView);
        QCOMPARE(title(*g), QStringLiteral("A"));
        // The guide spans a few hours: no other day to go to.
        QVERIFY(!g->goDay(1));
        QVERIFY(!g->goDay(-1));
    }

    // A channel the screen did not know, and an empty category.
    void startsAndEmpty()
    {
        GuideGridController g;
        g.setClock([this] { return m_now; });
        g.setGuide(m_guide.get());
        g.showChannels(m_channels.get(), QStringLiteral("197"));
        QCOMPARE(g.row(), 2);
        QCOMPARE(title(g), QStringLiteral("X"));
        g.showChannels(m_channels.get(), QStringLiteral("no such channel"));
        QCOMPARE(g.row(), 0);
        g.showChannels(nullptr, {});
        QCOMPARE(g.channelsState(), GuideGridController::ChannelsEmpty);
        QVERIFY(!g.moveDown() && !g.moveRight() && !g.moveLeft());
        QCOMPARE(g.activate(), GuideGridController::NoAction);
    }
};

QTEST_MAIN(TestGuideGrid)
#include "tst_guidegrid.moc"
