/*
 * Serves rows stored as name-to-value maps to QML views through numbered roles. A role number
 * leads to a position in m_roles, and the name found there is the key looked up in the row, so
 * setRows() must be given maps keyed by those same names.
 */
#include "core/state/librarylistmodel.h"


namespace orvane {

LibraryListModel::LibraryListModel(QByteArrayList roles, QObject *parent)
    : QAbstractListModel(parent)
    , m_roles(std::move(roles))
{
}

int LibraryListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant LibraryListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    // Reverses the numbering of roleNames(), which starts one above Qt::UserRole: Qt::UserRole + 3
    // gives field 2, while Qt::UserRole itself gives -1 and an empty value.
    const int field = role - Qt::UserRole - 1;
    if (field < 0 || field >= m_roles.size())
        return {};
    return m_rows.at(index.row()).value(QString::fromLatin1(m_roles.at(field)));
}

QHash<int, QByteArray> LibraryListModel::roleNames() const
{
    QHash<int, QByteArray> names;
    for (int i = 0; i < m_roles.size(); ++i)
        names.insert(Qt::UserRole + 1 + i, m_roles.at(i));
    return names;
}

QVariantMap LibraryListModel::get(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows.at(row) : QVariantMap{};
}

void LibraryListModel::setRows(QList<QVariantMap> rows)
{
    // Taken before the move replaces the old rows; the signal waits until the reset has ended, so
    // its handlers read the new count.
    const bool countChanges = rows.size() != m_rows.size();
    // Lists are short (a viewer's favourites or started titles) and change one
    // item at a time; a reset keeps views simple and is cheap at this size.
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
    if (countChanges)
        Q_EMIT countChanged();
}

int LibraryListModel::indexOf(const QString &role, const QVariant &value) const
{
    // Comparing as text lets the number 12 find a row holding "12". An empty text finds nothing.
    const QString wanted = value.toString();
    if (wanted.isEmpty())
        return -1;
    for (int row = 0; row < m_rows.size(); ++row) {
        const QVariant field = m_rows.at(row).value(role);
        if (field.isValid() && field.toString() == wanted)
            return row;
    }
    return -1;
}

} // namespace orvane
