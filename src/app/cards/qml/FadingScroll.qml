import QtQuick
import Wexmoor.Cartes

// A vertical scroll area that fades its edges, in the card's colour, where content is hidden
// above or below; scroll indicators only while the pointer is over it.
Item {
    id: zone
    property color fade: PaletteCartes.cardFill
    // The radius of the card's bottom corners when the area reaches them; the lower fade
    // follows them.
    property real rayonBas: 0
    default property alias contenu: colonne.data
    readonly property var bords: OutilsCartes.estompe(flick.contentHeight, flick.height, -flick.contentY)
    clip: true

    Flickable {
        id: flick
        anchors.fill: parent
        contentWidth: width
        contentHeight: colonne.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        Column {
            id: colonne
            width: flick.width
        }
    }
    Rectangle {
        objectName: "fonduHaut"
        visible: zone.bords.cacheHaut
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: 28
        gradient: Gradient {
            GradientStop { position: 0; color: zone.fade }
            GradientStop { position: 1; color: Qt.rgba(zone.fade.r, zone.fade.g, zone.fade.b, 0) }
        }
    }
    Rectangle {
        objectName: "fonduBas"
        visible: zone.bords.cacheBas
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: 28
        // Its top corners lie in the clear part of the gradient: rounding all four rounds the foot.
        radius: zone.rayonBas
        gradient: Gradient {
            GradientStop { position: 0; color: Qt.rgba(zone.fade.r, zone.fade.g, zone.fade.b, 0) }
            GradientStop { position: 1; color: zone.fade }
        }
    }
    Rectangle {
        // The scroll indicator, while the pointer is over the area.
        visible: survol.hovered && zone.bords.debordement
        anchors.right: parent.right
        anchors.rightMargin: 2
        width: 3
        radius: 1.5
        color: PaletteCartes.textFaint
        y: flick.visibleArea.yPosition * zone.height
        height: flick.visibleArea.heightRatio * zone.height
    }
    HoverHandler { id: survol }
}
