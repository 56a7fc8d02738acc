#include "epgguidemodel.h"

#include "core/api/iptvapi.h"
#include "core/util/dateformat.h"

#include <QPointer>

namespace orvane {

EpgGuideModel::Entry EpgGuideModel::entryFor(const EpgModel &model)
{
    Entry entry{decodeGuideText(model.title), decodeGuideText(model.description), getTimeFromDate(model.start),
                getTimeFromDate(model.end), checkEpgTimeIsNow(model.start, model.end)};
    entry.startSecs = model.startTimestamp.toLongLong();
    entry.stopSecs = model.stopTimestamp.toLongLong();
    return entry;
}

EpgGuideModel::EpgGuideModel(QObject *parent) : QAbstractListModel(parent) {}

void EpgGuideModel::setStreamId(const QString &id)
{
    if (id == m_streamId)
        return;
    m_streamId = id;
    Q_EMIT streamIdChanged();
}

void EpgGuideModel::setHasStream(bool has)
{
    if (has == m_hasStream)
        return;
    m_hasStream = has;
    Q_EMIT streamIdChanged();
    if (!has) {
        ++m_generation; // an answer still on its way is no longer wanted
        show(None, {});
    }
}

void EpgGuideModel::refresh()
{
    if (!m_hasStream) {
        show(None, {});
        return;
    }
    ++m_generation;
    ++m_requests;
    show(Loading, {});
    fetch(QPointer<EpgGuideModel>{this}, m_generation, m_streamId);
}

QCoro::Task<> EpgGuideModel::fetch(QPointer<EpgGuideModel> self, quint64 generation, QString streamId)
{
    const QList<EpgModel> guide = co_await IpTvApi::getEPGbyStreamId(streamId);
    if (!self || generation != self->m_generation)
        co_return;
    QList<Entry> entries;
    entries.reserve(guide.size());
    for (const EpgModel &model : guide)
        entries.append(entryFor(model));
    const Status status = entries.isEmpty() ? Empty : List;
    self->show(status, std::move(entries));
}

void EpgGuideModel::show(Status status, QList<Entry> entries)
{
    beginResetModel();
    m_entries = std::move(entries);
    m_status = status;
    endResetModel();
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
