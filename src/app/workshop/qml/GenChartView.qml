import QtQuick
import QtQuick.Layouts
import Wexmoor.Cartes
import Wexmoor.Atelier
import "qrc:/wexmoor/cards"

// One to three dated series as lines, areas or bars, with a legend naming each and its trend;
// a placeholder when no series has points to draw.
Column {
    id: vue
    property var chart: ({})
    property bool snapshot: false
    property real zenT: PaletteCartes.zenT
    readonly property var g: chart.graphique || ({ live: [] })
    readonly property var live: g.live || []

    objectName: "graphique"
    spacing: 6

    Text {
        visible: !!vue.chart.title
        text: vue.chart.title || ""
        textFormat: Text.PlainText
        font.pixelSize: 11
        font.weight: Font.DemiBold
        color: PaletteCartes.textDim
    }
    TraceGraphique {
        objectName: "trace"
        visible: vue.live.length > 0
        width: vue.width
        height: 120
        graphique: vue.g
        kind: vue.chart.chartKind || "line"
        zenT: vue.zenT
    }
    Row {
        objectName: "legende"
        visible: vue.live.length > 0
        spacing: 12
        Repeater {
            model: vue.live
            delegate: Row {
                required property var modelData
                spacing: 4
                Rectangle { width: 6; height: 6; radius: 3; color: PaletteCartes[modelData.couleur]; anchors.verticalCenter: parent.verticalCenter }
                Text { text: modelData.label; textFormat: Text.PlainText; font.pixelSize: 10; color: PaletteCartes.textMuted }
                Symbole {
                    objectName: "tendance"
                    visible: modelData.tendance !== undefined && modelData.tendance !== null && modelData.tendance !== 0
                    nom: modelData.tendance > 0 ? "arrow.up.right" : "arrow.down.right"
                    taille: 7
                    font.bold: true
                    color: modelData.tendance > 0 ? PaletteCartes.ok : PaletteCartes.danger
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
        }
    }
    Item {
        objectName: "graphiqueVide"
        visible: vue.live.length === 0
        width: vue.width
        height: 96
        Row {
            anchors.centerIn: parent
            spacing: 6
            Symbole { nom: "chart.line.uptrend.xyaxis"; taille: 11; color: PaletteCartes.textFaint }
            Text { text: OutilsCartes.texte("données insuffisantes pour tracer"); font.pixelSize: 11; color: PaletteCartes.textFaint }
        }
    }
}
