import QtQuick
import QtQuick.Controls
import Wexmoor.Cartes
import "qrc:/wexmoor/cards"
import Wexmoor.Fenetres

// The console's scene menu: its face names the active scene; the menu lists every scene, the
// gallery, a new scene here or on a known host and, with two scenes or more, closing this one.
Item {
    id: selecteur
    required property QtObject app
    readonly property alias modele: modele
    readonly property alias menu: menu
    objectName: "selecteurScene"
    implicitWidth: face.implicitWidth
    implicitHeight: face.implicitHeight
    width: implicitWidth
    height: implicitHeight

    ModeleSelecteurScene { id: modele; app: selecteur.app }

    Row {
        id: face
        spacing: 5
        Text {
            anchors.verticalCenter: parent.verticalCenter
            visible: modele.distant
            text: OutilsCartes.symbole("network")
            font.family: OutilsCartes.familleSymboles
            font.pixelSize: 9
            font.weight: Font.DemiBold
            color: PaletteCartes.orchestrator
        }
        Text {
            objectName: "nomSceneCourante"
            anchors.verticalCenter: parent.verticalCenter
            // A long name (a folder's can be 255 characters) leaves the console its field.
            width: Math.min(implicitWidth, 220)
            elide: Text.ElideMiddle
            text: modele.libelle
            font.pixelSize: 12
            font.weight: Font.Medium
            color: PaletteCartes.textDim
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: OutilsCartes.symbole("chevron.down")
            font.family: OutilsCartes.familleSymboles
            font.pixelSize: 8
            font.bold: true
            color: PaletteCartes.textFaint
        }
    }
    ZoneBouton {
        id: zone
        anchors.fill: parent
        hoverEnabled: true
        Accessible.name: modele.etiquette
        Accessible.description: modele.aide
        onActionne: menu.popup(0, -menu.implicitHeight - 6)
    }
    ToolTip.visible: zone.containsMouse && !menu.visible
    ToolTip.delay: 600
    ToolTip.text: modele.aide

    component Entree: MenuItem {
        id: entree
        property string symbole
        contentItem: Row {
            spacing: 8
            leftPadding: 4
            Text {
                width: 14
                anchors.verticalCenter: parent.verticalCenter
                text: OutilsCartes.symbole(entree.symbole)
                font.family: OutilsCartes.familleSymboles
                font.pixelSize: 12
                color: entree.enabled ? PaletteCartes.textPrimary : PaletteCartes.textFaint
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: entree.text
                font.pixelSize: 12
                color: PaletteCartes.textPrimary
            }
        }
        background: Rectangle {
            color: entree.highlighted ? Qt.rgba(PaletteCartes.orchestrator.r, PaletteCartes.orchestrator.g,
                                                PaletteCartes.orchestrator.b, 0.25) : "transparent"
            radius: 4
        }
    }

    Menu {
        id: menu
        objectName: "menuScenes"
        background: Rectangle {
            implicitWidth: 240
            color: PaletteCartes.cardFill
            border.color: PaletteCartes.stroke
            radius: 8
        }
        Instantiator {
            model: modele.entrees
            delegate: Entree {
                required property var modelData
                objectName: "entreeScene_" + modelData.id
                text: modelData.libelle
                symbole: modelData.symbole
                // Going there rebuilds these entries, this one too, before the menu would
                // close itself: it closes first.
                onTriggered: { menu.dismiss(); modele.aller(modelData.id) }
            }
            onObjectAdded: (index, object) => menu.insertItem(index, object)
            onObjectRemoved: (index, object) => menu.removeItem(object)
        }
        MenuSeparator {}
        Entree {
            objectName: "entreeToutesLesScenes"
            text: OutilsCartes.texte("Toutes les scènes…")
            symbole: "square.grid.2x2"
            onTriggered: modele.toutesLesScenes()
        }
        Entree {
            objectName: "entreeNouvelleScene"
            text: OutilsCartes.texte("Nouvelle scène…")
            symbole: "folder.badge.plus"
            onTriggered: modele.nouvelleScene()
        }
        Entree {
            objectName: "entreeFermerScene"
            text: modele.libelleFermer
            symbole: "xmark"
            visible: modele.libelleFermer !== ""
            height: visible ? implicitHeight : 0
            onTriggered: modele.fermerActive()
        }
    }

    // The host submenu sits before the close entry, only while a host is known.
    property bool hotesAuMenu: false
    function placerHotes() {
        const voulu = modele.hotes.length > 0
        if (voulu === hotesAuMenu)
            return
        const index = modele.entrees.length + 3
        if (voulu)
            menu.insertMenu(index, sousMenuHotes)
        else
            menu.takeMenu(index)
        hotesAuMenu = voulu
    }
    Connections {
        target: modele
        function onChange() { selecteur.placerHotes() }
    }
    Component.onCompleted: placerHotes()

    Menu {
        id: sousMenuHotes
        title: OutilsCartes.texte("Nouvelle scène sur un hôte…")
        Instantiator {
            model: modele.hotes
            delegate: Entree {
                required property string modelData
                text: modelData
                symbole: "network"
                onTriggered: modele.nouvelleSurHote(modelData)
            }
            onObjectAdded: (index, object) => sousMenuHotes.insertItem(index, object)
            onObjectRemoved: (index, object) => sousMenuHotes.removeItem(object)
        }
    }
}

