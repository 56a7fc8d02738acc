pragma Singleton
import QtQuick

// The full-screen player's waits in one place, so that tests can shorten them.
QtObject {
    // Longest wait for the first picture.
    property int pictureTimeoutMs: 12000
    // The overlay hides at this period while playback runs.
    property int hideIntervalMs: 5000
}
