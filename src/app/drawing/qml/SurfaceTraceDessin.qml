import QtQuick
import Wexmoor.Dessin

// While a drawing tool is in hand, every press and drag over the canvas draws: the points go
// to the store in world coordinates.
MouseArea {
    id: surface
    objectName: "surfaceTraceDessin"
    property real camX: 0
    property real camY: 0
    property real camS: 1
    visible: StoreDessin.prendLaSouris
    enabled: visible
    preventStealing: true
    property point debut
    function versMonde(x, y) { return Qt.point((x - camX) / camS, (y - camY) / camS) }
    onPressed: (m) => {
        debut = versMonde(m.x, m.y)
        StoreDessin.traceChangement(debut, debut)
    }
    onPositionChanged: (m) => { if (pressed) StoreDessin.traceChangement(debut, versMonde(m.x, m.y)) }
    onReleased: (m) => StoreDessin.traceFin(versMonde(m.x, m.y))
    onCanceled: StoreDessin.traceFin(debut)
}
