import QtQuick
import Wexmoor.Cartes

// One block of a card, drawn by the view of its kind; a text block is its text, verbatim. A block
// of another key (`bloc.cle`) in this place is another block: its view starts again from its
// initial state (made anew, or told to start again by `recommencer()` where it has one); the same
// key with new contents (a block growing on the build site) keeps its state.
Item {
    id: hote
    property var bloc: ({})
    property bool snapshot: false
    property real zenT: PaletteCartes.zenT
    signal intent(string phrase)
    signal action(var action, string repli)
    // What the view shows, set here only: a binding to `bloc` would hand the old view the new
    // block before it is replaced.
    property var montre: ({})
    property string cleMontree
    property bool place: false

    objectName: "bloc." + (montre.kind || "")
    implicitHeight: vue.item ? vue.item.implicitHeight : 0
    height: implicitHeight

    Component.onCompleted: {
        montre = bloc
        cleMontree = bloc.cle || ""
        place = true
        vue.active = true
    }
    onBlocChanged: {
        if (!place)
            return
        if ((bloc.cle || "") === cleMontree) {
            montre = bloc
            return
        }
        // Figures and gauges start again in the views they have: a live instrument changes
        // them at every refresh.
        if (vue.item && typeof vue.item.recommencer === "function" && bloc.kind === montre.kind) {
            cleMontree = bloc.cle || ""
            montre = bloc
            vue.item.recommencer()
            return
        }
        vue.active = false
        cleMontree = bloc.cle || ""
        montre = bloc
        vue.active = true
    }

    Loader {
        id: vue
        width: hote.width
        active: false
        sourceComponent: {
            switch (hote.montre.kind) {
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
    Component { id: kpis; KPIRow { items: hote.montre.items || []; snapshot: hote.snapshot } }
    Component {
        id: table
        GenTableView {
            table: hote.montre
            snapshot: hote.snapshot
            onIntent: (p) => hote.intent(p)
            onAction: (a, p) => hote.action(a, p)
        }
    }
    Component { id: bars; GenBarsView { items: hote.montre.items || []; snapshot: hote.snapshot } }
    Component {
        id: buttons
        GenButtonsRow {
            items: hote.montre.items || []
            onIntent: (p) => hote.intent(p)
            onAction: (a, p) => hote.action(a, p)
        }
    }
    Component { id: form; GenFormView { form: hote.montre; onIntent: (p) => hote.intent(p) } }
    Component { id: chart; GenChartView { chart: hote.montre } }
    Component {
        id: text
        Text {
            objectName: "texteBloc"
            text: hote.montre.text || ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 12
            color: PaletteCartes.textDim
        }
    }
}
