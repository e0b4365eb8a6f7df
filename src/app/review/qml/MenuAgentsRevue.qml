import QtQuick
import QtQuick.Controls
import Wexmoor.Cartes
import "qrc:/wexmoor/cards"

// A borderless menu of agents: each item hands its id to `choisi`.
Item {
    id: racine
    property var agents: []
    property bool actifs: true
    property string aide
    // The heading of the menu's one section, none when empty.
    property string section
    property bool capsule: true
    signal choisi(string id)
    implicitWidth: etiquette.implicitWidth + (capsule ? 14 : 0)
    implicitHeight: etiquette.implicitHeight + (capsule ? 6 : 0)


    Rectangle {
        visible: racine.capsule
        anchors.fill: parent
        radius: height / 2
        color: PaletteCartes.cardFillHi
        border.width: 1
        border.color: PaletteCartes.stroke
    }
    Symbole {
        id: etiquette
        anchors.centerIn: parent
        nom: "arrowshape.turn.up.right"
        taille: 9
        font.bold: racine.capsule
        color: racine.capsule ? PaletteCartes.textMuted : PaletteCartes.textFaint
    }
    HoverHandler { id: survol }
    ZoneBouton {
        anchors.fill: parent
        rayonAnneau: height / 2
        Accessible.name: racine.aide
        onActionne: menu.popup()
    }
    ToolTip.visible: survol.hovered && !menu.visible
    ToolTip.text: racine.aide
    ToolTip.delay: 600
    Menu {
        id: menu
        objectName: "menuAgents"
        MenuItem {
            objectName: "sectionMenuAgents"
            visible: racine.section !== ""
            height: visible ? implicitHeight : 0
            enabled: false
            text: racine.section
            font.weight: Font.DemiBold
        }
        Instantiator {
            model: racine.agents
            delegate: MenuItem {
                required property var modelData
                text: OutilsCartes.symbole(modelData.symbole) + "  " + modelData.nom
                enabled: racine.actifs
                onTriggered: racine.choisi(modelData.id)
            }
            onObjectAdded: (index, objet) => menu.insertItem(index + 1, objet)
            onObjectRemoved: (index, objet) => menu.removeItem(objet)
        }
    }
}
