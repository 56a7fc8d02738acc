import QtQuick
import Orvane

// The movies of one category.
BrowseChannelsPage {
    objectName: "MovieChannels"
    kind: TypeCategory.Movies
    hasList: ChannelsBloc.state === ChannelsBloc.ChannelsMovieSuccess
    model: ChannelsBloc.movieChannels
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
    detailsRecordArgument: "channelMovie"
}
