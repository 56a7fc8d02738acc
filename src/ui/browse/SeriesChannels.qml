import QtQuick
import Orvane.Shell
import Orvane.Details
import Orvane.Browse

// The series of one category.
BrowseChannelsPage {
    objectName: "SeriesChannels"
    kind: TypeCategory.Series
    hasList: ChannelsBloc.state === ChannelsBloc.ChannelsSeriesSuccess
    model: ChannelsBloc.seriesChannels
    idRole: "seriesId"
    pictureRole: "cover"
    appBar: Component { AppBarSeries {} }
    titleNoQuery: qsTr("Series Collection")
    countSuffix: " Series"
    emptyHeading: qsTr("No Series Found")
    emptyLineNoQuery: qsTr("No Series Available In This Category")
    errorHeading: qsTr("Failed To Load Series")
    detailsScreen: Component { SerieContent {} }
    detailsIdArgument: "seriesId"
    onChosen: (sourceRow) => openDetails(DetailRecords.serieAt(ChannelsBloc.seriesChannels, sourceRow))
    detailsRecordArgument: "channelSerie"
}
