import QtQuick
import QtQuick.Controls
import Wexmoor.Cartes
import Wexmoor.Dessin

// The drawings in the world: the shapes, painted where the camera shows them, and over them
// one invisible box per shape that selects it, opens a text and moves the selection.
Item {
    id: couche
    property real camX: 0
    property real camY: 0
    property real camS: 1
    property size vue: Qt.size(0, 0)
    // The move under way: the boxes of the selected shapes follow it, the shapes wait.
    property string enDeplacement: ""
    property point delta: Qt.point(0, 0)

    CoucheFormesDessin {
        objectName: "coucheFormesDessin"
        store: StoreDessin
        x: -couche.camX / couche.camS
        y: -couche.camY / couche.camS
        width: couche.vue.width
        height: couche.vue.height
        scale: 1 / couche.camS
        transformOrigin: Item.TopLeft
        decalage: Qt.point(couche.camX, couche.camY)
        echelle: couche.camS
    }

    // One view per box, kept while the store changes: a press under way keeps its area.
    Repeater {
        model: StoreDessin.nombreBoites
        delegate: Item {
            id: boite
            required property int index
            readonly property var modelData: StoreDessin.boites[index] || ({ id: "", x: 0, y: 0, w: 0, h: 0, texte: false, choisie: false })
            readonly property bool suit: couche.enDeplacement !== "" && modelData.choisie
            objectName: "boiteDessin"
            x: modelData.x + (suit ? couche.delta.x : 0)
            y: modelData.y + (suit ? couche.delta.y : 0)
            width: modelData.w
            height: modelData.h

            CadreSelectionDessin {
                anchors.fill: parent
                visible: boite.modelData.choisie
                couleur: PaletteCartes.textFaint
            }
            MouseArea {
                id: zone
                anchors.fill: parent
                hoverEnabled: true
                // The canvas's own drag (pan, rubber band) does not take a move of shapes over.
                preventStealing: true
                property point depart
                ToolTip.visible: containsMouse && !pressed
                ToolTip.delay: 700
                ToolTip.text: OutilsCartes.texte(boite.modelData.texte ? "Cliquer : éditer · glisser : déplacer" : "Glisser pour déplacer")
                onPressed: (m) => {
                    depart = mapToItem(couche, m.x, m.y)
                    couche.enDeplacement = boite.modelData.id
                    couche.delta = Qt.point(0, 0)
                    StoreDessin.pressionForme(boite.modelData.id)
                    zone.forceActiveFocus()
                }
                onPositionChanged: (m) => {
                    if (!pressed)
                        return
                    const p = mapToItem(couche, m.x, m.y)
                    couche.delta = Qt.point(p.x - depart.x, p.y - depart.y)
                }
                onReleased: (m) => {
                    const p = mapToItem(couche, m.x, m.y)
                    const id = boite.modelData.id
                    couche.enDeplacement = ""
                    couche.delta = Qt.point(0, 0)
                    StoreDessin.relacheForme(id, p.x - depart.x, p.y - depart.y)
                }
            }
        }
    }
}
