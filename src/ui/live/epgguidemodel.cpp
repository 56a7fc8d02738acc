/*
 * Turns one channel's guide into the flat list of rows a QML panel draws. A changed input or a
 * signal from the holder leads to refresh, which picks the full or the short guide, converts each
 * programme to an Entry and works out the status. show then swaps rows and status within one model
 * reset. Separately, each input change restarts a timer, and only when it runs out is the channel
 * reported to the holder.
 */
#include "epgguidemodel.h"

#include "guidechannelrow.h"

#include "core/api/iptvapi.h"
#include "core/util/dateformat.h"

namespace orvane {

EpgGuideModel::Entry EpgGuideModel::entryFor(const EpgModel &model)
{
    Entry entry{decodeGuideText(model.title), decodeGuideText(model.description), getTimeFromDate(model.start),
                getTimeFromDate(model.end), checkEpgTimeIsNow(model.start, model.end)};
    // toLongLong gives 0 for empty or non-numeric text, the same value as an entry without times.
    entry.startSecs = model.startTimestamp.toLongLong();
    entry.stopSecs = model.stopTimestamp.toLongLong();
    return entry;
}

EpgGuideModel::Entry EpgGuideModel::entryFor(const GuideProgramme &programme)
{
    // The moment is written out as local date text first, so both kinds of guide entry get their
    // clock text from the same helper.
    const auto clock = [](const QDateTime &at) {
        return getTimeFromDate(at.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    };
    Entry entry{programme.title, programme.description, clock(programme.start), clock(programme.stop),
                programme.isOnAt(currentDateTime().toSecsSinceEpoch())};
    entry.startSecs = programme.start.toSecsSinceEpoch();
    entry.stopSecs = programme.stop.toSecsSinceEpoch();
    return entry;
}

EpgGuideModel::EpgGuideModel(QObject *parent) : QAbstractListModel(parent)
{
    m_settle.setSingleShot(true);
    m_settle.setInterval(GuideChannelRow::kSettleMs);
    // Guide and id are checked when the timer fires, because either can have gone since it was
    // started.
    connect(&m_settle, &QTimer::timeout, this, [this] {
        if (m_guide && m_hasStream && !m_streamId.isEmpty())
            m_guide->rowsSettled({m_streamId});
    });
}

void EpgGuideModel::setGuide(GuideBloc *guide)
{
    if (guide == m_guide)
        return;
    // Without this the previous holder would go on triggering refresh after the switch.
    disconnect(m_revision);
    disconnect(m_state);
    m_guide = guide;
    if (m_guide) {
        m_revision = connect(m_guide, &GuideBloc::revisionChanged, this, &EpgGuideModel::refresh);
        m_state = connect(m_guide, &GuideBloc::stateChanged, this, &EpgGuideModel::refresh);
    }
    inputChanged();
}

void EpgGuideModel::setStreamId(const QString &id)
{
    if (id == m_streamId)
        return;
    m_streamId = id;
    inputChanged();
}

void EpgGuideModel::setHasStream(bool has)
{
    if (has == m_hasStream)
        return;
    m_hasStream = has;
    inputChanged();
}

void EpgGuideModel::inputChanged()
{
    // The one notify signal of guide, streamId and hasStream. It goes out before refresh, so a
    // handler still sees the rows of the previous input.
    Q_EMIT streamIdChanged();
    // Starting a running timer restarts it, so paging quickly past five channels reports just the
    // last.
    m_settle.start();
    refresh();
}

void EpgGuideModel::refresh()
{
    if (!m_hasStream || !m_guide || m_streamId.isEmpty()) {
        show(None, {});
        return;
    }
    QList<Entry> entries;
    if (m_guide->coveredByFullGuide(m_streamId)) {
        for (const GuideProgramme &p : m_guide->panelProgrammes(m_streamId, currentDateTime().toSecsSinceEpoch()))
            entries.append(entryFor(p));
    } else {
        // The short guide as the provider sent it, in its order.
        for (const EpgModel &e : m_guide->shortGuideEntries(m_streamId))
            entries.append(entryFor(e));
    }
    // Rows win over a pending fetch: Loading appears only while there is nothing to list.
    const Status status = !entries.isEmpty() ? List : m_guide->pending(m_streamId) ? Loading : Empty;
    // The comparison includes the now flag, so a programme going on or off air still causes a
    // reset.
    if (status == m_status && entries == m_entries)
        return; // the minute turned and nothing the panel shows moved
    show(status, std::move(entries));
}

void EpgGuideModel::show(Status status, QList<Entry> entries)
{
    beginResetModel();
    m_entries = std::move(entries);
    m_status = status;
    endResetModel();
    // Also announces count, which is why it follows the swap of the rows.
    Q_EMIT statusChanged();
}

int EpgGuideModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant EpgGuideModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Entry &entry = m_entries.at(index.row());
    switch (role) {
    case TitleRole:
        return entry.title;
    case DescriptionRole:
        return entry.description;
    case StartTimeRole:
        return entry.startTime;
    case EndTimeRole:
        return entry.endTime;
    case NowRole:
        return entry.now;
    case StartSecsRole:
        // JavaScript numbers are doubles, which hold whole seconds exactly up to 2^53.
        return double(entry.startSecs);
    case StopSecsRole:
        return double(entry.stopSecs);
    default:
        return {};
    }
}

QHash<int, QByteArray> EpgGuideModel::roleNames() const
{
    return {{TitleRole, "title"},
            {DescriptionRole, "description"},
            {StartTimeRole, "startTime"},
            {EndTimeRole, "endTime"},
            {NowRole, "now"},
            {StartSecsRole, "startSecs"},
            {StopSecsRole, "stopSecs"}};
}

} // namespace orvane
