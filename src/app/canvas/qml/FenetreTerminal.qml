import QtQuick
import Wexmoor.Cartes
import Wexmoor.Terminaux
import "qrc:/wexmoor/windows"

// A terminal window's place in the world: the live terminal of its session, until the
// terminal card (header, faces, chat) comes with the window cards.
Item {
    id: fenetre
    property QtObject surface
    property bool escamotee: false
    // The local files dropped on the window, in drop order.
    signal deposer(var urls)
    objectName: "fenetreTerminal"
    VueTerminal {
        anchors.fill: parent
        surface: fenetre.surface
        escamotee: fenetre.escamotee
    }
    CibleDepot {
        anchors.fill: parent
        teinte: PaletteCartes.orchestrator
        onDeposer: urls => fenetre.deposer(urls)
    }
}
