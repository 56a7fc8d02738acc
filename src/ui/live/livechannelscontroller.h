#pragma once

#include "ui/shell/browsefiltermodel.h"
#include "core/models/channellive.h"
#include "core/replay/replayrequest.h"
#include "core/state/authbloc.h"
#include "core/state/channelsbloc.h"
#include "core/state/favoritescubit.h"
#include "core/guide/guidebloc.h"
#include "core/search/searchbloc.h"
#include "player/mpvplayer.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace orvane {

// The live channels screen's state and its channel switch. It owns the
// preview player: a switch stops and releases the old one before the new one
// is created, and the new one is handed to the view only once it has shown a
// picture and plays, so the screen never holds two players. Picks that arrive
// while a switch runs are dropped, not queued; only a channel reached by
// number or the last-channel key (one deliberate pick) goes next. Destroying
// the controller (the screen closes) stops everything at once: no timer, wait
// or player is left.
class LiveChannelsController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(orvane::ChannelsBloc *channels READ channels WRITE setChannels NOTIFY holdersChanged)
    Q_PROPERTY(orvane::AuthBloc *auth READ auth WRITE setAuth NOTIFY holdersChanged)
    Q_PROPERTY(orvane::FavoritesCubit *favorites READ favorites WRITE setFavorites NOTIFY holdersChanged)
    // What is on now, for "Watch From Start"; none: never offered.
    Q_PROPERTY(orvane::GuideBloc *guide READ guide WRITE setGuide NOTIFY holdersChanged)
    // The account's whole live list, for the channel numbers; none: no numbers.
    Q_PROPERTY(orvane::SearchBloc *search READ search WRITE setSearch NOTIFY holdersChanged)
    // Changes when the channel numbers may have changed (rows re-read theirs).
    Q_PROPERTY(int numbersRevision READ numbersRevision NOTIFY numbersChanged)
    // The category whose channels are shown: the one the screen opened on,
    // until a number or the last channel reaches another.
    Q_PROPERTY(QString categoryId READ categoryId NOTIFY categoryIdChanged)
    // There is a channel watched before the one picked now.
    Q_PROPERTY(bool hasLastChannel READ hasLastChannel NOTIFY changed)
    // The channels as shown: the holder's live list filtered by the search text.
    Q_PROPERTY(orvane::BrowseFilterModel *shownChannels READ shownChannels CONSTANT)
    // Stored lower-cased.
    Q_PROPERTY(QString searchText READ searchText NOTIFY searchTextChanged)
    // The preview player (its video surface); null while a switch runs.
    Q_PROPERTY(orvane::MpvPlayer *player READ player NOTIFY changed)
    // The switch's new player from its creation to the hand-over. The view
    // draws it hidden under the connecting view, so libmpv decodes straight
    // into the picture's render context instead of restarting its output
    // (and waiting for the next key frame) at the hand-over.
    Q_PROPERTY(orvane::MpvPlayer *openingPlayer READ openingPlayer NOTIFY openingPlayerChanged)
    Q_PROPERTY(bool busy READ isBusy NOTIFY busyChanged)
    Q_PROPERTY(bool failed READ isFailed NOTIFY changed)
    // Position in the shown list when the channel was picked; -1 for none.
    Q_PROPERTY(int selectedPosition READ selectedPosition NOTIFY changed)
    Q_PROPERTY(bool hasSelection READ hasSelection NOTIFY changed)
    // The selected channel's "name" as held ("null" when it came without one).
    Q_PROPERTY(QString selectedName READ selectedName NOTIFY changed)
    Q_PROPERTY(QString selectedStreamId READ selectedStreamId NOTIFY changed)
    // The selected channel's logo address as sent ("" for none).
    Q_PROPERTY(QString selectedLogo READ selectedLogo NOTIFY changed)
    Q_PROPERTY(bool favorite READ isFavorite NOTIFY favoriteChanged)
    // Counts the screen's state changes: every one redraws the guide panel.
    Q_PROPERTY(int revision READ revision NOTIFY changed)
    // Whether the picked channel keeps an archive holding the programme on
    // now ("Watch From Start"); follows the channel, the guide and the clock.
    Q_PROPERTY(bool canWatchFromStart READ canWatchFromStart NOTIFY canWatchFromStartChanged)
    // The picture fills the screen: the screen's own mode, entered by
    // choosing the previewed channel and left by Back or the exit control.
    Q_PROPERTY(bool fullScreen READ fullScreen NOTIFY fullScreenChanged)
public:
    // The waits of a switch, shortened by tests.
    struct Timings
    {
        int settleMs{150};
        // Counted from the completed open.
        int pictureTimeoutMs{6000};
        int startDelayMs{300};
        int openTimeoutMs{kOpenTimeoutMs};
    };
    using PlayerFactory = std::function<MpvPlayer *(QObject *parent)>;

    // What a number (or the last-channel key) did: nothing (no such
    // channel, or one the viewer hid), the switch started (perhaps after the
    // channel's category is loaded), or the channel is locked: the PIN first.
    enum ZapOutcome { ZapMissing, ZapStarted, ZapNeedsPin };
    Q_ENUM(ZapOutcome)

    explicit LiveChannelsController(QObject *parent = nullptr);
    ~LiveChannelsController() override;

    [[nodiscard]] ChannelsBloc *channels() const { return m_channels; }
    void setChannels(ChannelsBloc *channels);
    [[nodiscard]] AuthBloc *auth() const { return m_auth; }
    void setAuth(AuthBloc *auth);
    [[nodiscard]] bool fullScreen() const { return m_fullScreen; }
    [[nodiscard]] GuideBloc *guide() const { return m_guide; }
    void setGuide(GuideBloc *guide);
    [[nodiscard]] FavoritesCubit *favorites() const { return m_favorites; }
    void setFavorites(FavoritesCubit *favorites);
    [[nodiscard]] BrowseFilterModel *shownChannels() const { return m_shown; }
    [[nodiscard]] SearchBloc *search() const { return m_search; }
    void setSearch(SearchBloc *search);
    [[nodiscard]] int numbersRevision() const { return m_numbersRevision; }
    [[nodiscard]] QString categoryId() const { return m_categoryId; }
    [[nodiscard]] bool hasLastChannel() const { return m_last.has_value(); }

    [[nodiscard]] QString searchText() const { return m_searchText; }
    [[nodiscard]] MpvPlayer *player() const { return m_player; }
    [[nodiscard]] MpvPlayer *openingPlayer() const { return m_pending; }
    [[nodiscard]] bool isBusy() const { return m_busy; }
    [[nodiscard]] bool isFailed() const { return m_failed; }
    [[nodiscard]] int selectedPosition() const { return m_position; }
    [[nodiscard]] bool hasSelection() const { return m_channel.has_value(); }
    [[nodiscard]] QString selectedName() const;
    [[nodiscard]] QString selectedStreamId() const;
    [[nodiscard]] QString selectedLogo() const { return m_channel ? m_channel->streamIcon() : QString(); }
    [[nodiscard]] bool isFavorite() const { return m_favorite; }
    [[nodiscard]] int revision() const { return m_revision; }

    void setTimings(const Timings &timings) { m_timings = timings; }
    // What new instances start with (tests of whole screens shorten them).
    static void setDefaultTimings(const Timings &timings);
    [[nodiscard]] static Timings defaultTimings();
    [[nodiscard]] const Timings &timings() const { return m_timings; }
    void setPlayerFactory(PlayerFactory factory) { m_factory = std::move(factory); }
    // Players of this screen alive now (the preview and one being opened).
    [[nodiscard]] int livePlayers() const { return m_livePlayers; }
    // Whether one of the switch's waits is running.
    [[nodiscard]] bool isWaiting() const { return m_timer.isActive(); }

    // The screen opens: the live channels of the category (GetLiveChannelsEvent).
    Q_INVOKABLE void load(const QString &categoryId);
    // A card of the shown list was activated (click, Enter, Select).
    Q_INVOKABLE void activate(int position);
    // Picks the channel and fills the screen with it at once (the guide's
    // Enter on what is on now). A search that hides it is cleared first.
    Q_INVOKABLE void playFullScreen(const QString &streamId);
    [[nodiscard]] bool canWatchFromStart() const { return m_canWatchFromStart; }
    // Whether a programme of the picked channel (seconds since 1970) has
    // ended and is kept in its archive: the programme panel marks it.
    [[nodiscard]] Q_INVOKABLE bool replayable(double startSecs, double stopSecs) const;
    // What "Watch From Start" opens (read when it is pressed: it reads the
    // stored account).
    [[nodiscard]] Q_INVOKABLE orvane::ReplayRequest fromStartRequest() const;
    // Stops and releases the players but keeps the channel picked: the
    // archive plays on another screen, and playFullScreen comes back to live.
    Q_INVOKABLE void suspend();
    // The channel's number (0: none); bindings read numbersRevision too.
    [[nodiscard]] Q_INVOKABLE int numberOf(const QString &streamId) const;
    // Picks the channel of that number, in full screen if the screen is; a
    // channel of another category loads that category first, so next and
    // previous go on there. Hidden channels are never reached.
    Q_INVOKABLE orvane::LiveChannelsController::ZapOutcome zapToNumber(int number);
    // Back to the channel picked before this one (again: swaps back).
    Q_INVOKABLE orvane::LiveChannelsController::ZapOutcome goToLastChannel();
    Q_INVOKABLE void goToNextChannel();
    Q_INVOKABLE void goToPreviousChannel();
    Q_INVOKABLE void search(const QString &text);
    Q_INVOKABLE void toggleFavorite();
    // The channel shown at position, for its options: "streamId", "name",
    // "categoryId", "isAdult" and "favorite"; empty when there is none.
    Q_INVOKABLE QVariant channelAt(int position) const;
    Q_INVOKABLE void setFavoriteAt(int position, bool favorite);
    // Back: true when it only left full-screen mode; false when the screen
    // should go, in which case the players are already stopped and released.
    Q_INVOKABLE bool back();
    // The screen goes by other means: stop and release everything now.
    Q_INVOKABLE void close();
    Q_INVOKABLE void leaveFullScreen() { setFullScreen(false); }

Q_SIGNALS:
    void holdersChanged();
    void canWatchFromStartChanged();
    void fullScreenChanged();
    void searchTextChanged();
    void numbersChanged();
    void categoryIdChanged();
    void changed();
    void openingPlayerChanged();
    void busyChanged();
    void favoriteChanged();
    // A switch ended: with the new player handed over, or failed.
    void switchFinished(bool ok);
    // The switch's new player decoded its first picture (benchmarks).
    void pictureArrived();

private:
    enum class Step { Idle, Settling, Opening, WaitingPicture, Starting };

    void selectChannel(const ChannelLive &channel, int position);
    void onSettled();
    void onOpened(bool ok, const QString &error);
    void onPictureCheck();
    void onOpenTimeout();
    void onPictureTimeout();
    void onStart();
    void failSwitch();
    void endSwitch(bool ok);
    void disposePending();
    // The player being opened, drawn under the connecting view: every change
    // of it is announced here.
    void setPending(MpvPlayer *player);
    void disposePlayer(MpvPlayer *&player);
    void setBusy(bool busy);
    void publish();
    void updateFromStart();
    void updateFavorite();
    [[nodiscard]] std::optional<int> shownPosition(int step) const;
    ZapOutcome zapTo(const ChannelLive &channel);
    // The row of the channel in the holder's live list; -1 when not there.
    [[nodiscard]] int rowOfStream(const QString &streamId) const;
    void pickPending();

    QPointer<ChannelsBloc> m_channels;
    QPointer<AuthBloc> m_auth;
    bool m_fullScreen{false};
    QPointer<GuideBloc> m_guide;
    QMetaObject::Connection m_guideConnection;
    void setFullScreen(bool fullScreen)
    {
        if (fullScreen == m_fullScreen)
            return;
        m_fullScreen = fullScreen;
        Q_EMIT fullScreenChanged();
    }
    QPointer<SearchBloc> m_search;
    QMetaObject::Connection m_searchConnection;
    int m_numbersRevision{0};
    QString m_categoryId;
    // The channel picked before this one, and one to pick once its
    // category's channels are here.
    std::optional<ChannelLive> m_last;
    QString m_pendingPick;
    QPointer<FavoritesCubit> m_favorites;
    QMetaObject::Connection m_favoritesConnection;
    BrowseFilterModel *m_shown;

    Timings m_timings;
    PlayerFactory m_factory;
    QTimer m_timer; // the one wait of the switch running now
    Step m_step{Step::Idle};
    QString m_address;
    MpvPlayer *m_pending{nullptr};
    MpvPlayer *m_player{nullptr};
    int m_livePlayers{0};
    bool m_closed{false};

    QString m_searchText;
    bool m_busy{false};
    bool m_failed{false};
    int m_position{-1};
    std::optional<ChannelLive> m_channel;
    bool m_favorite{false};
    int m_revision{0};
    bool m_canWatchFromStart{false};
};

} // namespace orvane
