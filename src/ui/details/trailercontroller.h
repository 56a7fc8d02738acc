#pragma once

#include "player/mpvplayer.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace orvane {

class TrailerResolver;

// The trailer dialog's work: resolve the provider's trailer reference to a
// stream with picture and sound, open it on the dialog's own player, and on
// closing end everything at once (the resolver's child process included).
// Nothing happens after the dialog closed: a late result is dropped.
class TrailerController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(orvane::MpvPlayer *player READ player WRITE setPlayer NOTIFY playerChanged)
    Q_PROPERTY(QString reference READ reference WRITE setReference NOTIFY referenceChanged)
    Q_PROPERTY(bool loading READ isLoading NOTIFY stateChanged)
    // "" until resolving or opening failed.
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY stateChanged)
    Q_PROPERTY(bool closed READ isClosed NOTIFY stateChanged)
public:
    static inline const QString kFailed = QStringLiteral("Trailer Could Not Be Loaded.");

    explicit TrailerController(QObject *parent = nullptr);
    ~TrailerController() override;

    [[nodiscard]] MpvPlayer *player() const { return m_player; }
    void setPlayer(MpvPlayer *player);
    [[nodiscard]] QString reference() const { return m_reference; }
    void setReference(const QString &reference);
    [[nodiscard]] bool isLoading() const { return m_loading; }
    [[nodiscard]] QString errorMessage() const { return m_error; }
    [[nodiscard]] bool isClosed() const { return m_closed; }
    // The resolver's child process while it runs, else 0 (tests).
    [[nodiscard]] qint64 resolverProcessId() const;

    // Starts resolving and opening; later calls do nothing.
    Q_INVOKABLE void start();
    // Pauses a playing trailer, else asks it to play.
    Q_INVOKABLE void togglePlay();
    // Ends the resolver, stops and releases the player. Safe to call twice.
    Q_INVOKABLE void close();

Q_SIGNALS:
    void playerChanged();
    void referenceChanged();
    void stateChanged();

private:
    void open(const QString &url);
    void fail(const QString &reason);

    QPointer<MpvPlayer> m_player;
    QString m_reference;
    TrailerResolver *m_resolver{nullptr};
    bool m_started{false};
    bool m_loading{true};
    bool m_closed{false};
    QString m_error;
};

} // namespace orvane
