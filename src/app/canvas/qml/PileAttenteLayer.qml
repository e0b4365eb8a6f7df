import QtQuick
import Wexmoor.Cartes

// The stack of what waits for the user, at the foot of the window: each item as its full
// card, one under the other in the list's order, scrolling past 460 points. Nothing at all
// while nothing waits.
Item {
    id: pile
    property var attentes: []
    // Item id → the card that answers it; each waiting card joins this table with its
    // subsystem. An id without a card shows nothing.
    property var cartes: ({})
    objectName: "pileAttente"
    implicitWidth: present ? colonne.implicitWidth : 0
    implicitHeight: present ? Math.min(colonne.implicitHeight + 4, 460) : 0
    readonly property bool present: attentes.length > 0
    visible: present
    opacity: present ? 1 : 0
    Behavior on opacity { NumberAnimation { duration: 200 } }

    Accessible.role: Accessible.Grouping
    Accessible.name: OutilsCartes.texte("En attente")
    Accessible.ignored: !present

    Flickable {
        anchors.fill: parent
        contentWidth: width
        contentHeight: colonne.implicitHeight + 4
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        Column {
            id: colonne
            y: 2
            width: parent.width
            spacing: 10
            Repeater {
                model: pile.attentes
                delegate: Loader {
                    required property var modelData
                    anchors.horizontalCenter: parent.horizontalCenter
                    sourceComponent: pile.cartes[modelData.id] || null
                }
            }
        }
    }
}
