#pragma once

#include "core/state/authbloc.h"
#include "core/state/catybloc.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

namespace orvane {

// The settings screen's actions: "Refresh All Data", which reloads the
// catalogue and follows a provider that the directory reports at a new
// address, and signing out. A move is tried only after the new address has
// answered a login check; the switch itself is a sign-in through the
// authentication holder, which stores nothing unless it succeeds, so the
// account is either the old one or the new one, never a mix.
class SettingsController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(orvane::AuthBloc *authBloc READ authBloc WRITE setAuthBloc NOTIFY holdersChanged)
    Q_PROPERTY(orvane::LiveCatyBloc *liveCategories READ liveCategories WRITE setLiveCategories NOTIFY holdersChanged)
    Q_PROPERTY(orvane::MovieCatyBloc *movieCategories READ movieCategories WRITE setMovieCategories NOTIFY holdersChanged)
    Q_PROPERTY(orvane::SeriesCatyBloc *seriesCategories READ seriesCategories WRITE setSeriesCategories NOTIFY holdersChanged)
    // A refresh that may end in a new sign-in is under way.
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY refreshingChanged)
    // The pause between the reloads and the success notification (1 s).
    Q_PROPERTY(int reloadPauseMs READ reloadPauseMs WRITE setReloadPauseMs NOTIFY timingsChanged)
    // How long the new address has to answer the login check (10 s).
    Q_PROPERTY(int domainTestLimitMs READ domainTestLimitMs WRITE setDomainTestLimitMs NOTIFY timingsChanged)

public:
    // What a refresh ended with; the screen words it and picks the notice's kind.
    enum Outcome { ContentRefreshed, AllUpdated, NewServerNotResponding, UpdateFailed };
    Q_ENUM(Outcome)

    explicit SettingsController(QObject *parent = nullptr);
    ~SettingsController() override;

    [[nodiscard]] AuthBloc *authBloc() const { return m_auth; }
    void setAuthBloc(AuthBloc *bloc);
    [[nodiscard]] LiveCatyBloc *liveCategories() const { return m_live; }
    void setLiveCategories(LiveCatyBloc *bloc);
    [[nodiscard]] MovieCatyBloc *movieCategories() const { return m_movies; }
    void setMovieCategories(MovieCatyBloc *bloc);
    [[nodiscard]] SeriesCatyBloc *seriesCategories() const { return m_series; }
    void setSeriesCategories(SeriesCatyBloc *bloc);

    [[nodiscard]] bool refreshing() const { return m_refreshing; }
    [[nodiscard]] int reloadPauseMs() const { return m_reloadPauseMs; }
    void setReloadPauseMs(int ms);
    [[nodiscard]] int domainTestLimitMs() const { return m_domainTestLimitMs; }
    void setDomainTestLimitMs(int ms);

    // Nothing happens unless signed in, nor while an earlier refresh is still
    // running (a second press must not start a second switch).
    Q_INVOKABLE void refreshData();
    // Removes the stored account; the screen then goes to the splash route.
    Q_INVOKABLE void logOut();

Q_SIGNALS:
    void holdersChanged();
    void refreshingChanged();
    void timingsChanged();
    // One step of the refresh the viewer is told about.
    void reported(orvane::SettingsController::Outcome outcome);
    // The refresh is over, whichever way it ended.
    void finished();

private:
    QCoro::Task<> run();
    QCoro::Task<bool> testDomainConnection(QString domain, QString username, QString password);
    QCoro::Task<> reloadAndReport(Outcome outcome);
    void switchTo(const QString &username, const QString &password, const QString &domain,
                  const QString &serverName);
    void onSwitchOutcome(bool signedIn);
    static void reloadCategories(LiveCatyBloc *live, MovieCatyBloc *movies, SeriesCatyBloc *series);
    void setRefreshing(bool refreshing);
    void end();

    QPointer<AuthBloc> m_auth;
    QPointer<LiveCatyBloc> m_live;
    QPointer<MovieCatyBloc> m_movies;
    QPointer<SeriesCatyBloc> m_series;
    bool m_refreshing{false};
    bool m_running{false};
    int m_reloadPauseMs{1000};
    int m_domainTestLimitMs{10000};
};

} // namespace orvane
