import QtQuick
import "qrc:/wexmoor/canvas"

// The console bar's outer column: pushed to the foot of the window, the stack of what waits
// for the user; the bar's own row (field, microphone, tools) comes below it with the console.
Item {
    id: barre
    property var attentes: []
    objectName: "voiceOverlay"

    Column {
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 16
        anchors.horizontalCenter: parent.horizontalCenter
        width: parent.width - 36
        spacing: 12
        PileAttenteLayer {
            anchors.horizontalCenter: parent.horizontalCenter
            width: implicitWidth
            height: implicitHeight
            attentes: barre.attentes
        }
    }
}
