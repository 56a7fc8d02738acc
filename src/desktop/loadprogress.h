// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

namespace orvane {

// How much of the answers under way has arrived, for a loading view: read
// from the HTTP client four times a second while the view runs, never
// pushed by the network thread, so a long download wakes the interface no
// more than that.
class LoadProgress : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool running READ running WRITE setRunning NOTIFY runningChanged)
    // Bytes so far and the announced size (0 when unknown).
    Q_PROPERTY(double received READ received NOTIFY changed)
    Q_PROPERTY(double total READ total NOTIFY changed)
    // A size was announced: the bar can show how far along it is.
    Q_PROPERTY(bool sizeKnown READ sizeKnown NOTIFY changed)
    // 0 to 1 when the size is known.
    Q_PROPERTY(double fraction READ fraction NOTIFY changed)
    // "23 of 61 MB", "23 MB" when the size is unknown, "" before the first byte.
    Q_PROPERTY(QString text READ text NOTIFY changed)
    Q_PROPERTY(int intervalMs READ intervalMs WRITE setIntervalMs NOTIFY intervalChanged)

public:
    explicit LoadProgress(QObject *parent = nullptr);

    [[nodiscard]] bool running() const { return m_timer.isActive(); }
    void setRunning(bool running);
    [[nodiscard]] double received() const { return double(m_received); }
    [[nodiscard]] double total() const { return double(m_total); }
    [[nodiscard]] bool sizeKnown() const { return m_total > 0; }
    [[nodiscard]] double fraction() const;
    [[nodiscard]] QString text() const { return m_text; }
    [[nodiscard]] int intervalMs() const { return m_timer.interval(); }
    void setIntervalMs(int ms);

    // The text for a number of bytes of a total (0: unknown).
    [[nodiscard]] static QString describe(qint64 received, qint64 total);

    // Reads the client now (the timer does this while running).
    void sample();

Q_SIGNALS:
    void runningChanged();
    void changed();
    void intervalChanged();

private:
    QTimer m_timer;
    qint64 m_received{0};
    qint64 m_total{0};
    QString m_text;
};

} // namespace orvane
