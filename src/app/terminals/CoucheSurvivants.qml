import QtQuick

// The layer that shows the survivors' card while there is any, on top of the window's
// content; the card can be dragged aside. The canvas will take it among its layers.
Item {
    id: couche
    objectName: "coucheSurvivants"
    required property QtObject store
    anchors.fill: parent
    z: 42

    Loader {
        id: chargeur
        active: couche.store.nombre > 0
        x: 24
        y: 24
        opacity: active ? 1 : 0
        scale: active ? 1 : 0.92
        Behavior on opacity { NumberAnimation { duration: 200 } }
        Behavior on scale { NumberAnimation { duration: 200 } }
        sourceComponent: SurvivantsCard {
            store: couche.store
            DragHandler { target: chargeur }
        }
    }
}
