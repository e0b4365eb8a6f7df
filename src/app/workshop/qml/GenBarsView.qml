import QtQuick
import QtQuick.Layouts
import Wexmoor.Cartes
import Wexmoor.Atelier
import "qrc:/wexmoor/cards"

// Labelled gauges, one per item, that grow into place one after another.
Column {
    id: colonne
    property var items: []
    property bool snapshot: false
    property real zenT: PaletteCartes.zenT
    spacing: 8

    // Other values in this place: every gauge grows again from the stub, the gauges kept
    // rather than made again.
    function recommencer() {
        for (let i = 0; i < jauges.count; ++i)
            if (jauges.itemAt(i))
                jauges.itemAt(i).croitre()
    }

    Repeater {
        id: jauges
        // By count, so that new values in the same number of gauges keep the gauges.
        model: colonne.items.length
        delegate: Column {
            id: jauge
            required property int index
            readonly property var modelData: colonne.items[index] || ({})
            readonly property color ton: PaletteCartes[modelData.couleur]
            property real fill: 0
            objectName: "barre." + index
            width: colonne.width
            spacing: 3
            Component.onCompleted: croitre()
            function croitre() {
                croissance.stop()
                if (colonne.snapshot || OutilsCartes.mouvementReduit()) {
                    fill = modelData.cible
                } else {
                    fill = 0
                    croissance.start()
                }
            }
            SequentialAnimation {
                id: croissance
                PauseAnimation { duration: 50 * jauge.index }
                NumberAnimation {
                    target: jauge; property: "fill"; to: jauge.modelData.cible
                    duration: OutilsAtelier.dureeRessort(800, 80); easing: OutilsAtelier.ressort(800, 80)
                }
            }
            RowLayout {
                width: parent.width
                spacing: 6
                Text {
                    text: jauge.modelData.label
                    textFormat: Text.PlainText
                    font.pixelSize: 11
                    font.weight: Font.Medium
                    color: PaletteCartes.textDim
                    elide: Text.ElideRight
                    Layout.fillWidth: true
                }
                Text {
                    objectName: "valeurBarre"
                    text: jauge.modelData.texte
                    textFormat: Text.PlainText
                    font: PaletteCartes.mono(10, Font.DemiBold, PaletteCartes.zenT)
                    color: jauge.ton
                    Layout.leftMargin: 4
                }
            }
            Item {
                width: parent.width
                height: 8
                Rectangle { anchors.fill: parent; radius: 4; color: PaletteCartes.cardFillHi }
                Rectangle {
                    objectName: "remplissage"
                    height: 8
                    radius: 4
                    width: Math.max(4, parent.width * (colonne.snapshot ? jauge.modelData.cible : jauge.fill))
                    gradient: Gradient {
                        orientation: Gradient.Horizontal
                        GradientStop { position: 0; color: Qt.rgba(jauge.ton.r, jauge.ton.g, jauge.ton.b, 0.75) }
                        GradientStop { position: 1; color: jauge.ton }
                    }
                    Ombre {
                        z: -1
                        visible: !PaletteCartes.zen
                        couleur: Qt.rgba(jauge.ton.r, jauge.ton.g, jauge.ton.b, 0.5)
                        flou: 4
                        coins: 4
                    }
                }
            }
        }
    }
}
