#pragma once

#include "core/guide/guideprogramme.h"
#include "core/guide/guidestore.h"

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
// Without a guide from the provider (no xmltv.php, an empty or non-XML answer,
// no channel with a guide id) the state is GuideNoGuide, and the interface
// asks requestShortGuide() for the channels it shows: their short guide
// (get_short_epg) then answers the same queries.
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
    // Without a provider guide: fetches the short guide of each channel not
    // fetched yet; shortGuideChanged(id) tells when one arrives.
    Q_INVOKABLE void requestShortGuide(const QStringList &streamIds);

    // Whether the channel has any programme (full guide or short guide).
    Q_INVOKABLE bool hasGuide(const QString &streamId) const;
    // The interface's queries. Without a provider guide, asking about a
    // channel fetches its short guide once (revision changes when it comes),
    // so a list asks only for the rows it draws.
    // The programme on at `at` and the one after it; `at` invalid: now.
    Q_INVOKABLE orvane::GuideNowNext nowAndNext(const QString &streamId, const QDateTime &at = {});
    // The programmes overlapping [from, to), by start, as GuideProgramme values.
    Q_INVOKABLE QVariantList programmes(const QString &streamId, const QDateTime &from, const QDateTime &to);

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
    void askShortGuideOf(const QString &streamId);
    void scheduleMinute();

    IpTvApi *m_api;
    QString m_cacheDirectory;
    std::shared_ptr<const Guide> m_guide;
    QHash<QString, QList<GuideProgramme>> m_short; // stream id → its short guide
    QSet<QString> m_shortAsked;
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
