/*
 * Setters for the start-up waits. They share one change signal, so a listener is told that some
 * wait changed, not which one. Setting the value already held emits nothing, so writing a value
 * back does not start another round of updates.
 */
#include "ui/account/starttimings.h"

namespace orvane {

void StartTimings::setSplashDelayMs(int ms)
{
    if (ms != m_splashDelayMs) {
        m_splashDelayMs = ms;
        Q_EMIT changed();
    }
}

void StartTimings::setFocusFirstMs(int ms)
{
    if (ms != m_focusFirstMs) {
        m_focusFirstMs = ms;
        Q_EMIT changed();
    }
}

void StartTimings::setFocusSecondMs(int ms)
{
    if (ms != m_focusSecondMs) {
        m_focusSecondMs = ms;
        Q_EMIT changed();
    }
}

void StartTimings::setStripPauseMs(int ms)
{
    if (ms != m_stripPauseMs) {
        m_stripPauseMs = ms;
        Q_EMIT changed();
    }
}

void StartTimings::setStripSweepMs(int ms)
{
    if (ms != m_stripSweepMs) {
        m_stripSweepMs = ms;
        Q_EMIT changed();
    }
}

} // namespace orvane
