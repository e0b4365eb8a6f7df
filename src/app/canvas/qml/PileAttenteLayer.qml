import QtQuick
import Wexmoor.Cartes

// The stack of what waits for the user, at the foot of the window: each item as its full
// card, one under the other in the list's order, scrolling past 460 points. Nothing at all
// while nothing waits. The first item brings the whole stack up from the bottom edge as it
// fades in; the last one takes it down the same way.
Item {
    id: pile
    property var attentes: []
    // Item id → the card that answers it. An id without a card shows nothing.
    property var cartes: ({})
    objectName: "pileAttente"
    readonly property bool present: attentes.length > 0
    // What is drawn: the items, kept while the stack leaves with its last card.
    property var montrees: []
    onAttentesChanged: if (attentes.length > 0) montrees = attentes
    Component.onCompleted: if (attentes.length > 0) montrees = attentes
    readonly property bool montree: present || sortie.running
    // How far below its place the stack stands (its own height at 1), and how opaque it is, as
    // it comes and goes.
    property real descente: 0
    property real fondu: 1

    implicitWidth: montree ? colonne.implicitWidth : 0
    implicitHeight: montree ? Math.min(colonne.implicitHeight + 4, 460) : 0
    visible: montree
    opacity: fondu

    Accessible.role: Accessible.Grouping
    Accessible.name: OutilsCartes.texte("En attente")
    Accessible.ignored: !present

    onPresentChanged: {
        entree.stop()
        sortie.stop()
        const anime = !OutilsCartes.mouvementReduit()
        if (present) {
            if (anime) {
                descente = 1
                fondu = 0
                entree.start()
            } else {
                descente = 0
                fondu = 1
            }
        } else if (anime) {
            // The cards stay as they were while they go down.
            sortie.start()
        } else {
            montrees = []
        }
    }
    ParallelAnimation {
        id: entree
        NumberAnimation { target: pile; property: "descente"; to: 0; duration: 300; easing.type: Easing.OutCubic }
        NumberAnimation { target: pile; property: "fondu"; to: 1; duration: 300; easing.type: Easing.OutCubic }
    }
    SequentialAnimation {
        id: sortie
        ParallelAnimation {
            NumberAnimation { target: pile; property: "descente"; to: 1; duration: 250; easing.type: Easing.InCubic }
            NumberAnimation { target: pile; property: "fondu"; to: 0; duration: 250; easing.type: Easing.InCubic }
        }
        ScriptAction {
            script: {
                pile.montrees = []
                pile.descente = 0
                pile.fondu = 1
            }
        }
    }

    Flickable {
        anchors.fill: parent
        contentWidth: width
        contentHeight: colonne.implicitHeight + 4
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        transform: Translate { y: pile.descente * pile.height }
        Column {
            id: colonne
            y: 2
            width: parent.width
            spacing: 10
            Repeater {
                model: pile.montrees
                delegate: Loader {
                    required property var modelData
                    anchors.horizontalCenter: parent.horizontalCenter
                    sourceComponent: pile.cartes[modelData.id] || null
                }
            }
        }
    }
}
