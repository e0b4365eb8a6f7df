import QtQuick
import Wexmoor.Cartes
import Wexmoor.Fenetres
import "qrc:/wexmoor/cards"

// The canvas minimap: the windows, the drawings and the visible part of the canvas in a small
// card at the bottom right. It shows for 4 seconds after the picture changes, and while the
// pointer rests on its place; a click on a window's rectangle focuses that window.
Item {
    id: minicarte
    required property QtObject app
    readonly property alias modele: modele
    objectName: "miniCarte"
    width: 108
    height: 66

    ModeleMiniCarte {
        id: modele
        app: minicarte.app
    }

    Item {
        id: carte
        objectName: "miniCarteCarte"
        anchors.fill: parent
        visible: opacity > 0
        opacity: modele.presente && modele.montree ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 550; easing.type: Easing.InOutQuad } }
        Accessible.role: Accessible.Graphic
        Accessible.name: modele.libelle

        Ombre {
            couleur: Qt.rgba(0, 0, 0, minicarte.app.apparence.zenMode ? 0.08 : 0.28)
            flou: 8
            coins: 9
            decalageY: 3
        }
        Rectangle {
            anchors.fill: parent
            radius: 9
            color: Qt.rgba(PaletteCartes.cardFill.r, PaletteCartes.cardFill.g, PaletteCartes.cardFill.b,
                           PaletteCartes.cardFill.a * 0.9)
            border.color: PaletteCartes.stroke
            border.width: 1
        }
        Item {
            id: zone
            objectName: "miniCarteZone"
            width: 96
            height: 54
            anchors.centerIn: parent
            clip: true
            Repeater {
                model: modele.dessins
                Rectangle {
                    required property var modelData
                    x: modelData.x; y: modelData.y
                    width: modelData.width; height: modelData.height
                    radius: 1.5
                    color: PaletteCartes.textFaint
                    opacity: 0.35
                }
            }
            Repeater {
                model: modele.fenetres
                Rectangle {
                    required property var modelData
                    objectName: "miniFenetre:" + modelData.id
                    x: modelData.x; y: modelData.y
                    width: modelData.width; height: modelData.height
                    radius: 2
                    color: modelData.focus ? PaletteCartes.orchestrator : PaletteCartes.textDim
                    opacity: modelData.focus ? 0.85 : 0.5
                }
            }
            Rectangle {
                objectName: "miniCadreVisible"
                x: modele.cadreVisible.x; y: modele.cadreVisible.y
                width: modele.cadreVisible.width; height: modele.cadreVisible.height
                radius: 2.5
                color: "transparent"
                border.width: 1
                border.color: Qt.rgba(PaletteCartes.orchestrator.r, PaletteCartes.orchestrator.g,
                                      PaletteCartes.orchestrator.b, 0.9)
            }
        }
        Symbole {
            objectName: "miniReseau"
            visible: modele.sceneDistante
            nom: "network"
            taille: 8
            font.bold: true
            color: PaletteCartes.orchestrator
            opacity: 0.9
            anchors { top: parent.top; right: parent.right; margins: 4 }
        }
    }

    // The hover area stays while the card is faded out, so the corner brings it back, unless a
    // card lies there. Only a press on a shown window's rectangle is the minimap's: any other
    // press goes to what lies under the corner (a card's buttons must stay reachable there).
    MouseArea {
        objectName: "miniCarteSurvol"
        anchors.fill: parent
        enabled: !modele.recouvre
        hoverEnabled: true
        onContainsMouseChanged: modele.survol = containsMouse
        function fenetreSous(x, y) {
            if (!modele.montree)
                return null
            const p = mapToItem(zone, x, y)
            const liste = modele.fenetres
            // The topmost rectangle under the pointer: the last drawn.
            for (let i = liste.length - 1; i >= 0; --i) {
                const r = liste[i]
                if (p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height)
                    return r
            }
            return null
        }
        onPressed: mouse => { mouse.accepted = fenetreSous(mouse.x, mouse.y) !== null }
        onClicked: mouse => {
            const r = fenetreSous(mouse.x, mouse.y)
            if (r !== null)
                modele.cliquer(r.id)
        }
    }
}
