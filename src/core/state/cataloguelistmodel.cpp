#include "core/state/cataloguelistmodel.h"
#include "core/models/usermodel.h"
#include "core/util/background.h"

#include "core/json/jsontext.h"

#include <QStringMatcher>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace orvane {

namespace {

QString usable(const QString &text)
{
    return isUsableText(text) ? text : QString();
}


template <typename T>
const char *const *keyTable()
{
    static const auto table = [] {
        static std::vector<QByteArray> storage;
        std::vector<const char *> names;
        for (const auto &key : T::Keys)
            storage.push_back(camelCaseKey(key));
        for (const auto &name : storage)
            names.push_back(name.constData());
        return names;
    }();
    return table.data();
}

} // namespace

QString searchName(const CategoryModel &record) { return record.categoryName(); }
QString searchName(const ChannelLive &record) { return usable(record.name()); }
QString searchName(const ChannelMovie &record) { return usable(record.name().value_or(QString())); }
QString searchName(const ChannelSerie &record) { return usable(record.name()); }

std::vector<int> filterCatalogue(const QString &names, const std::vector<quint32> &starts,
                                 const QString &query)
{
    std::vector<int> rows;
    if (query.isEmpty()) {
        rows.resize(starts.size());
        for (size_t i = 0; i < rows.size(); ++i)
            rows[i] = int(i);
        return rows;
    }
    // A name never holds '\0' (replaced when indexed), so a query with one
    // cannot match; without one, no match can span two names.
    if (query.contains(QChar(0)))
        return rows;
    const QStringMatcher matcher(query, Qt::CaseSensitive);
    qsizetype from = 0;
    while (true) {
        const qsizetype hit = matcher.indexIn(names, from);
        if (hit < 0)
            break;
        const auto next = std::upper_bound(starts.begin(), starts.end(), quint32(hit));
        const int row = int(next - starts.begin()) - 1;
        rows.push_back(row);
        if (next == starts.end())
            break;
        from = qsizetype(*next); // continue with the next name
    }
    return rows;
}

int CatalogueListModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return m_all ? totalCount() : int(m_rows.size());
}

int CatalogueListModel::sourceRow(int row) const
{
    if (row < 0 || row >= rowCount())
        return -1;
    return m_all ? row : m_rows[size_t(row)];
}

QVariant CatalogueListModel::data(const QModelIndex &index, int role) const
{
    const int source = sourceRow(index.row());
    const int field = role - Qt::UserRole - 1;
    if (source < 0 || field < 0 || field >= fieldCount())
        return {};
    return fieldValue(source, field);
}

QHash<int, QByteArray> CatalogueListModel::roleNames() const
{
    QHash<int, QByteArray> roles;
    const char *const *keys = keyNames();
    for (int i = 0; i < fieldCount(); ++i)
        roles.insert(Qt::UserRole + 1 + i, keys[i]);
    return roles;
}

QVariantMap CatalogueListModel::get(int row) const
{
    QVariantMap map;
    const int source = sourceRow(row);
    if (source < 0)
        return map;
    const char *const *keys = keyNames();
    for (int i = 0; i < fieldCount(); ++i)
        map.insert(QString::fromLatin1(keys[i]), fieldValue(source, i));
    return map;
}

void CatalogueListModel::setFilter(const QString &text)
{
    const QString lowered = text.toLower();
    if (lowered == m_filter)
        return;
    const int previous = rowCount();
    beginResetModel();
    m_filter = lowered;
    refilter();
    endResetModel();
    Q_EMIT filterChanged();
    if (previous != rowCount())
        Q_EMIT countChanged();
}

void CatalogueListModel::refilter()
{
    m_all = m_filter.isEmpty();
    m_rows = m_all ? std::vector<int>() : filterCatalogue(names(), starts(), m_filter);
}

void CatalogueListModel::endSwap(int)
{
    endResetModel();
    // Count readers follow every new list, also one of the same length.
    Q_EMIT countChanged();
}

template <typename T>
const char *const *RecordListModel<T>::keyNames() const
{
    return keyTable<T>();
}

template <typename T>
QVariant RecordListModel<T>::fieldValue(int sourceRow, int field) const
{
    const T &record = m_list->records.at(sourceRow);
    if constexpr (std::is_same_v<T, ChannelLive>) {
        if (field == ChannelLive::EpgChannelId)
            return record.epgChannelId().toVariant();
    }
    const auto value = record.value(field);
    return value ? QVariant(*value) : QVariant();
}

template <typename T>
void RecordListModel<T>::releaseOffThread(std::shared_ptr<const CatalogueList<T>> list)
{
    if (!list || list.use_count() > 1 || list->records.size() < 1000)
        return; // small lists (or ones still shared) go the ordinary way
    (void)QtConcurrent::run([list = std::move(list)]() mutable {
        lowerThisThreadPriority();
        list.reset();
    });
}

template class RecordListModel<CategoryModel>;
template class RecordListModel<ChannelLive>;
template class RecordListModel<ChannelMovie>;
template class RecordListModel<ChannelSerie>;

QByteArray camelCaseKey(std::string_view key)
{
    QByteArray out;
    bool upper = false;
    for (char c : key) {
        if (c == '_') {
            upper = true;
            continue;
        }
        out += upper ? char(std::toupper(static_cast<unsigned char>(c))) : c;
        upper = false;
    }
    return out;
}

} // namespace orvane
