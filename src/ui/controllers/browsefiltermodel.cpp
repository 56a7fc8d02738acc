/*
 * Shows a source list filtered by name without copying its records: a shown row is a number into
 * the source, and data is read from there on demand. A new source, a change in it or another role
 * name goes through sourceReset, which empties the name index, restarts the slice timer if there
 * are rows, and ends in refilter. A new query goes straight to refilter and reuses the index. The
 * index takes one entry per source row, in source order, so a position it reports is a source row
 * number.
 */
#include "ui/controllers/browsefiltermodel.h"

#include "core/models/usermodel.h"

#include <QElapsedTimer>

namespace orvane {

namespace {
// Indexing works in slices this long, well inside a 60 Hz frame.
constexpr qint64 kSliceNs = 4'000'000;
} // namespace

BrowseFilterModel::BrowseFilterModel(QObject *parent)
    : QAbstractListModel(parent)
{
    // A zero interval fires again whenever the event loop comes round, so input and painting get
    // their turn between slices. The timer repeats until indexSlice or finishIndex stops it.
    m_indexTimer.setInterval(0);
    m_indexTimer.setSingleShot(false);
    connect(&m_indexTimer, &QTimer::timeout, this, &BrowseFilterModel::indexSlice);
}

void BrowseFilterModel::setSourceModel(QAbstractItemModel *model)
{
    if (m_source == model)
        return;
    // The old source may live on, shared with other screens, and would keep resetting this model
    // if its connections stayed.
    for (const auto &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_source = model;
    if (model) {
        // Any change of the held list is taken as a new list: holders publish
        // whole lists, and a fresh pass keeps the rules in one place.
        const auto reset = [this] { sourceReset(); };
        m_connections << connect(model, &QAbstractItemModel::modelReset, this, reset)
                      << connect(model, &QAbstractItemModel::rowsInserted, this, reset)
                      << connect(model, &QAbstractItemModel::rowsRemoved, this, reset)
                      << connect(model, &QAbstractItemModel::rowsMoved, this, reset)
                      << connect(model, &QAbstractItemModel::layoutChanged, this, reset)
                      << connect(model, &QAbstractItemModel::dataChanged, this, reset)
                      << connect(model, &QObject::destroyed, this, [this] { setSourceModel(nullptr); });
    }
    sourceReset();
    Q_EMIT sourceModelChanged();
}

void BrowseFilterModel::setFilterRoleName(const QString &name)
{
    if (m_roleName == name)
        return;
    m_roleName = name;
    // The index holds text read through the old role, so another role name means building it
    // again.
    sourceReset();
    Q_EMIT filterRoleNameChanged();
}

void BrowseFilterModel::setQuery(const QString &text)
{
    // Lower-casing comes before the comparison, so going from "news" to "News" neither filters
    // again nor signals. The index is lower-cased too, which lets it search case-sensitively.
    const QString lowered = text.toLower();
    if (lowered == m_query)
        return;
    m_query = lowered;
    Q_EMIT queryChanged();
    refilter();
}

int BrowseFilterModel::sourceRows() const
{
    return m_source ? m_source->rowCount() : 0;
}

void BrowseFilterModel::sourceReset()
{
    m_role = -1;
    if (m_source) {
        const auto roles = m_source->roleNames();
        // Role numbers belong to the source, so the name is resolved again on each reset. If no
        // role carries it, m_role stays -1 and indexSome enters empty names.
        for (auto it = roles.cbegin(); it != roles.cend(); ++it) {
            if (QString::fromUtf8(it.value()) == m_roleName) {
                m_role = it.key();
                break;
            }
        }
    }
    const bool wasIndexed = isIndexed();
    m_index.clear();
    m_indexedRows = 0;
    const int rows = sourceRows();
    // Room for 24 characters a name saves regrowth; 10,000 rows ask for 240,000. Longer names
    // still fit. The widening comes before the multiplication, so the product is not computed in
    // int.
    m_index.reserve(rows, qsizetype(rows) * 24);
    if (rows > 0)
        m_indexTimer.start();
    else
        m_indexTimer.stop();
    if (wasIndexed != isIndexed())
        Q_EMIT indexedChanged();
    refilter();
}

void BrowseFilterModel::indexSome(int rows)
{
    // The source's row count caps the batch: 4,500 rows in batches of 2,000 end at 2,000, 4,000
    // and 4,500.
    const int end = std::min(sourceRows(), m_indexedRows + rows);
    for (int row = m_indexedRows; row < end; ++row) {
        // A name that is missing, empty or "null" is searched as "": shown as
        // held, it never matches a search text.
        const QString name = m_role < 0 ? QString() : m_source->data(m_source->index(row, 0), m_role).toString();
        // An unusable name still takes its entry; leaving it out would shift the number of the
        // rows after it.
        m_index.append(isUsableText(name) ? name : QString());
    }
    m_indexedRows = std::max(m_indexedRows, end);
}

void BrowseFilterModel::indexSlice()
{
    QElapsedTimer clock;
    clock.start();
    // The clock is read only between batches of 2,000 rows, so a slice can run past its 4 ms by
    // the rest of one batch.
    while (!isIndexed() && clock.nsecsElapsed() < kSliceNs)
        indexSome(2000);
    if (isIndexed()) {
        m_indexTimer.stop();
        Q_EMIT indexedChanged();
    }
}

void BrowseFilterModel::finishIndex()
{
    if (isIndexed())
        return;
    indexSome(sourceRows() - m_indexedRows);
    m_indexTimer.stop();
    Q_EMIT indexedChanged();
}

void BrowseFilterModel::refilter()
{
    beginResetModel();
    if (m_query.isEmpty()) {
        m_all = true;
        m_rows.clear();
        m_rows.shrink_to_fit();
    } else {
        // Rows the slices have not reached yet are indexed here in one go, since a match over part
        // of the names would miss rows.
        finishIndex();
        m_all = false;
        m_rows = m_index.match(m_query);
    }
    endResetModel();
    // Compared with the last announced count, so a query that finds other rows but equally many
    // resets the model without countChanged.
    if (m_count != rowCount()) {
        m_count = rowCount();
        Q_EMIT countChanged();
    }
}

int BrowseFilterModel::sourceRow(int row) const
{
    if (row < 0 || row >= rowCount())
        return -1;
    // With m_rows holding 2, 5 and 9, row 1 gives 5, and row 3 has already been turned away with
    // -1.
    return m_all ? row : m_rows[size_t(row)];
}

QVariantMap BrowseFilterModel::get(int row) const
{
    QVariantMap out;
    const int source = sourceRow(row);
    if (source < 0 || !m_source)
        return out;
    const QModelIndex index = m_source->index(source, 0);
    const auto roles = m_source->roleNames();
    for (auto it = roles.cbegin(); it != roles.cend(); ++it)
        out.insert(QString::fromUtf8(it.value()), m_source->data(index, it.key()));
    return out;
}

int BrowseFilterModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return m_all ? sourceRows() : int(m_rows.size());
}

QVariant BrowseFilterModel::data(const QModelIndex &index, int role) const
{
    const int source = sourceRow(index.row());
    if (source < 0 || !m_source)
        return {};
    return m_source->data(m_source->index(source, 0), role);
}

QHash<int, QByteArray> BrowseFilterModel::roleNames() const
{
    return m_source ? m_source->roleNames() : QHash<int, QByteArray>{};
}

} // namespace orvane
