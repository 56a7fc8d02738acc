import QtQuick
import Orvane.Shell
import Orvane.Live

// The viewer's lineup on the live channels screen: a channel's options (the
// Menu key, or Enter held) and the PIN before a locked channel plays.
Item {
    id: lineup
    objectName: "channelLineup"
    required property LiveChannelsController controller

    readonly property int revision: LineupStore.revision
    property int _position: -1
    property var _channel: ({})
    property var _afterPin: null

    function locked(streamId, categoryId, isAdult) {
        return lineup.revision >= 0 && LineupStore.channelLocked(TypeCategory.Live, streamId, categoryId, isAdult)
    }

    function lockedAt(position) {
        if (lineup.revision < 0)
            return false
        const channel = lineup.controller.channelAt(position)
        return !!channel && channel.streamId !== undefined
            && LineupStore.channelLocked(TypeCategory.Live, channel.streamId, channel.categoryId, channel.isAdult)
    }

    // Plays the channel at position, after the PIN when it is locked.
    function activate(position) {
        const channel = lineup.controller.channelAt(position)
        if (!!channel && channel.streamId !== undefined
                && LineupStore.channelNeedsPin(TypeCategory.Live, channel.streamId, channel.categoryId, channel.isAdult)) {
            lineup._afterPin = function() { lineup.controller.activate(position) }
            pin.openAs("unlock")
            return
        }
        lineup.controller.activate(position)
    }

    // Asks the PIN, then does what was asked (a number that reached a
    // locked channel).
    function afterPin(action) {
        lineup._afterPin = action
        pin.openAs("unlock")
    }

    function options(position) {
        const channel = lineup.controller.channelAt(position)
        if (!channel || channel.streamId === undefined)
            return
        lineup._position = position
        lineup._channel = channel
        const isLocked = LineupStore.channelLocked(TypeCategory.Live, channel.streamId, channel.categoryId,
                                                   channel.isAdult)
        dialog.openFor(channel.name, [
            { key: "hide", label: qsTr("Hide Channel") },
            { key: "lock", label: isLocked ? qsTr("Unlock Channel") : qsTr("Lock Channel") },
            { key: "favourite", label: channel.favorite ? qsTr("Remove From Favourites") : qsTr("Add To Favourites") }
        ])
    }

    function _act(key) {
        const channel = lineup._channel
        if (key === "hide") {
            LineupStore.hideChannel(TypeCategory.Live, channel.streamId, channel.name)
        } else if (key === "lock") {
            const lockIt = !LineupStore.channelLocked(TypeCategory.Live, channel.streamId, channel.categoryId,
                                                      channel.isAdult)
            if (!lockIt && LineupStore.channelNeedsPin(TypeCategory.Live, channel.streamId, channel.categoryId,
                                                       channel.isAdult)) {
                lineup._afterPin = function() {
                    LineupStore.setChannelLocked(TypeCategory.Live, channel.streamId, channel.name, false)
                }
                pin.openAs("unlock")
                return
            }
            LineupStore.setChannelLocked(TypeCategory.Live, channel.streamId, channel.name, lockIt)
        } else if (key === "favourite") {
            lineup.controller.setFavoriteAt(lineup._position, !channel.favorite)
        }
    }

    LineupOptionsDialog {
        id: dialog
        onChosen: (key) => lineup._act(key)
    }
    PinDialog {
        id: pin
        onAccepted: {
            const next = lineup._afterPin
            lineup._afterPin = null
            if (next)
                next()
        }
    }
}
