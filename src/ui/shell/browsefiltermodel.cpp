/*
 * Maps the rows shown on a screen to rows of a shared source list, using m_all and m_rows. Both
 * attach(), which follows a source, and setQuery() recompute that mapping with match() between
 * beginResetModel() and endResetModel(), then call announceCount(). Reads run the other way:
 * data() and get() turn a shown row into a source row with sourceRow() and ask the source for the
 * values, so no record is stored here.
 */
#include "ui/shell/browsefiltermodel.h"

#include <algorithm>

namespace orvane {

BrowseFilterModel::BrowseFilterModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

void BrowseFilterModel::setSourceModel(CatalogueListModel *model)
{
    if (m_source != model)
        attach(model);
}

void BrowseFilterModel::attach(CatalogueListModel *model)
{
    // Without this the previous source would go on resetting this model.
    for (const auto &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    beginResetModel();
    m_source = model;
    if (model) {
        // Holders publish whole lists: a new list is a reset of the source,
        // and the rows follow it within the same reset.
        m_connections << connect(model, &QAbstractItemModel::modelAboutToBeReset, this,
                                 [this] { beginResetModel(); })
                      << connect(model, &QAbstractItemModel::modelReset, this,
                                 [this] {
                                     match();
                                     endResetModel();
                                     announceCount();
                                 })
                      << connect(model, &QObject::destroyed, this, [this] { attach(nullptr); });
    }
    match();
    endResetModel();
    Q_EMIT sourceModelChanged();
    announceCount();
}

void BrowseFilterModel::setQuery(const QString &text)
{
    const QString lowered = text.toLower();
    // Typing "NEWS" over "news" lowers to the same text, so nothing is reset or announced.
    if (lowered == m_query)
        return;
    m_query = lowered;
    Q_EMIT queryChanged();
    beginResetModel();
    match();
    endResetModel();
    announceCount();
}

int BrowseFilterModel::sourceRows() const
{
    return m_source ? m_source->rowCount() : 0;
}

void BrowseFilterModel::match()
{
    // A missing source also counts as "all rows": match() then never touches the null pointer, and
    // sourceRows() makes the list empty.
    m_all = m_query.isEmpty() || !m_source;
    m_rows = m_all ? std::vector<int>() : m_source->nameIndex().match(m_query);
}

void BrowseFilterModel::announceCount()
{
    // A reset that leaves the number of rows unchanged emits no countChanged.
    if (m_count != rowCount()) {
        m_count = rowCount();
        Q_EMIT countChanged();
    }
}

int BrowseFilterModel::sourceRow(int row) const
{
    if (row < 0 || row >= rowCount())
        return -1;
    return m_all ? row : m_rows[size_t(row)];
}

int BrowseFilterModel::positionOf(int sourceRow) const
{
    if (sourceRow < 0 || sourceRow >= sourceRows())
        return -1;
    if (m_all)
        return sourceRow;
    // The binary search needs m_rows in ascending order. With rows {2, 5, 9}, source row 5 gives
    // 1, while 6 lands on 9, which differs, so the answer is -1.
    const auto it = std::lower_bound(m_rows.begin(), m_rows.end(), sourceRow);
    return it != m_rows.end() && *it == sourceRow ? int(it - m_rows.begin()) : -1;
}

QVariantMap BrowseFilterModel::get(int row) const
{
    QVariantMap out;
    const int source = sourceRow(row);
    if (source < 0)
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
    if (source < 0)
        return {};
    return m_source->data(m_source->index(source, 0), role);
}

QHash<int, QByteArray> BrowseFilterModel::roleNames() const
{
    return m_source ? m_source->roleNames() : QHash<int, QByteArray>{};
}

} // namespace orvane
