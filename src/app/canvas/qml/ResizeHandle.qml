import QtQuick

// The corner grip of a window: two diagonal strokes, shown while the pointer is over the
// card; its drag wins over the card's own.
Item {
    id: poignee
    property bool montree: false
    signal redimension(point translation)
    signal fin()
    width: 24
    height: 24
    opacity: montree ? 1 : 0

    Item {
        x: 3; y: 3; width: 18; height: 18
        Rectangle {
            width: 14.14; height: 1.5; radius: 0.75
            color: Qt.rgba(1, 1, 1, 0.25)
            x: 10 - width / 2; y: 10 - height / 2
            rotation: -45
        }
        Rectangle {
            width: 7.07; height: 1.5; radius: 0.75
            color: Qt.rgba(1, 1, 1, 0.25)
            x: 12.5 - width / 2; y: 12.5 - height / 2
            rotation: -45
        }
    }
    HoverHandler { cursorShape: Qt.SizeFDiagCursor }
    DragHandler {
        target: null
        dragThreshold: 10
        grabPermissions: PointerHandler.CanTakeOverFromAnything
        onCentroidChanged: if (active) poignee.redimension(Qt.point(centroid.scenePosition.x - centroid.scenePressPosition.x, centroid.scenePosition.y - centroid.scenePressPosition.y))
        onActiveChanged: if (!active) poignee.fin()
    }
}
