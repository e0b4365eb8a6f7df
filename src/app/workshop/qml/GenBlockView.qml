import QtQuick
import Wexmoor.Cartes

// One block of a card, drawn by the view of its kind; a text block is its text, verbatim.
Item {
    id: hote
    property var bloc: ({})
    property bool snapshot: false
    property real zenT: PaletteCartes.zenT
    signal intent(string phrase)
    signal action(var action, string repli)

    objectName: "bloc." + (bloc.kind || "")
    implicitHeight: vue.item ? vue.item.implicitHeight : 0
    height: implicitHeight

    Loader {
        id: vue
        width: hote.width
        sourceComponent: {
            switch (hote.bloc.kind) {
            case "kpis": return kpis
            case "table": return table
            case "bars": return bars
            case "buttons": return buttons
            case "form": return form
            case "chart": return chart
            default: return text
            }
        }
    }
    Component { id: kpis; KPIRow { items: hote.bloc.items || []; snapshot: hote.snapshot } }
    Component {
        id: table
        GenTableView {
            table: hote.bloc
            snapshot: hote.snapshot
            onIntent: (p) => hote.intent(p)
            onAction: (a, p) => hote.action(a, p)
        }
    }
    Component { id: bars; GenBarsView { items: hote.bloc.items || []; snapshot: hote.snapshot } }
    Component {
        id: buttons
        GenButtonsRow {
            items: hote.bloc.items || []
            onIntent: (p) => hote.intent(p)
            onAction: (a, p) => hote.action(a, p)
        }
    }
    Component { id: form; GenFormView { form: hote.bloc; onIntent: (p) => hote.intent(p) } }
    Component { id: chart; GenChartView { chart: hote.bloc } }
    Component {
        id: text
        Text {
            objectName: "texteBloc"
            text: hote.bloc.text || ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 12
            color: PaletteCartes.textDim
        }
    }
}
