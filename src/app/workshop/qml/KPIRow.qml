import QtQuick
import QtQuick.Layouts
import Wexmoor.Cartes
import Wexmoor.Atelier
import "qrc:/wexmoor/cards"

// Up to four headline figures side by side, each in its tile.
RowLayout {
    id: rangee
    property var items: []
    property bool snapshot: false
    property real zenT: PaletteCartes.zenT
    spacing: 10

    // Other figures in this place: every tile starts again as if it came on screen (its count
    // and its pulse), the tiles kept rather than made again.
    function recommencer() {
        for (let i = 0; i < tuiles.count; ++i)
            if (tuiles.itemAt(i))
                tuiles.itemAt(i).recommencer()
    }

    Repeater {
        id: tuiles
        // By count, so that new figures in the same number of tiles keep the tiles.
        model: rangee.items.length
        delegate: Rectangle {
            id: tuile
            required property int index
            readonly property var modelData: rangee.items[index] || ({})
            readonly property color ton: PaletteCartes[modelData.couleur]
            readonly property bool critique: modelData.tone === "danger"
            property bool pulse: false
            objectName: "kpi." + index
            Layout.fillWidth: true
            Layout.preferredWidth: 10
            implicitHeight: colonne.implicitHeight + 16
            radius: 10
            color: PaletteCartes.cardFillHi
            border.width: 1
            // The outline swells and settles with the tile, on the pulse's own springs.
            property real alphaBord: pulse ? 0.6 : 0.25
            border.color: Qt.rgba(ton.r, ton.g, ton.b, alphaBord)
            scale: pulse ? 1.06 : 1
            Behavior on scale {
                NumberAnimation {
                    duration: OutilsAtelier.dureeRessort(tuile.pulse ? 280 : 340, tuile.pulse ? 50 : 72)
                    easing: OutilsAtelier.ressort(tuile.pulse ? 280 : 340, tuile.pulse ? 50 : 72)
                }
            }
            Behavior on alphaBord {
                NumberAnimation {
                    duration: OutilsAtelier.dureeRessort(tuile.pulse ? 280 : 340, tuile.pulse ? 50 : 72)
                    easing: OutilsAtelier.ressort(tuile.pulse ? 280 : 340, tuile.pulse ? 50 : 72)
                }
            }
            // One element for a screen reader: the label, and the figure (said critical) as its value.
            Accessible.role: Accessible.StaticText
            Accessible.name: modelData.label
            Accessible.description: critique ? OutilsCartes.textef("%@, critique", [modelData.value]) : modelData.value
            Component.onCompleted: battre()
            function battre() {
                if (critique && !rangee.snapshot && !OutilsCartes.mouvementReduit()) {
                    pulse = true
                    retombe.restart()
                }
            }
            function recommencer() {
                pulse = false
                retombe.stop()
                chiffre.recommencer()
                battre()
            }
            Timer { id: retombe; interval: 300; onTriggered: tuile.pulse = false }
            Ombre {
                z: -1
                visible: !PaletteCartes.zen && opacity > 0
                opacity: tuile.pulse ? 1 : 0
                Behavior on opacity { NumberAnimation { duration: 300 } }
                couleur: Qt.rgba(tuile.ton.r, tuile.ton.g, tuile.ton.b, 0.55)
                flou: 10
                coins: 10
            }

            Column {
                id: colonne
                x: 10
                y: 8
                width: tuile.width - 20
                spacing: 3
                Row {
                    spacing: 6
                    Symbole {
                        visible: tuile.critique
                        objectName: "critiqueKpi"
                        nom: "arrowtriangle.down.fill"
                        taille: 9
                        font.bold: true
                        color: PaletteCartes.danger
                        Accessible.ignored: true
                        anchors.bottom: parent.bottom
                        anchors.bottomMargin: 4
                    }
                    CountUpText {
                        id: chiffre
                        Accessible.ignored: true
                        target: tuile.modelData.value
                        couleur: tuile.ton
                        snapshot: rangee.snapshot
                    }
                    CourbeSpark {
                        objectName: "sparkline"
                        visible: !!tuile.modelData.spark
                        width: 60
                        height: 18
                        anchors.bottom: parent.bottom
                        anchors.bottomMargin: 4
                        points: tuile.modelData.spark ? OutilsAtelier.courbe(tuile.modelData.spark.valeurs, 60, 18) : []
                        couleur: PaletteCartes[OutilsAtelier.couleurTendance(tuile.modelData.spark ? tuile.modelData.spark.tendance : undefined,
                                                                              tuile.modelData.couleur)]
                    }
                }
                Text {
                    objectName: "libelleKpi"
                    Accessible.ignored: true
                    width: parent.width
                    text: tuile.modelData.label
                    textFormat: Text.PlainText
                    font.pixelSize: 10
                    font.weight: Font.Medium
                    color: PaletteCartes.textFaint
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    fontSizeMode: Text.HorizontalFit
                    minimumPixelSize: 8
                }
            }
        }
    }
}
