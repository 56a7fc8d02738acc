// The live channels screen's switch controller over the real holders and the
// in-process simulator, with short waits: one switch at a time, the hand-over
// only at the end, failures, wrap-around on the shown list and its filter.
#include "ui/live/livechannelscontroller.h"
#include "core/search/searchbloc.h"

#include "core/api/authapi.h"
#include "core/api/iptvapi.h"
#include "core/state/authbloc.h"
#include "core/state/channelsbloc.h"
#include "core/util/logging.h"

#include "../catalogue/helpers/catalogueenv.h"

#include <QSignalSpy>
#include <QtTest>

using namespace orvane;
using orvane::sim::ProviderSim;

namespace {

QStringList g_log;
QtMessageHandler g_previous = nullptr;

void capture(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (context.category && QByteArray(context.category) == "orvane.ui")
        g_log << message;
    if (g_previous && type != QtDebugMsg)
        g_previous(type, context, message);
}

} // namespace

class TstLiveChannels : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("orvane.ui.debug=true"));
        g_previous = qInstallMessageHandler(capture);
    }

    void init()
    {
        g_log.clear();
        m_env = std::make_unique<CatalogueEnv>();
        m_env->signIn();
        m_authApi = std::make_unique<AuthApi>();
        m_auth = std::make_unique<AuthBloc>(m_authApi.get());
        m_auth->getUser();
        QTRY_COMPARE(m_auth->state(), AuthBloc::AuthSuccess);
        m_api = std::make_unique<IpTvApi>();
        m_channels = std::make_unique<ChannelsBloc>(m_api.get());
        m_controller = std::make_unique<LiveChannelsController>();
        m_controller->setTimings({.settleMs = 5, .pictureTimeoutMs = 2500, .startDelayMs = 5});
        m_controller->setPlayerFactory([this](QObject *owner) {
            auto *player = new MpvPlayer({.nullAudio = true, .hwdec = QStringLiteral("no")}, owner);
            ++m_created;
            m_mostAlive = std::max(m_mostAlive, m_controller->livePlayers() + 1);
            return player;
        });
        m_controller->setAuth(m_auth.get());
        m_controller->setChannels(m_channels.get());
    }

    void cleanup()
    {
        m_controller.reset();
        m_channels.reset();
        m_auth.reset();
        m_env.reset();
        m_created = 0;
        m_mostAlive = 0;
    }

    // The new player reaches the view only once it shows a picture and plays.
    void switchHandsOverOnlyAtTheEnd()
    {
        load(QStringLiteral("1"));
        QSignalSpy finished(m_controller.get(), &LiveChannelsController::switchFinished);
        bool playerDuringPicture = true;
        connect(m_controller.get(), &LiveChannelsController::pictureArrived, this,
                [&] { playerDuringPicture = m_controller->player() != nullptr; });
        m_controller->activate(1);
        QVERIFY(m_controller->isBusy());
        QVERIFY(m_controller->hasSelection());
        QCOMPARE(m_controller->selectedPosition(), 1);
        QCOMPARE(m_controller->selectedName(), QStringLiteral("Orvane News (second feed)"));
        QCOMPARE(m_controller->selectedStreamId(), QStringLiteral("104"));
        QCOMPARE(m_controller->player(), nullptr);
        QVERIFY(finished.wait(8000));
        QCOMPARE(finished.first().at(0).toBool(), true);
        QCOMPARE(playerDuringPicture, false);
        QVERIFY(m_controller->player());
        QVERIFY(m_controller->player()->videoWidth() >= 1);
        QTRY_VERIFY(m_controller->player()->isPlaying());
        QVERIFY(!m_controller->isBusy());
        QVERIFY(!m_controller->isFailed());

        // The same card again: full-screen mode, no new switch.
        m_controller->activate(1);
        QCOMPARE(m_controller->fullScreen(), true);
        QCOMPARE(m_created, 1);
        // Back leaves full-screen mode first, then the screen, releasing the player.
        QVERIFY(m_controller->back());
        QCOMPARE(m_controller->fullScreen(), false);
        QPointer<MpvPlayer> player = m_controller->player();
        QVERIFY(!m_controller->back());
        QVERIFY(!player || player->isReleased());
        QCOMPARE(m_controller->livePlayers(), 0);
    }

    // A pick, next or previous during a switch is dropped, not queued.
    void busyDropsOtherPicks()
    {
        load(QStringLiteral("1"));
        QSignalSpy finished(m_controller.get(), &LiveChannelsController::switchFinished);
        m_controller->activate(0);
        m_controller->activate(1);
        m_controller->goToNextChannel();
        m_controller->goToPreviousChannel();
        QCOMPARE(m_controller->selectedPosition(), 0);
        QVERIFY(finished.wait(8000));
        QCOMPARE(m_controller->selectedPosition(), 0);
        QCOMPARE(m_created, 1);
        QVERIFY(!finished.wait(300)); // nothing was queued behind it
        QCOMPARE(m_mostAlive, 1);
    }

    // A number typed during a switch is one deliberate pick: it goes next,
    // once; a number without a channel changes nothing.
    void numberDuringASwitchGoesNext()
    {
        load(QStringLiteral("1"));
        SearchBloc search(m_api.get());
        search.showLists(makeSearchCorpus<ChannelLive>(m_channels->liveChannels()), nullptr, nullptr);
        m_controller->setSearch(&search);
        const int number = m_controller->numberOf(QStringLiteral("104"));
        QVERIFY(number > 0);
        QCOMPARE(m_controller->zapToNumber(99999), LiveChannelsController::ZapMissing);
        QSignalSpy finished(m_controller.get(), &LiveChannelsController::switchFinished);
        m_controller->activate(0);
        QVERIFY(m_controller->isBusy());
        QCOMPARE(m_controller->zapToNumber(number), LiveChannelsController::ZapStarted);
        QCOMPARE(m_controller->selectedStreamId(), QStringLiteral("101"));
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 2, 16000);
        QCOMPARE(m_controller->selectedStreamId(), QStringLiteral("104"));
        QVERIFY(!finished.wait(300)); // taken once
        QCOMPARE(m_created, 2);
        QCOMPARE(m_mostAlive, 1);
        // The last channel swaps back.
        QCOMPARE(m_controller->goToLastChannel(), LiveChannelsController::ZapStarted);
        QCOMPARE(m_controller->selectedStreamId(), QStringLiteral("101"));
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 3, 8000);
        m_controller->setSearch(nullptr);
    }

    void deadChannelsFail_data()
    {
        QTest::addColumn<int>("streamId");
        QTest::addColumn<int>("openTimeoutMs");
        QTest::addColumn<int>("timeoutMs");
        QTest::addColumn<QString>("logLine");
        // No byte ever: the open never completes and ends at its own bound;
        // the picture wait, however short, has not started.
        QTest::newRow("stalled") << ProviderSim::kLiveStallId << 300 << 1
                                 << "Channel Selection Error: Open Timeout: No Answer In 15 Seconds";
        // A picture declared by the headers that never decodes: the open
        // completes, then the picture wait runs out.
        QTest::newRow("headers, no picture") << ProviderSim::kLiveNoPictureId << 60000 << 1500
                                             << "Channel Connection Timeout: No Video Stream In 6 Seconds";
        // 404: failed as soon as the error arrives, long before the time-out.
        QTest::newRow("not found") << ProviderSim::kLiveMissingId << 60000 << 60000 << "Channel Selection Error: ";
    }
    void deadChannelsFail()
    {
        QFETCH(int, streamId);
        QFETCH(int, openTimeoutMs);
        QFETCH(int, timeoutMs);
        QFETCH(QString, logLine);
        m_controller->setTimings(
            {.settleMs = 5, .pictureTimeoutMs = timeoutMs, .startDelayMs = 5, .openTimeoutMs = openTimeoutMs});
        load(QStringLiteral("4"));
        const int position = shownPositionOf(QString::number(streamId));
        QVERIFY(position >= 0);
        QSignalSpy finished(m_controller.get(), &LiveChannelsController::switchFinished);
        m_controller->activate(position);
        QVERIFY(finished.wait(8000));
        QCOMPARE(finished.first().at(0).toBool(), false);
        QVERIFY(m_controller->isFailed());
        QCOMPARE(m_controller->player(), nullptr);
        QCOMPARE(m_controller->livePlayers(), 0);
        QVERIFY(!m_controller->isBusy());
        QCOMPARE(m_controller->selectedPosition(), position); // the channel stays highlighted
        QVERIFY2(std::any_of(g_log.cbegin(), g_log.cend(), [&](const QString &l) { return l.startsWith(logLine); }),
                 qPrintable(g_log.join(u'\n')));
        QVERIFY(!g_log.join(u'\n').contains(QStringLiteral("/demo/demo/"))); // no credentials in the log
        // Activating the same card again retries: no preview player exists.
        m_controller->activate(position);
        QVERIFY(m_controller->isBusy());
        QCOMPARE(m_controller->fullScreen(), false);
    }

    // The picture wait starts when the open has completed: a server slower
    // to answer than that wait still gets its channel shown.
    void pictureWaitCountsFromTheOpen()
    {
        m_controller->setTimings({.settleMs = 5, .pictureTimeoutMs = 2000, .startDelayMs = 5});
        m_env->sim().setFault(QStringLiteral("/live/"), {.delayMs = 2500});
        load(QStringLiteral("1"));
        QSignalSpy finished(m_controller.get(), &LiveChannelsController::switchFinished);
        m_controller->activate(0);
        QVERIFY(finished.wait(10000));
        QVERIFY2(finished.first().at(0).toBool(), qPrintable(g_log.join(u'\n')));
        QVERIFY(m_controller->player());
        QVERIFY(!m_controller->isFailed());
    }

    // Next and previous walk the list as shown and wrap at both ends.
    void nextPreviousWrapOnShownList()
    {
        load(QString()); // every channel
        m_controller->search(QStringLiteral("ORVANE"));
        QCOMPARE(m_controller->searchText(), QStringLiteral("orvane"));
        QCOMPARE(m_controller->shownChannels()->count(), 2);
        QSignalSpy finished(m_controller.get(), &LiveChannelsController::switchFinished);
        m_controller->activate(1);
        QVERIFY(finished.wait(8000));
        m_controller->goToNextChannel();
        QCOMPARE(m_controller->selectedPosition(), 0);
        QCOMPARE(m_controller->selectedStreamId(), QStringLiteral("101"));
        QVERIFY(finished.wait(8000));
        m_controller->goToPreviousChannel();
        QCOMPARE(m_controller->selectedPosition(), 1);
        QCOMPARE(m_controller->selectedStreamId(), QStringLiteral("104"));
        QVERIFY(finished.wait(8000));
        QCOMPARE(m_mostAlive, 1);

        // A single channel shown: both reselect it, with a new player.
        m_controller->search(QStringLiteral("sport"));
        QCOMPARE(m_controller->shownChannels()->count(), 1);
        const int before = m_created;
        m_controller->goToNextChannel();
        QCOMPARE(m_controller->selectedPosition(), 0);
        QCOMPARE(m_controller->selectedStreamId(), QStringLiteral("103"));
        QVERIFY(finished.wait(8000));
        m_controller->goToPreviousChannel();
        QCOMPARE(m_controller->selectedPosition(), 0);
        QVERIFY(finished.wait(8000));
        QCOMPARE(m_created, before + 2);
        QCOMPARE(m_mostAlive, 1);
    }

    // Names compare lower-cased; a name that reads "null" (or is missing) is
    // searched as "" but shown as held.
    void filterAndNullNames_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("shownIds");
        QTest::newRow("empty") << "" << QStringList{"199", "198", "197", "196"};
        QTest::newRow("upper case") << "BLANK" << QStringList{"197"};
        QTest::newRow("null never matches") << "null" << QStringList{};
        QTest::newRow("no match") << "matrix" << QStringList{};
    }
    void filterAndNullNames()
    {
        QFETCH(QString, search);
        QFETCH(QStringList, shownIds);
        load(QStringLiteral("4"));
        m_controller->search(search);
        QStringList ids;
        for (int row = 0; row < m_controller->shownChannels()->count(); ++row)
            ids << m_controller->shownChannels()->get(row).value(QStringLiteral("streamId")).toString();
        QVERIFY2(ids == shownIds, qPrintable(ids.join(u',')));
    }

    void namelessChannelShowsNull()
    {
        load(QStringLiteral("4"));
        const int position = shownPositionOf(QString::number(ProviderSim::kLiveNamelessId));
        QSignalSpy finished(m_controller.get(), &LiveChannelsController::switchFinished);
        m_controller->activate(position);
        QCOMPARE(m_controller->selectedName(), QStringLiteral("null"));
        QVERIFY(finished.wait(8000));
        QCOMPARE(finished.first().at(0).toBool(), true);
    }

    // Closing mid-switch releases the new player and leaves no wait running.
    void closingMidSwitch_data()
    {
        QTest::addColumn<int>("streamId");
        QTest::addColumn<int>("afterSignal"); // 0: during the settle wait, 1: opening/waiting for a picture
        QTest::newRow("settling") << ProviderSim::kLiveId << 0;
        QTest::newRow("waiting for a picture") << ProviderSim::kLiveStallId << 1;
    }
    void closingMidSwitch()
    {
        QFETCH(int, streamId);
        QFETCH(int, afterSignal);
        m_controller->setTimings({.settleMs = afterSignal ? 5 : 5000, .pictureTimeoutMs = 60000, .startDelayMs = 5});
        load(QString());
        m_controller->activate(shownPositionOf(QString::number(streamId)));
        if (afterSignal)
            QTRY_COMPARE(m_created, 1);
        QSignalSpy finished(m_controller.get(), &LiveChannelsController::switchFinished);
        QVERIFY(m_controller->isWaiting());
        m_controller->close();
        QCOMPARE(m_controller->livePlayers(), 0);
        QVERIFY(!m_controller->isBusy());
        QVERIFY(!m_controller->isWaiting());
        QVERIFY(!finished.wait(200));
        m_controller->activate(0); // a closed screen switches no more
        QVERIFY(!m_controller->isBusy());
    }

private:
    void load(const QString &categoryId)
    {
        m_channels->getLiveChannels(categoryId, TypeCategory::Live);
        QTRY_COMPARE(m_channels->state(), ChannelsBloc::ChannelsLiveSuccess);
        QTRY_COMPARE(m_controller->shownChannels()->count(), int(m_channels->liveChannels().size()));
    }
    int shownPositionOf(const QString &streamId) const
    {
        auto *shown = m_controller->shownChannels();
        for (int row = 0; row < shown->count(); ++row) {
            if (shown->get(row).value(QStringLiteral("streamId")).toString() == streamId)
                return row;
        }
        return -1;
    }

    std::unique_ptr<CatalogueEnv> m_env;
    std::unique_ptr<AuthApi> m_authApi;
    std::unique_ptr<AuthBloc> m_auth;
    std::unique_ptr<IpTvApi> m_api;
    std::unique_ptr<ChannelsBloc> m_channels;
    std::unique_ptr<LiveChannelsController> m_controller;
    int m_created{0};
    int m_mostAlive{0};
};

QTEST_GUILESS_MAIN(TstLiveChannels)
#include "tst_livechannels.moc"
