/*
 * Keeps the guide values of one channel row in step with the holder. Each setter stores its input,
 * emits inputChanged and calls read, which works out all values afresh and then emits changed
 * once. The holder's revisionChanged leads to read as well.
 */
#include "guidechannelrow.h"

namespace orvane {

GuideChannelRow::GuideChannelRow(QObject *parent)
    : QObject(parent)
{
    m_settle.setSingleShot(true);
    m_settle.setInterval(kSettleMs);
    connect(&m_settle, &QTimer::timeout, this, [this] {
        if (m_guide && !m_streamId.isEmpty())
            m_guide->rowsSettled({m_streamId});
    });
}

void GuideChannelRow::setGuide(GuideBloc *guide)
{
    if (guide == m_guide)
        return;
    disconnect(m_revision);
    m_guide = guide;
    if (m_guide)
        m_revision = connect(m_guide, &GuideBloc::revisionChanged, this, &GuideChannelRow::read);
    Q_EMIT inputChanged();
    // Restarts a running timer, so a row that is quickly given another channel reports only the
    // one it stays on.
    m_settle.start();
    read();
}

void GuideChannelRow::setStreamId(const QString &id)
{
    if (id == m_streamId)
        return;
    m_streamId = id;
    Q_EMIT inputChanged();
    m_settle.start();
    read();
}

void GuideChannelRow::setFrom(const QDateTime &from)
{
    if (from == m_from)
        return;
    m_from = from;
    Q_EMIT inputChanged();
    // The settle timer is left alone, since moving the window does not change the channel shown.
    read();
}

void GuideChannelRow::setTo(const QDateTime &to)
{
    if (to == m_to)
        return;
    m_to = to;
    Q_EMIT inputChanged();
    read();
}

void GuideChannelRow::read()
{
    if (!m_guide || m_streamId.isEmpty()) {
        // Cleared so that a row without a channel does not go on showing the previous one's
        // programmes.
        m_nowNext = {};
        m_progress = 0;
        m_programmes.clear();
        Q_EMIT changed();
        return;
    }
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    m_nowNext = m_guide->nowAndNextAt(m_streamId, now);
    m_progress = 0;
    if (m_nowNext.now.isValid()) {
        const qint64 start = m_nowNext.now.start.toSecsSinceEpoch();
        const qint64 span = m_nowNext.now.stop.toSecsSinceEpoch() - start;
        // 450 s into a half-hour programme gives 450 / 1800 = 0.25. A stop that is not after the
        // start gives 0 instead of a division by zero.
        m_progress = span > 0 ? std::clamp(double(now - start) / double(span), 0.0, 1.0) : 0.0;
    }
    m_programmes.clear();
    if (m_from.isValid() && m_to.isValid()) {
        for (const GuideProgramme &p :
             m_guide->programmesBetween(m_streamId, m_from.toSecsSinceEpoch(), m_to.toSecsSinceEpoch()))
            m_programmes.append(QVariant::fromValue(p));
    }
    Q_EMIT changed();
}

} // namespace orvane
