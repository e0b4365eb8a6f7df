import QtQuick
import QtQuick.Controls
import Wexmoor.Cartes
import "qrc:/wexmoor/cards"

// The toolbar row at the start of the console's row: the tools capsule, the keep-awake switch,
// the night-watch badge and the busy indicator.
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
        id: maintien
        objectName: "boutonMaintienEveille"
        readonly property QtObject veille: barre.app.veilleWatch
        readonly property bool actif: veille && veille.maintienEveille
        width: ligneMaintien.implicitWidth + 24
        height: 34
        radius: 17
        color: Qt.rgba(PaletteCartes.cardFill.r, PaletteCartes.cardFill.g, PaletteCartes.cardFill.b, 0.85)
        border.color: actif ? Qt.rgba(PaletteCartes.ok.r, PaletteCartes.ok.g, PaletteCartes.ok.b, 0.6) : PaletteCartes.stroke
        Row {
            id: ligneMaintien
            anchors.centerIn: parent
            spacing: 6
            Symbole { nom: maintien.actif ? "bolt.fill" : "bolt"; taille: 11; color: maintien.actif ? PaletteCartes.ok : PaletteCartes.textDim }
            Text {
                text: maintien.veille ? maintien.veille.libelleMaintien : ""
                font.pixelSize: 11
                font.weight: Font.Medium
                color: PaletteCartes.textDim
            }
        }
        ZoneBouton {
            id: survolMaintien
            anchors.fill: parent
            hoverEnabled: true
            rayonAnneau: height / 2
            Accessible.name: maintien.veille ? maintien.veille.accessibleMaintien : ""
            onActionne: maintien.veille.basculerMaintienEveille()
        }
        ToolTip.visible: survolMaintien.containsMouse
        ToolTip.text: veille ? veille.aideMaintien : ""
    }

    Rectangle {
        id: badgeVeilleuse
        objectName: "badgeVeilleuse"
        readonly property QtObject veille: barre.app.veilleWatch
        visible: opacity > 0
        opacity: barre.app.veilleuse || barre.app.veilleStore.veilleuseForcee ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 200 } }
        width: ligneVeilleuse.implicitWidth + 24
        height: 34
        radius: 17
        color: Qt.rgba(PaletteCartes.cardFill.r, PaletteCartes.cardFill.g, PaletteCartes.cardFill.b, 0.85)
        border.color: PaletteCartes.stroke
        Row {
            id: ligneVeilleuse
            anchors.centerIn: parent
            spacing: 6
            Symbole { nom: "moon.fill"; taille: 11; color: PaletteCartes.orchestrator; opacity: 0.85 }
            Text {
                text: badgeVeilleuse.veille ? badgeVeilleuse.veille.libelleVeilleuse : ""
                font.pixelSize: 11
                font.weight: Font.Medium
                color: PaletteCartes.textDim
            }
        }
        ZoneBouton {
            id: survolVeilleuse
            anchors.fill: parent
            hoverEnabled: true
            rayonAnneau: height / 2
            Accessible.name: badgeVeilleuse.veille ? badgeVeilleuse.veille.accessibleVeilleuse : ""
            Accessible.description: badgeVeilleuse.veille ? badgeVeilleuse.veille.aideVeilleuse : ""
            onActionne: badgeVeilleuse.veille.toggleVeilleuse()
        }
        ToolTip.visible: survolVeilleuse.containsMouse
        ToolTip.text: veille ? veille.aideVeilleuse : ""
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
