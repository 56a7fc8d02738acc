/*
 * Presents catalogue lists to Qt views, one row per record and one role per record field. The base
 * class turns a role into a field number and leaves counting, naming and reading fields to
 * RecordListModel, which is instantiated here for four record types. A list is replaced whole
 * inside a model reset, and a large outgoing list is handed to a worker to be freed.
 */
#include "core/state/cataloguelistmodel.h"

#include "core/models/usermodel.h"
#include "core/util/background.h"

#include <QtConcurrent/QtConcurrentRun>

namespace orvane {

namespace {

QString usable(const QString &text)
{
    return isUsableText(text) ? text : QString();
}

} // namespace

QString searchName(const CategoryModel &record) { return record.categoryName(); }
QString searchName(const ChannelLive &record) { return usable(record.name()); }
QString searchName(const ChannelMovie &record) { return usable(record.name().value_or(QString())); }
QString searchName(const ChannelSerie &record) { return usable(record.name()); }

int CatalogueListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : recordCount();
}

QVariant CatalogueListModel::data(const QModelIndex &index, int role) const
{
    const int row = index.row();
    // Inverse of roleNames(): role Qt::UserRole + 1 is field 0. Built-in roles such as
    // Qt::DisplayRole give a negative field and end in the range check below.
    const int field = role - Qt::UserRole - 1;
    if (row < 0 || row >= recordCount() || field < 0 || field >= fieldCount())
        return {};
    return fieldValue(row, field);
}

QHash<int, QByteArray> CatalogueListModel::roleNames() const
{
    QHash<int, QByteArray> roles;
    const char *const *keys = keyNames();
    for (int i = 0; i < fieldCount(); ++i)
        roles.insert(Qt::UserRole + 1 + i, keys[i]);
    return roles;
}

void CatalogueListModel::endSwap()
{
    endResetModel();
    // Count readers follow every new list, also one of the same length.
    Q_EMIT countChanged();
}

template <typename T>
const char *const *roleKeyNames()
{
    static const auto table = [] {
        // Static because names holds only pointers into these byte arrays, and those must outlive
        // the lambda.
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
template const char *const *roleKeyNames<ChannelLive>();
template const char *const *roleKeyNames<ChannelMovie>();
template const char *const *roleKeyNames<ChannelSerie>();

template <typename T>
const char *const *RecordListModel<T>::keyNames() const
{
    return roleKeyNames<T>();
}

template <typename T>
QVariant RecordListModel<T>::fieldValue(int row, int field) const
{
    const T &record = m_list->records.at(row);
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
    // With another holder left, dropping this reference frees nothing, so a worker would gain
    // nothing.
    if (!list || list.use_count() > 1 || list->records.size() < 1000)
        return; // small lists (or ones still shared) go the ordinary way
    (void)QtConcurrent::run([list = std::move(list)]() mutable {
        lowerThisThreadPriority();
        // Frees the records here, after the priority was lowered, instead of whenever the task
        // object is destroyed.
        list.reset();
    });
}

template class RecordListModel<CategoryModel>;
template class RecordListModel<ChannelLive>;
template class RecordListModel<ChannelMovie>;
template class RecordListModel<ChannelSerie>;

// Drops each underscore and raises the character after it, so a double underscore counts as one, a
// trailing one vanishes and "_id" gives "Id".
QByteArray camelCaseKey(std::string_view key)
{
    QByteArray out;
    bool upper = false;
    for (char c : key) {
        if (c == '_') {
            upper = true;
            continue;
        }
        // std::toupper is undefined for negative values, which a plain char can hold, hence the
        // cast.
        out += upper ? char(std::toupper(static_cast<unsigned char>(c))) : c;
        upper = false;
    }
    return out;
}

} // namespace orvane
