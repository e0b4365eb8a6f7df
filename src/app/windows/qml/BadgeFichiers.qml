import QtQuick
import QtQuick.Controls
import Wexmoor.Cartes
import Wexmoor.Fenetres
import "qrc:/wexmoor/cards"

// "+12 −3": the lines an agent added and removed. On a terminal's header it follows the
// window's state and marks a whole-folder total; a click opens the Files window on the agent.
Item {
    id: badge
    required property QtObject app
    required property string agent
    property string etat: ""
    property bool voliere: false
    property color accent: PaletteCartes.orchestrator
    readonly property color teinte: modele.deDossier ? PaletteCartes.textMuted : accent

    objectName: "badgeFichiers"
    visible: modele.visible
    implicitWidth: visible ? fond.width : 0
    implicitHeight: visible ? fond.height : 0

    ModeleBadgeFichiers {
        id: modele
        app: badge.app
        agent: badge.agent
        etat: badge.etat
        voliere: badge.voliere
    }
    Component.onCompleted: modele.apparaitre()

    Rectangle {
        id: fond
        anchors.verticalCenter: parent.verticalCenter
        width: ligne.implicitWidth + 10
        height: ligne.implicitHeight + 2
        radius: 5
        color: Qt.rgba(badge.teinte.r, badge.teinte.g, badge.teinte.b, 0.12)
        border.width: 1
        border.color: Qt.rgba(badge.teinte.r, badge.teinte.g, badge.teinte.b, 0.25)
        Row {
            id: ligne
            anchors.centerIn: parent
            spacing: 3
            Symbole {
                visible: modele.deDossier
                anchors.verticalCenter: parent.verticalCenter
                nom: "folder"
                taille: 8
                font.bold: true
                color: PaletteCartes.textMuted
            }
            Text {
                objectName: "texteBadgeFichiers"
                anchors.verticalCenter: parent.verticalCenter
                text: modele.texte
                font.pixelSize: 9
                font.weight: Font.DemiBold
                color: modele.deDossier ? PaletteCartes.textMuted
                                        : Qt.rgba(badge.accent.r, badge.accent.g, badge.accent.b, 0.95)
            }
        }
        ZoneBouton {
            id: zone
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            rayonAnneau: height / 2
            Accessible.name: modele.accessible
            onActionne: modele.cliquer()
        }
        ToolTip.visible: zone.containsMouse
        ToolTip.text: modele.aide
        ToolTip.delay: 500
    }
}
