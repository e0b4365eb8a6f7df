import QtQuick
import Wexmoor.Fenetres

// The thin border round a tile: its accent while the tile has the user's attention, the
// neutral outline otherwise. Drawn over the content, it takes no click.
Rectangle {
    property bool actif: false
    property color accent: "white"
    property real cornerRadius: 14
    objectName: "liseretDuRegard"
    color: "transparent"
    radius: cornerRadius
    border.width: 1.5
    border.color: OutilsFenetres.couleurLiseret(actif, accent)
    Accessible.ignored: true
}
