import QtQuick
import Wexmoor.Terminaux

// A terminal window's place in the world: the live terminal of its session, until the
// terminal card (header, faces, chat) comes with the window cards.
Item {
    id: fenetre
    property QtObject surface
    property bool escamotee: false
    objectName: "fenetreTerminal"
    VueTerminal {
        anchors.fill: parent
        surface: fenetre.surface
        escamotee: fenetre.escamotee
    }
}
