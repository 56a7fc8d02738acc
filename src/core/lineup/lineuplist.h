#pragma once

#include "core/lineup/lineuprules.h"
#include "core/state/cataloguelistmodel.h"

#include <memory>
#include <vector>

namespace orvane {

// The rows of a published list as a list of their own, names indexed. The
// list itself comes back when every row stays in place: a lineup that
// changes nothing costs no copy.
template <typename T>
std::shared_ptr<const CatalogueList<T>> pickRows(const std::shared_ptr<const CatalogueList<T>> &list,
                                                 const std::vector<int> &rows)
{
    if (!list)
        return list;
    bool same = rows.size() == size_t(list->records.size());
    for (size_t i = 0; same && i < rows.size(); ++i)
        same = rows[i] == int(i);
    if (same)
        return list;
    QList<T> picked;
    picked.reserve(qsizetype(rows.size()));
    for (int row : rows)
        picked.append(list->records.at(row));
    return makeCatalogueList(std::move(picked));
}

// A content list as the lineup shows it in the given scope.
template <typename T>
std::shared_ptr<const CatalogueList<T>> lineupList(const LineupRules &rules, TypeCategory::Value kind,
                                                   const std::shared_ptr<const CatalogueList<T>> &list,
                                                   LineupScope scope, bool unlocked)
{
    if (!list)
        return list;
    return pickRows(list, lineupContentRows(rules, kind, list->records, scope, unlocked));
}

inline std::shared_ptr<const CatalogueList<CategoryModel>>
lineupList(const LineupRules &rules, TypeCategory::Value kind,
           const std::shared_ptr<const CatalogueList<CategoryModel>> &list)
{
    if (!list)
        return list;
    return pickRows(list, lineupCategoryRows(rules, kind, list->records));
}

} // namespace orvane
