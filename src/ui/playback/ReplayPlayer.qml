import QtQuick
import Orvane.Shell
import Orvane.Playback

// The full-screen player on a programme from a channel's archive: a past
// programme chosen in the guide, or the one on now from its beginning.
// Pushed with the request (a replayRequest); an invalid one plays nothing.
FullVideoScreen {
    property replayRequest request

    address: request.url
    title: request.title
    live: false
    startPosition: 0
    replay: true
    fromStart: request.fromStart
    programmeStart: request.start
    channelName: request.channelName
    programmeLength: request.durationSeconds
}
