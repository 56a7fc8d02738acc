#pragma once

#include <QAbstractListModel>
#include <QByteArrayList>
#include <QVariantMap>

namespace orvane {

// A short list of records for QML views: one role per field name (the
// record's JSON keys), plus "record" with the whole row for handing an item
// back to a state holder. Holders replace the rows on every new state.
class RecordListModel : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    explicit RecordListModel(QByteArrayList fields, QObject *parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] int count() const { return int(m_rows.size()); }
    // The whole row; empty when row is out of range.
    Q_INVOKABLE QVariantMap get(int row) const;

    void setRows(QList<QVariantMap> rows);

Q_SIGNALS:
    void countChanged();

private:
    QByteArrayList m_fields;
    QList<QVariantMap> m_rows;
};

} // namespace orvane
