import QtQuick
import QtQuick.Controls
import Wexmoor.Cartes
import "qrc:/wexmoor/cards"
import "qrc:/wexmoor/windows"

// One row of the aviary: an icon in a tinted circle, a name and a small second line, and a
// state dot; the whole row is the click target.
Item {
    id: rangee
    property string symbole: ""
    // The publisher's mark in the tint, in place of the symbol, for a tool that has one.
    property string marque: ""
    property color accent: PaletteCartes.orchestrator
    property string nom: ""
    property string ligne: ""
    property string hote: ""
    property string scene: ""
    property string etat: ""
    property bool surligne: false
    property bool barre: false
    property string aide: ""
    property string acces: ""
    // A terminal's row: the lines its agent changed, at the trailing edge (needs `app`).
    property QtObject app: null
    property string agentFichiers: ""
    signal clique()

    width: parent ? parent.width : 268
    height: 42

    Rectangle { anchors.fill: parent; color: rangee.surligne ? PaletteCartes.cardFillHi : "transparent" }
    Rectangle { visible: rangee.barre; width: 2; height: parent.height; color: rangee.accent }

    Row {
        anchors { left: parent.left; right: parent.right; leftMargin: 14; rightMargin: 14; verticalCenter: parent.verticalCenter }
        spacing: 10
        Rectangle {
            width: 26; height: 26; radius: 13
            color: Qt.rgba(rangee.accent.r, rangee.accent.g, rangee.accent.b, 0.18)
            objectName: "iconeRangee"
            Symbole {
                objectName: "symboleRangee"
                visible: rangee.marque === ""
                anchors.centerIn: parent
                nom: rangee.symbole; taille: 10; font.weight: Font.Bold
                color: rangee.accent
            }
            MarqueCLI {
                objectName: "marqueRangee"
                visible: rangee.marque !== ""
                anchors.centerIn: parent
                cli: rangee.marque
                cote: 15
                width: 15
                height: 15
                monochrome: rangee.accent
            }
        }
        Column {
            spacing: 1
            width: parent.width - 26 - 10 - 10 - 7 - 6
            anchors.verticalCenter: parent.verticalCenter
            Text {
                text: rangee.nom
                font.pixelSize: 12; font.weight: Font.DemiBold
                color: PaletteCartes.textPrimary
                elide: Text.ElideRight; width: parent.width
            }
            Row {
                spacing: 5
                width: parent.width
                Row {
                    objectName: "badgeHoteRangee"
                    visible: rangee.hote !== ""
                    spacing: 2
                    opacity: 0.95
                    Symbole {
                        objectName: "symboleHoteRangee"
                        nom: "network"; taille: 8; font.weight: Font.Bold
                        color: PaletteCartes.orchestrator
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    Text { text: rangee.hote; font.pixelSize: 9; font.weight: Font.DemiBold; font.letterSpacing: 0.4; color: PaletteCartes.orchestrator }
                }
                Text {
                    visible: rangee.scene !== ""
                    text: rangee.scene
                    font.pixelSize: 9; font.weight: Font.DemiBold; font.letterSpacing: 0.5
                    color: Qt.rgba(PaletteCartes.orchestrator.r, PaletteCartes.orchestrator.g, PaletteCartes.orchestrator.b, 0.9)
                }
                Text {
                    visible: rangee.ligne !== ""
                    text: rangee.ligne
                    font.pixelSize: 9; font.weight: Font.DemiBold; font.letterSpacing: 0.5
                    color: Qt.rgba(rangee.accent.r, rangee.accent.g, rangee.accent.b, 0.85)
                    elide: Text.ElideRight
                    width: Math.min(implicitWidth, parent.width)
                }
            }
        }
        PointVoliereRangee {
            visible: rangee.etat !== ""
            anchors.verticalCenter: parent.verticalCenter
            etat: rangee.etat
            accent: rangee.accent
        }
    }
    ZoneBouton {
        id: zone
        anchors.fill: parent
        hoverEnabled: true
        Accessible.name: rangee.acces
        onActionne: rangee.clique()
    }
    // Above the row's click area, so a click on the badge opens the Files window.
    Loader {
        active: rangee.app !== null && rangee.agentFichiers !== ""
        anchors { right: parent.right; rightMargin: 30; verticalCenter: parent.verticalCenter }
        sourceComponent: BadgeFichiers {
            app: rangee.app
            agent: rangee.agentFichiers
            voliere: true
            accent: rangee.accent
        }
    }
    ToolTip.visible: zone.containsMouse && rangee.aide !== ""
    ToolTip.delay: 600
    ToolTip.text: rangee.aide
}
