import QtQuick
import QtQuick.Window

Window {
    id: root
    width: 1600
    height: 900
    visible: true
    title: "Orvane Player"
    color: "#1E182C"
}
