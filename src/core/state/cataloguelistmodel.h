#pragma once

#include "core/models/category.h"
#include "core/models/channellive.h"
#include "core/models/channelmovie.h"
#include "core/models/channelserie.h"

#include <QAbstractListModel>
#include <QList>
#include <QString>

#include <memory>
#include <string_view>
#include <vector>

namespace orvane {

// A published catalogue list with the lower-cased search name of every record
// beside it, all in one text ("name\0name\0…") so a search is one fast scan
// of contiguous memory instead of 200k string comparisons.
template <typename T>
struct CatalogueList
{
    QList<T> records;
    QString names;               // lower-cased names, each followed by a '\0'
    std::vector<quint32> starts; // where each record's name begins in names
};

// The text a record is searched by (before lower-casing): the category name
// as held; for channels only a usable name ("" when missing, empty or "null").
QString searchName(const CategoryModel &record);
QString searchName(const ChannelLive &record);
QString searchName(const ChannelMovie &record);
QString searchName(const ChannelSerie &record);

// Builds the list with its search index. Pure; runs on a worker thread.
template <typename T>
std::shared_ptr<const CatalogueList<T>> makeCatalogueList(QList<T> records)
{
    auto list = std::make_shared<CatalogueList<T>>();
    list->starts.reserve(size_t(records.size()));
    for (const T &record : records) {
        list->starts.push_back(quint32(list->names.size()));
        QString name = searchName(record).toLower();
        name.replace(QChar(0), QChar::ReplacementCharacter);
        list->names += name;
        list->names += QChar(0);
    }
    list->names.squeeze();
    list->records = std::move(records);
    return list;
}

// Rows (in list order) whose search name contains query (already lower-cased)
// as one piece; every row for an empty query.
std::vector<int> filterCatalogue(const QString &names, const std::vector<quint32> &starts,
                                 const QString &query);

// A catalogue list as QML sees it: one row per record (after the filter), a
// role per field named like its JSON key in camel case ("stream_icon" →
// streamIcon), undefined for a field without value.
class CatalogueListModel : public QAbstractListModel
{
    Q_OBJECT
    // Rows shown (after the filter) and records held.
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(int totalCount READ totalCount NOTIFY countChanged)
    // The search text as stored: lower-cased. "" shows every record.
    Q_PROPERTY(QString filter READ filter WRITE setFilter NOTIFY filterChanged)
public:
    using QAbstractListModel::QAbstractListModel;

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] int count() const { return rowCount(); }
    [[nodiscard]] virtual int totalCount() const = 0;
    [[nodiscard]] QString filter() const { return m_filter; }
    // Lower-cases text (full Unicode mapping) and shows the matching records.
    void setFilter(const QString &text);

    // Position in the whole list of the record shown at row; -1 when out of range.
    Q_INVOKABLE int sourceRow(int row) const;
    // Every role of the record at row, by role name (for one-off reads from QML).
    Q_INVOKABLE QVariantMap get(int row) const;

Q_SIGNALS:
    void countChanged();
    void filterChanged();

protected:
    [[nodiscard]] virtual int fieldCount() const = 0;
    [[nodiscard]] virtual const char *const *keyNames() const = 0;
    [[nodiscard]] virtual QVariant fieldValue(int sourceRow, int field) const = 0;
    [[nodiscard]] virtual const QString &names() const = 0;
    [[nodiscard]] virtual const std::vector<quint32> &starts() const = 0;
    // Applies the current filter to the held list (after a new list or filter).
    void refilter();
    // Called by the derived class around a list swap.
    void beginSwap() { beginResetModel(); }
    void endSwap(int previousCount);

private:
    QString m_filter;
    std::vector<int> m_rows; // shown rows → records; unused while m_all
    bool m_all{true};
};

template <typename T>
class RecordListModel : public CatalogueListModel
{
public:
    using CatalogueListModel::CatalogueListModel;
    ~RecordListModel() override { releaseOffThread(std::move(m_list)); }

    [[nodiscard]] int totalCount() const override { return int(m_list ? m_list->records.size() : 0); }
    [[nodiscard]] const QList<T> &records() const
    {
        static const QList<T> empty;
        return m_list ? m_list->records : empty;
    }
    [[nodiscard]] std::shared_ptr<const CatalogueList<T>> list() const { return m_list; }

    // Shows a new list (UI thread). The previous one is freed on a worker:
    // releasing 200k records takes longer than a frame.
    void setList(std::shared_ptr<const CatalogueList<T>> list)
    {
        const int previous = totalCount();
        beginSwap();
        std::swap(m_list, list);
        refilter();
        endSwap(previous);
        releaseOffThread(std::move(list));
    }

protected:
    [[nodiscard]] int fieldCount() const override { return T::FieldCount; }
    [[nodiscard]] const char *const *keyNames() const override;
    [[nodiscard]] QVariant fieldValue(int sourceRow, int field) const override;
    [[nodiscard]] const QString &names() const override
    {
        static const QString empty;
        return m_list ? m_list->names : empty;
    }
    [[nodiscard]] const std::vector<quint32> &starts() const override
    {
        static const std::vector<quint32> empty;
        return m_list ? m_list->starts : empty;
    }

private:
    static void releaseOffThread(std::shared_ptr<const CatalogueList<T>> list);
    std::shared_ptr<const CatalogueList<T>> m_list;
};

using CategoryListModel = RecordListModel<CategoryModel>;
using ChannelLiveListModel = RecordListModel<ChannelLive>;
using ChannelMovieListModel = RecordListModel<ChannelMovie>;
using ChannelSerieListModel = RecordListModel<ChannelSerie>;

extern template class RecordListModel<CategoryModel>;
extern template class RecordListModel<ChannelLive>;
extern template class RecordListModel<ChannelMovie>;
extern template class RecordListModel<ChannelSerie>;

// A JSON key as a role name: "stream_icon" becomes "streamIcon". Every list
// model names its roles this way, so one tile binds to any of them.
[[nodiscard]] QByteArray camelCaseKey(std::string_view key);

} // namespace orvane
