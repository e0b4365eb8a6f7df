import QtQuick
import Wexmoor.Cartes
import Wexmoor.Console

// Bouncing bars that follow the microphone level.
Row {
    id: onde
    property real level: 0
    property int bars: 5
    property bool zen: false
    readonly property bool mouvementReduit: OutilsCartes.reduit
    property real temps: 0
    objectName: "waveform"
    spacing: 3

    Timer {
        running: !onde.mouvementReduit && onde.visible
        repeat: true
        interval: 16
        onTriggered: onde.temps = OutilsCartes.secondes()
    }
    Repeater {
        model: onde.bars
        Rectangle {
            required property int index
            anchors.verticalCenter: parent.verticalCenter
            width: 3.5
            height: VoixConsole.hauteurBarre(onde.mouvementReduit ? 0.5 : VoixConsole.phaseBarre(onde.temps, index), onde.level)
            radius: width / 2
            color: onde.zen ? Qt.rgba(0, 0, 0, 0.45) : "white"
        }
    }
}
