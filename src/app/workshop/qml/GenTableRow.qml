import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Wexmoor.Cartes
import "qrc:/wexmoor/cards"
import Wexmoor.Atelier

// One row of a table: its cells on one line, its action, and, unfolded, every cell in full.
Item {
    id: ligne
    property var row: ({})
    property int indexLigne: 0
    property int position: 0
    property var columns: []
    property bool hasActionColumn: false
    property bool expanded: false
    property bool snapshot: false
    property bool shown: snapshot
    property real zenT: PaletteCartes.zenT
    signal tap()
    signal intent(string phrase)
    signal action(var action, string repli)

    objectName: "ligne." + indexLigne
    implicitHeight: compacte.implicitHeight + 10 + (expanded ? detail.implicitHeight + 10 : 0)
    height: implicitHeight
    opacity: shown ? 1 : 0
    transform: Translate {
        x: ligne.shown ? 0 : -8
        Behavior on x { enabled: !ligne.snapshot; NumberAnimation { duration: OutilsAtelier.dureeRessort(400, 82); easing: OutilsAtelier.ressort(400, 82) } }
    }
    Behavior on opacity { enabled: !ligne.snapshot; NumberAnimation { duration: OutilsAtelier.dureeRessort(400, 82); easing: OutilsAtelier.ressort(400, 82) } }
    Component.onCompleted: if (!shown) entree.start()
    Timer { id: entree; interval: 70 * ligne.indexLigne + 1; onTriggered: ligne.shown = true }

    Rectangle {
        anchors.fill: parent
        color: PaletteCartes.textPrimary
        opacity: ligne.position % 2 === 1 ? 0.03 : 0
    }
    Rectangle {
        anchors.fill: parent
        color: PaletteCartes.textPrimary
        opacity: survol.hovered ? 0.04 : 0
    }
    HoverHandler { id: survol }
    // The row unfolds and folds back; its name is its cells, as they read.
    ZoneBouton {
        anchors.fill: parent
        rayonAnneau: 0
        Accessible.name: (ligne.row.cells || []).join(" · ")
        Accessible.description: ligne.expanded ? OutilsCartes.texte("Replier") : OutilsCartes.texte("Déplier")
        onActionne: ligne.tap()
    }

    RowLayout {
        id: compacte
        x: 10
        y: 5
        width: ligne.width - 20
        spacing: 0
        Repeater {
            model: ligne.row.cells || []
            delegate: Text {
                required property string modelData
                required property int index
                text: modelData
                textFormat: Text.PlainText
                maximumLineCount: 1
                elide: Text.ElideRight
                font.pixelSize: 11
                font.family: index === 0 ? "monospace" : Qt.application.font.family
                font.weight: index === 0 ? Font.DemiBold : Font.Normal
                color: index === 0 ? PaletteCartes.textPrimary : PaletteCartes.textDim
                Layout.fillWidth: true
                Layout.preferredWidth: 10
            }
        }
        Item {
            visible: ligne.hasActionColumn
            Layout.preferredWidth: 84
            implicitHeight: bouton.visible ? bouton.height : 1
            Rectangle {
                id: bouton
                objectName: "actionLigne"
                visible: !!ligne.row.bouton
                anchors.right: parent.right
                width: libelle.implicitWidth + 16
                height: libelle.implicitHeight + 6
                radius: height / 2
                color: Qt.rgba(PaletteCartes.orchestrator.r, PaletteCartes.orchestrator.g, PaletteCartes.orchestrator.b,
                               PaletteCartes.zen ? 0.12 : 0.3)
                border.width: 1
                border.color: Qt.rgba(PaletteCartes.orchestrator.r, PaletteCartes.orchestrator.g, PaletteCartes.orchestrator.b, 0.55)
                Text {
                    id: libelle
                    anchors.centerIn: parent
                    text: ligne.row.actionLabel || ""
                    textFormat: Text.PlainText
                    font.pixelSize: 10
                    font.weight: Font.DemiBold
                    color: PaletteCartes.zen ? PaletteCartes.orchestrator : "white"
                }
                HoverHandler { id: survolBouton }
                ToolTip.visible: survolBouton.hovered
                ToolTip.text: ligne.row.infobulle || ""
                ZoneBouton {
                    anchors.fill: parent
                    rayonAnneau: parent.radius
                    Accessible.name: ligne.row.actionLabel || ""
                    onActionne: {
                        if (ligne.row.action)
                            ligne.action(ligne.row.action, ligne.row.actionIntent)
                        else
                            ligne.intent(ligne.row.actionIntent)
                    }
                }
            }
        }
    }
    Column {
        id: detail
        objectName: "detailLigne"
        visible: ligne.expanded
        x: 10
        y: compacte.implicitHeight + 12
        width: ligne.width - 20
        spacing: 5
        Repeater {
            model: ligne.expanded ? (ligne.row.cells || []) : []
            delegate: Column {
                required property string modelData
                required property int index
                visible: index < ligne.columns.length && modelData !== ""
                width: detail.width
                spacing: 1
                Text { text: ligne.columns[index] || ""; textFormat: Text.PlainText; font: PaletteCartes.mono(10, Font.DemiBold, PaletteCartes.zenT); color: PaletteCartes.textFaint }
                Text { width: parent.width; text: modelData; textFormat: Text.PlainText; wrapMode: Text.Wrap; font.pixelSize: 11; color: PaletteCartes.textDim }
            }
        }
    }
}
