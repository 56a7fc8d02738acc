import QtQuick
import Orvane

// The movies of one category.
BrowseChannelsPage {
    objectName: "MovieChannels"
    kind: 1
    listState: "MovieSuccess"
    modelProperty: "movieChannels"
    idRole: "streamId"
    pictureRole: "streamIcon"
    appBar: Component { AppBarMovie {} }
    titleNoQuery: "Movies Collection"
    countSuffix: " Movies"
    emptyHeading: "No Movies Found"
    emptyLineNoQuery: "No Movies Available In This Category"
    errorHeading: "Failed To Load Movies"
    detailsScreen: "MovieContent"
    detailsIdArgument: "movieId"
    recordAt: function(sourceRow) { return ChannelsBloc.movieChannel(sourceRow) }
    detailsRecordArgument: "channelMovie"
}
