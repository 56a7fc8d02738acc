/*
 * Turns a row of a list or of the favourites into a typed value that QML can pass to a details
 * screen. Catalogue rows go through recordAt(), which finds out the model's kind at run time;
 * favourite rows are read straight from the holder's state.
 */
#include "ui/details/detailrecords.h"

#include "core/search/searchbloc.h"
#include "core/state/cataloguelistmodel.h"

namespace orvane {

namespace {
template <typename T>
T recordAt(CatalogueListModel *list, int row)
{
    // Search results name their records through the result rows.
    if (const auto *found = dynamic_cast<const SearchResultModel<T> *>(list)) {
        const T *record = found->record(row);
        return record ? *record : T();
    }
    // A null list, or a model of another record type, fails both casts and gives an empty record.
    const auto *typed = dynamic_cast<const RecordListModel<T> *>(list);
    if (!typed)
        return T();
    return row >= 0 && row < typed->records().size() ? typed->records().at(row) : T();
}
} // namespace

ChannelMovieValue DetailRecords::movieAt(CatalogueListModel *list, int row)
{
    return ChannelMovieValue(recordAt<ChannelMovie>(list, row));
}

ChannelSerieValue DetailRecords::serieAt(CatalogueListModel *list, int row)
{
    return ChannelSerieValue(recordAt<ChannelSerie>(list, row));
}

ChannelMovieValue DetailRecords::favoriteMovieAt(FavoritesCubit *favorites, int row)
{
    if (!favorites)
        return {};
    // The row counts in the stored list's own order; value() gives an empty record when it is out
    // of range.
    return ChannelMovieValue(favorites->state().movies.value(row));
}

ChannelSerieValue DetailRecords::favoriteSerieAt(FavoritesCubit *favorites, int row)
{
    if (!favorites)
        return {};
    return ChannelSerieValue(favorites->state().series.value(row));
}

} // namespace orvane
