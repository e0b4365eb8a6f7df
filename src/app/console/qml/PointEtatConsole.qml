import QtQuick
import Wexmoor.Cartes
import "qrc:/wexmoor/cards"

// The console's 7 pt state dot: faint at rest, the accent with focus or a listening status,
// the danger colour (pulsing) while the engine records.
Item {
    id: point
    property bool focus_: false
    property bool enregistre: false
    property bool ecoute: false
    readonly property bool mouvementReduit: OutilsCartes.reduit
    objectName: "pointEtatConsole"
    implicitWidth: 7
    implicitHeight: 7

    property real temps: 0
    Timer {
        running: point.enregistre && !point.mouvementReduit && point.visible
        repeat: true
        interval: 16
        onTriggered: point.temps = OutilsCartes.secondes()
    }

    Rectangle {
        id: pastille
        objectName: "pastilleConsole"
        anchors.fill: parent
        radius: width / 2
        // Focus and listening status ease in; recording switches at once.
        property color repos: (point.focus_ || point.ecoute) ? PaletteCartes.orchestrator
                              : Qt.rgba(PaletteCartes.textFaint.r, PaletteCartes.textFaint.g, PaletteCartes.textFaint.b, 0.6)
        Behavior on repos { ColorAnimation { duration: 200; easing.type: Easing.OutQuad } }
        color: point.enregistre ? PaletteCartes.danger : repos
        opacity: point.enregistre && !point.mouvementReduit
                 ? 0.4 + 0.6 * (0.5 + 0.5 * Math.sin(4 * point.temps)) : 1
    }
    // The glow while recording, a soft shadow of the dot's own colour.
    Ombre {
        objectName: "lueurPointConsole"
        z: -1
        sansCentre: true
        visible: point.enregistre
        couleur: Qt.rgba(PaletteCartes.danger.r, PaletteCartes.danger.g, PaletteCartes.danger.b, 0.7)
        flou: 4
        coins: 3.5
        opacity: pastille.opacity
    }
}
