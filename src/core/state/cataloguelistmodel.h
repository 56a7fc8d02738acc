#pragma once

#include "core/models/category.h"
#include "core/models/channellive.h"
#include "core/models/channelmovie.h"
#include "core/models/channelserie.h"
#include "core/state/nameindex.h"

#include <QAbstractListModel>
#include <QList>
#include <QString>

#include <memory>
#include <string_view>

namespace orvane {

// A published catalogue list with the search name of every record indexed
// beside it. Built whole on a worker; the UI thread only swaps it in.
template <typename T>
struct CatalogueList
{
    QList<T> records;
    NameIndex names; // row i: the lower-cased searchName() of records[i]
};

// The text a record is searched by (before lower-casing): the category name
// as held; for channels only a usable name ("" when missing, empty or "null").
QString searchName(const CategoryModel &record);
QString searchName(const ChannelLive &record);
QString searchName(const ChannelMovie &record);
QString searchName(const ChannelSerie &record);

// Builds the list with its name index. Pure; runs on a worker thread.
template <typename T>
std::shared_ptr<const CatalogueList<T>> makeCatalogueList(QList<T> records)
{
    auto list = std::make_shared<CatalogueList<T>>();
    list->names.reserve(records.size(), records.size() * 24);
    for (const T &record : records)
        list->names.append(searchName(record));
    list->names.squeeze();
    list->records = std::move(records);
    return list;
}

// A catalogue list as QML sees it: one row per record, a role per field named
// like its JSON key in camel case ("stream_icon" → streamIcon), undefined for a
// field without value. Each screen filters it with its own query by searching
// the list's name index, so the list itself never changes for a search.
class CatalogueListModel : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    using QAbstractListModel::QAbstractListModel;

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] int count() const { return rowCount(); }
    // The search names of the rows, in row order.
    [[nodiscard]] virtual const NameIndex &nameIndex() const = 0;

Q_SIGNALS:
    void countChanged();

protected:
    [[nodiscard]] virtual int recordCount() const = 0;
    [[nodiscard]] virtual int fieldCount() const = 0;
    [[nodiscard]] virtual const char *const *keyNames() const = 0;
    [[nodiscard]] virtual QVariant fieldValue(int row, int field) const = 0;
    // Called by the derived class around a list swap.
    void beginSwap() { beginResetModel(); }
    void endSwap();
};

template <typename T>
class RecordListModel : public CatalogueListModel
{
public:
    using CatalogueListModel::CatalogueListModel;
    ~RecordListModel() override { releaseOffThread(std::move(m_list)); }

    [[nodiscard]] const NameIndex &nameIndex() const override
    {
        static const NameIndex empty;
        return m_list ? m_list->names : empty;
    }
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
        beginSwap();
        std::swap(m_list, list);
        endSwap();
        releaseOffThread(std::move(list));
    }

protected:
    [[nodiscard]] int recordCount() const override { return int(m_list ? m_list->records.size() : 0); }
    [[nodiscard]] int fieldCount() const override { return T::FieldCount; }
    [[nodiscard]] const char *const *keyNames() const override;
    [[nodiscard]] QVariant fieldValue(int row, int field) const override;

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
// The role names of a record type's keys (camelCaseKey of each), made once
// and kept for the program's life. For ChannelLive, ChannelMovie, ChannelSerie.
template <typename T>
[[nodiscard]] const char *const *roleKeyNames();

} // namespace orvane
