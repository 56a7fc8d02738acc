#pragma once

#include "core/guide/guideprogramme.h"
#include "core/guide/guidestore.h"
#include "core/models/epg.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <QCoro/QCoroTask>

#include <atomic>
#include <chrono>
#include <memory>

class QTimer;

namespace orvane {

class IpTvApi;

// The provider's whole programme guide for the signed-in account.
//
// start() shows the cached guide at once (mapped from the data folder) and
// downloads a new one in the background when the cached one is older than
// twelve hours; refresh() downloads now. The guide (xmltv.php) is read as it
// arrives, on a reading thread of its own (the network thread only moves the
// bytes), into a compact store; sorting, mending and saving it happen on a
// worker; the UI thread only swaps the finished guide in. A download that
// fails keeps the guide that was there. One that breaks off never replaces a
// whole guide: where there is none, what arrived is shown but not cached, and
// the guide is fetched again after kPartialRetry.
//
// One rule for what a channel shows, answered here for every view (the
// list's now and next lines, the preview's programme panel, the grid's rows,
// the replay marks and "Watch From Start"), so they never disagree: the full
// guide's programmes where the full guide covers the channel, otherwise the
// channel's short guide (get_short_epg). Queries never fetch: views say which
// rows have settled on screen (rowsSettled()), and the holder fetches the
// short guide of those the full guide does not cover, once, and again when
// it has run out. shortGuideChanged(id) tells when one arrives.
//
// Queries answer from memory in microseconds (a hash and a binary search per
// channel), so a list of 2,000 channels can ask for each row as it is drawn.
class GuideBloc : public QObject
{
    Q_OBJECT
    Q_PROPERTY(State state READ state NOTIFY stateChanged)
    // A download is running (also while GuideReady shows the previous guide).
    Q_PROPERTY(bool updating READ updating NOTIFY stateChanged)
    // Bytes of the guide received so far, and the announced size (-1 unknown).
    Q_PROPERTY(qint64 receivedBytes READ receivedBytes NOTIFY progressChanged)
    Q_PROPERTY(qint64 totalBytes READ totalBytes NOTIFY progressChanged)
    // When the guide shown was downloaded; its first start and last stop.
    // Invalid without a guide.
    Q_PROPERTY(QDateTime updatedAt READ updatedAt NOTIFY guideChanged)
    Q_PROPERTY(QDateTime firstStart READ firstStart NOTIFY guideChanged)
    Q_PROPERTY(QDateTime lastStop READ lastStop NOTIFY guideChanged)
    // Changes when what a query answers may have changed: another guide, a
    // short guide arriving, and each new minute (what is on now moves on).
    // Bindings that show programmes read it to be evaluated again.
    Q_PROPERTY(int revision READ revision NOTIFY revisionChanged)
public:
    enum State {
        GuideNone,     // nothing asked yet
        GuideLoading,  // the first download runs and there is no guide to show
        GuideReady,    // a guide is shown (updating tells whether a newer one comes)
        GuideNoGuide,  // the provider publishes no guide: short guides per channel
        GuideFailed,   // the download failed and there is no earlier guide
    };
    Q_ENUM(State)

    // A cached guide older than this is downloaded again.
    static constexpr qint64 kMaxAgeSecs = 12 * 3600;
    // A short guide that came back empty is asked again after this.
    static constexpr qint64 kShortRetrySecs = 5 * 60;
    // A guide that broke off is fetched again after this.
    static constexpr std::chrono::milliseconds kPartialRetry{15 * 60 * 1000};

    // cacheDirectory: where guide.cache lives (the data folder by default).
    explicit GuideBloc(IpTvApi *api, QString cacheDirectory = {}, QObject *parent = nullptr);
    ~GuideBloc() override;

    [[nodiscard]] State state() const { return m_state; }
    [[nodiscard]] bool updating() const { return m_updating; }
    [[nodiscard]] qint64 receivedBytes() const { return m_received; }
    [[nodiscard]] qint64 totalBytes() const { return m_total; }
    [[nodiscard]] QDateTime updatedAt() const;
    [[nodiscard]] QDateTime firstStart() const;
    [[nodiscard]] QDateTime lastStop() const;
    [[nodiscard]] int revision() const { return m_revision; }

    // The cached guide first, then a download if it is older than kMaxAgeSecs
    // (or missing, or another account's). Does nothing once started.
    Q_INVOKABLE void start();
    // Downloads the guide now (nothing when a download already runs).
    Q_INVOKABLE void refresh();
    // Forgets the guide (memory and cache file) and any download under way:
    // for a sign-out or another account. The state goes back to GuideNone.
    Q_INVOKABLE void clear();
    // After a sign-in: when the stored account is not the one whose guide is
    // shown or loading (another account chosen in the settings), forgets that
    // guide and, if it had been started, starts over for the new account.
    void followAccount();
    // These rows are on screen and have stopped moving: fetches the short
    // guide of each the full guide does not cover, unless one is on its way,
    // or was fetched and has not run out (an empty answer is asked again only
    // after kShortRetrySecs).
    Q_INVOKABLE void rowsSettled(const QStringList &streamIds);

    // Whether the channel has any programme, by the rule above.
    Q_INVOKABLE bool hasGuide(const QString &streamId) const;
    // Whether the full guide covers the channel (its short guide is then never asked).
    [[nodiscard]] bool coveredByFullGuide(const QString &streamId) const;
    // Whether the channel's short guide is on its way or not asked yet (its
    // row has not settled): the panel shows it is loading, not "no guide".
    Q_INVOKABLE bool pending(const QString &streamId) const;
    // The programme on at `at` and the one after it; `at` invalid: now.
    Q_INVOKABLE orvane::GuideNowNext nowAndNext(const QString &streamId, const QDateTime &at = {}) const;
    // The programmes overlapping [from, to), by start, as GuideProgramme values.
    Q_INVOKABLE QVariantList programmes(const QString &streamId, const QDateTime &from, const QDateTime &to) const;
    // What the preview's panel lists: the two programmes before the one on at
    // `at`, that one, and up to eight after it.
    [[nodiscard]] QList<GuideProgramme> panelProgrammes(const QString &streamId, qint64 at) const;
    // The channel's short guide as the provider sent it (empty when not fetched).
    [[nodiscard]] QList<EpgModel> shortGuideEntries(const QString &streamId) const;

    // The same for C++ (times in seconds since the epoch).
    [[nodiscard]] GuideNowNext nowAndNextAt(const QString &streamId, qint64 at) const;
    [[nodiscard]] QList<GuideProgramme> programmesBetween(const QString &streamId, qint64 from, qint64 to) const;
    // The guide itself, for a grid model that reads entries without copies.
    [[nodiscard]] std::shared_ptr<const Guide> guide() const { return m_guide; }

    [[nodiscard]] QString cachePath() const;
    // Whether the guide shown was read whole (false for what came before a break).
    [[nodiscard]] bool complete() const { return m_guide && m_guideComplete; }
    // Tests shorten the wait before a broken guide is fetched again.
    void setPartialRetryInterval(std::chrono::milliseconds interval);
    // Identifies the account a guide belongs to (never the password).
    [[nodiscard]] static quint64 accountKeyOf(const QString &server, const QString &user);

Q_SIGNALS:
    void stateChanged();
    void progressChanged();
    // Another guide is shown (after the cache was read or a download).
    void guideChanged();
    void shortGuideChanged(const QString &streamId);
    void revisionChanged();

private:
    QCoro::Task<> download();
    QCoro::Task<> loadCache();
    QCoro::Task<> fetchShortGuide(QString streamId);
    void setState(State state, bool updating);
    void show(std::shared_ptr<const Guide> guide);
    void pollProgress();
    void bumpRevision();
    [[nodiscard]] int fullChannelOf(const QString &streamId) const;
    void scheduleMinute();

    IpTvApi *m_api;
    QString m_cacheDirectory;
    std::shared_ptr<const Guide> m_guide;
    struct ShortGuide
    {
        QList<GuideProgramme> programmes; // by start, those with readable times
        QList<EpgModel> entries;          // as the provider sent them
        qint64 fetchedAt{0};              // 0: on its way
    };
    QHash<QString, ShortGuide> m_short; // stream id → its short guide
    State m_state{GuideNone};
    bool m_updating{false};
    bool m_started{false};
    quint64 m_accountKey{0}; // the account whose guide is shown or loading (0: none read)
    quint64 m_generation{0}; // clear() makes every running load's result stale
    // The same, for the worker that saves the cache after a download.
    std::shared_ptr<std::atomic<quint64>> m_sharedGeneration{std::make_shared<std::atomic<quint64>>(0)};
    qint64 m_received{0};
    qint64 m_total{-1};
    QTimer *m_progressTimer{nullptr};
    QTimer *m_minuteTimer{nullptr};
    QTimer *m_partialRetry{nullptr};
    std::chrono::milliseconds m_partialRetryInterval{kPartialRetry};
    bool m_guideComplete{false};
    int m_revision{0};
    // The running download's counters, written on the network thread.
    std::shared_ptr<std::atomic<qint64>> m_receivedNow;
    std::shared_ptr<std::atomic<qint64>> m_totalNow;
};

} // namespace orvane
