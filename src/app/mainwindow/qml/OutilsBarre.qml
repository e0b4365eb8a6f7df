import QtQuick
import QtQuick.Controls
import Wexmoor.Cartes

// The toolbar row at the start of the console's row: the tools capsule and the busy indicator.
// The keep-awake switch, the night-watch badge and the settings button join with their subsystems.
Row {
    id: barre
    required property QtObject app
    required property QtObject surface
    required property QtObject guide
    property bool dansLaConsole: false
    objectName: "outilsBarre"
    spacing: 10

    Rectangle {
        objectName: "capsuleOutils"
        visible: !barre.dansLaConsole
        width: contenu.implicitWidth + 16
        height: 34
        radius: 17
        color: Qt.rgba(PaletteCartes.cardFill.r, PaletteCartes.cardFill.g, PaletteCartes.cardFill.b, 0.85)
        border.color: PaletteCartes.stroke
        OutilsBarreContenu { id: contenu; anchors.centerIn: parent; surface: barre.surface; guide: barre.guide }
    }

    Rectangle {
        objectName: "indicateurOccupe"
        visible: barre.app.orchestratorBusy
        width: occupe.implicitWidth + 24
        height: 34
        radius: 17
        color: Qt.rgba(PaletteCartes.cardFill.r, PaletteCartes.cardFill.g, PaletteCartes.cardFill.b, 0.85)
        border.color: Qt.rgba(PaletteCartes.orchestrator.r, PaletteCartes.orchestrator.g, PaletteCartes.orchestrator.b, 0.4)
        Row {
            id: occupe
            anchors.centerIn: parent
            spacing: 7
            BusyIndicator { width: 14; height: 14; running: parent.visible; palette.dark: PaletteCartes.orchestrator }
            Text {
                text: barre.app.pulse.orchestratorStatus || ""
                font.pixelSize: 11
                font.weight: Font.Medium
                color: PaletteCartes.textDim
                maximumLineCount: 1
                elide: Text.ElideRight
            }
        }
    }
}
