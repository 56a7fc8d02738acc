#pragma once

#include "core/state/cataloguelistmodel.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace orvane {

// What a browsing screen shows of a holder's list: the rows whose search name
// contains the query. Each screen owns one, so its query and rows stay its own
// while the holder's list is shared. The names were indexed on the worker that
// decoded the list: a keystroke, or a new list under a query, is one scan.
class BrowseFilterModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(orvane::CatalogueListModel *sourceModel READ sourceModel WRITE setSourceModel NOTIFY sourceModelChanged)
    // The search text as typed; it is kept (and read back) lower-cased.
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    explicit BrowseFilterModel(QObject *parent = nullptr);

    [[nodiscard]] CatalogueListModel *sourceModel() const { return m_source; }
    void setSourceModel(CatalogueListModel *model);
    [[nodiscard]] QString query() const { return m_query; }
    void setQuery(const QString &text);
    [[nodiscard]] int count() const { return rowCount(); }

    // The source row shown at row, or -1.
    Q_INVOKABLE int sourceRow(int row) const;
    // Where the source row is shown, or -1 when the query hides it.
    [[nodiscard]] int positionOf(int sourceRow) const;
    // Every role of the shown row by name, for handing a whole record on.
    Q_INVOKABLE QVariantMap get(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void sourceModelChanged();
    void queryChanged();
    void countChanged();

private:
    [[nodiscard]] int sourceRows() const;
    // Follows model from now on (none: an empty list), in one reset.
    void attach(CatalogueListModel *model);
    // Recomputes the rows inside a reset that the caller has begun.
    void match();
    void announceCount();

    QPointer<CatalogueListModel> m_source;
    QList<QMetaObject::Connection> m_connections;
    QString m_query;
    // Shown source rows; unused (all rows, in order) while the query is empty.
    std::vector<int> m_rows;
    bool m_all{true};
    int m_count{0}; // last count announced
};

} // namespace orvane
