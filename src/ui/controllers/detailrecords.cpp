/*
 * Fetches the whole record behind a shown row of a catalogue list. A null list, a list of another
 * record type or a row out of range gives a default-built record.
 */
#include "ui/controllers/detailrecords.h"

#include "core/state/cataloguelistmodel.h"

namespace orvane {

namespace {
template <typename T>
T recordAt(CatalogueListModel *list, int row)
{
    const auto *typed = dynamic_cast<const RecordListModel<T> *>(list);
    if (!typed)
        return T();
    // records() is indexed by source row, so the shown row is mapped first.
    const int index = typed->sourceRow(row);
    return index >= 0 && index < typed->records().size() ? typed->records().at(index) : T();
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

} // namespace orvane
