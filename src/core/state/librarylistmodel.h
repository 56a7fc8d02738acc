#pragma once

#include <QAbstractListModel>
#include <QByteArrayList>
#include <QVariantMap>

namespace orvane {

// A short list of the personal library for QML views: one role per field, in
// camel case like the catalogue lists ("stream_icon" → streamIcon), so the
// same tiles show a favourite and a catalogue item; undefined for a field
// without value. Holders replace the rows on every new state of their list.
class LibraryListModel : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    explicit LibraryListModel(QByteArrayList roles, QObject *parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] int count() const { return int(m_rows.size()); }
    // Every role of the row by name (to hand an item to a screen or back to
    // its holder); empty when row is out of range.
    Q_INVOKABLE QVariantMap get(int row) const;
    // The first row whose `role` reads as the same text as `value` (ids come
    // as numbers or texts from providers), -1 for none: a screen finds the
    // item it opened again after the list was replaced.
    Q_INVOKABLE int indexOf(const QString &role, const QVariant &value) const;

    // Rows keyed by role name.
    void setRows(QList<QVariantMap> rows);

Q_SIGNALS:
    void countChanged();

private:
    QByteArrayList m_roles;
    QList<QVariantMap> m_rows;
};


} // namespace orvane
