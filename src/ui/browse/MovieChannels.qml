import QtQuick
import Orvane.Shell
import Orvane.Details
import Orvane.Browse

// The movies of one category.
BrowseChannelsPage {
    objectName: "MovieChannels"
    kind: TypeCategory.Movies
    hasList: ChannelsBloc.state === ChannelsBloc.ChannelsMovieSuccess
    model: ChannelsBloc.movieChannels
    idRole: "streamId"
    pictureRole: "streamIcon"
    appBar: Component { AppBarMovie {} }
    titleNoQuery: qsTr("Movies Collection")
    countSuffix: " Movies"
    emptyHeading: qsTr("No Movies Found")
    emptyLineNoQuery: qsTr("No Movies Available In This Category")
    errorHeading: qsTr("Failed To Load Movies")
    detailsScreen: Component { MovieContent {} }
    detailsIdArgument: "movieId"
    onChosen: (sourceRow) => openDetails(DetailRecords.movieAt(ChannelsBloc.movieChannels, sourceRow))
    detailsRecordArgument: "channelMovie"
}
