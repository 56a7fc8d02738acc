#pragma once

#include "core/models/listrecord.h"

namespace orvane {

// One category of live channels, movies or series.
class CategoryModel : public ListRecord<CategoryModel, 3>
{
public:
    enum Field { CategoryId, CategoryName, ParentId };
    static constexpr std::array<std::string_view, 3> Keys{"category_id", "category_name", "parent_id"};
    static constexpr std::array<json::Rule, 3> Rules{json::Rule::Plain, json::Rule::Plain, json::Rule::Plain};

    // The id sent as "category_id" to fetch the category's content.
    [[nodiscard]] QString categoryId() const { return plain(CategoryId); }
    [[nodiscard]] QString categoryName() const { return plain(CategoryName); }
    [[nodiscard]] QString parentId() const { return plain(ParentId); }
};

} // namespace orvane

Q_DECLARE_TYPEINFO(orvane::CategoryModel, Q_RELOCATABLE_TYPE);
