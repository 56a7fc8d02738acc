import QtQuick
import Orvane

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
    detailsScreen: Qt.resolvedUrl("../details/SerieContent.qml")
    detailsIdArgument: "seriesId"
    recordAt: function(sourceRow) { return DetailRecords.serieAt(ChannelsBloc.seriesChannels, sourceRow) }
    detailsRecordArgument: "channelSerie"
}
