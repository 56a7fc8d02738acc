#pragma once

#include "ui/controllers/browsenameindex.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace orvane {

// What a browsing screen shows of a holder's list: the rows whose name contains
// the search query. Each screen owns one, so its query and rows stay its own
// while the holder's list is shared. The names are indexed in short slices
// between frames as soon as a list arrives, so the first keystroke finds them
// ready and a long list never stalls the interface.
class BrowseFilterModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QAbstractItemModel *sourceModel READ sourceModel WRITE setSourceModel NOTIFY sourceModelChanged)
    // The role holding the name that is shown and searched.
    Q_PROPERTY(QString filterRoleName READ filterRoleName WRITE setFilterRoleName NOTIFY filterRoleNameChanged)
    // The search text as typed; it is kept (and read back) lower-cased.
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(bool indexed READ isIndexed NOTIFY indexedChanged)
public:
    explicit BrowseFilterModel(QObject *parent = nullptr);

    [[nodiscard]] QAbstractItemModel *sourceModel() const { return m_source; }
    void setSourceModel(QAbstractItemModel *model);
    [[nodiscard]] QString filterRoleName() const { return m_roleName; }
    void setFilterRoleName(const QString &name);
    [[nodiscard]] QString query() const { return m_query; }
    void setQuery(const QString &text);
    [[nodiscard]] int count() const { return rowCount(); }
    [[nodiscard]] bool isIndexed() const { return m_indexedRows >= sourceRows(); }

    // The source row shown at row, or -1.
    Q_INVOKABLE int sourceRow(int row) const;
    // Every role of the shown row by name, for handing a whole record on.
    Q_INVOKABLE QVariantMap get(int row) const;

    // Finishes indexing now (a query needs every name).
    void finishIndex();

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void sourceModelChanged();
    void filterRoleNameChanged();
    void queryChanged();
    void countChanged();
    void indexedChanged();

private:
    [[nodiscard]] int sourceRows() const;
    void sourceReset();
    void indexSome(int rows);
    void indexSlice();
    void refilter();

    QPointer<QAbstractItemModel> m_source;
    QList<QMetaObject::Connection> m_connections;
    QString m_roleName{QStringLiteral("name")};
    int m_role{-1};
    QString m_query;
    BrowseNameIndex m_index;
    int m_indexedRows{0};
    // Shown source rows; unused (all rows, in order) while the query is empty.
    std::vector<int> m_rows;
    bool m_all{true};
    int m_count{0}; // last count announced
    QTimer m_indexTimer;
};

} // namespace orvane
