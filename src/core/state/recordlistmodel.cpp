/*
 * Serves rows stored as maps to QML views, with one role for each field name and a last one that
 * returns the entire map. data() and roleNames() must agree on this numbering, which starts at
 * Qt::UserRole itself.
 */
#include "core/state/recordlistmodel.h"

namespace orvane {

RecordListModel::RecordListModel(QByteArrayList fields, QObject *parent)
    : QAbstractListModel(parent)
    , m_fields(std::move(fields))
{
}

int RecordListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant RecordListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const QVariantMap &row = m_rows.at(index.row());
    const int field = role - Qt::UserRole;
    // The position just past the last field is the "record" role: with three fields, Qt::UserRole
    // + 3 returns the whole row. It has to be tested before the range check below.
    if (field == m_fields.size())
        return row;
    if (field < 0 || field > m_fields.size())
        return {};
    return row.value(QString::fromLatin1(m_fields.at(field)));
}

QHash<int, QByteArray> RecordListModel::roleNames() const
{
    QHash<int, QByteArray> names;
    for (int i = 0; i < m_fields.size(); ++i)
        names.insert(Qt::UserRole + i, m_fields.at(i));
    names.insert(Qt::UserRole + int(m_fields.size()), QByteArrayLiteral("record"));
    return names;
}

QVariantMap RecordListModel::get(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows.at(row) : QVariantMap{};
}

void RecordListModel::setRows(QList<QVariantMap> rows)
{
    // Both sizes are needed before the move; countChanged follows the reset so that listeners see
    // the new rows.
    const bool countChanges = rows.size() != m_rows.size();
    // Lists are short (a viewer's favourites or started titles) and change one
    // item at a time; a reset keeps views simple and is cheap at this size.
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
    if (countChanges)
        Q_EMIT countChanged();
}

} // namespace orvane
