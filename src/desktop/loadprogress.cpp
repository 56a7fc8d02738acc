// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/loadprogress.h"

#include "core/api/httpclient.h"

#include <QLocale>

namespace orvane {

namespace {

// Polls the HTTP client's byte counters on a timer and turns them into a fraction and a short text
// for a view. The timer's own active state serves as the running flag. sample() alone writes the
// counters and the text, so one changed() covers them together.
constexpr double kMegabyte = 1000.0 * 1000.0;

// Whole megabytes from 10 on, one decimal below.
QString megabytes(qint64 bytes)
{
    const double mb = double(bytes) / kMegabyte;
    // The choice is made before rounding: 9.96 MB gives "10.0", while 10 MB gives "10".
    return QLocale::c().toString(mb, 'f', mb < 10 ? 1 : 0);
}

} // namespace

LoadProgress::LoadProgress(QObject *parent)
    : QObject(parent)
{
    m_timer.setInterval(250);
    // Coarse: the view changes a few times a second, never at the network's pace.
    m_timer.setTimerType(Qt::CoarseTimer);
    connect(&m_timer, &QTimer::timeout, this, &LoadProgress::sample);
}

void LoadProgress::setRunning(bool running)
{
    if (running == this->running())
        return;
    if (running) {
        // Read once right away, or the view would keep the previous numbers for a whole interval.
        sample();
        m_timer.start();
    } else {
        m_timer.stop();
    }
    Q_EMIT runningChanged();
}

void LoadProgress::setIntervalMs(int ms)
{
    if (ms > 0 && ms != m_timer.interval()) {
        m_timer.setInterval(ms);
        Q_EMIT intervalChanged();
    }
}

double LoadProgress::fraction() const
{
    return m_total > 0 ? qBound(0.0, double(m_received) / double(m_total), 1.0) : 0.0;
}

QString LoadProgress::describe(qint64 received, qint64 total)
{
    if (received <= 0)
        return {};
    if (total <= 0)
        return QStringLiteral("%1 MB").arg(megabytes(received));
    return QStringLiteral("%1 of %2 MB").arg(megabytes(std::min(received, total)), megabytes(total));
}

void LoadProgress::sample()
{
    const HttpClient::Progress now = HttpClient::progress();
    // An unknown size is stored as 0, which fraction() and describe() test for.
    const qint64 total = now.sizeKnown() ? now.total : 0;
    if (now.received == m_received && total == m_total)
        return;
    m_received = now.received;
    m_total = total;
    m_text = describe(m_received, m_total);
    Q_EMIT changed();
}

} // namespace orvane
