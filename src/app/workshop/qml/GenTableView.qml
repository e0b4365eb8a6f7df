import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Wexmoor.Cartes
import Wexmoor.Atelier
import "qrc:/wexmoor/cards"

// A small table: click a title to sort (ascending, descending, as written), filter the rows
// from five rows up, unfold a row to read every cell. Nothing here changes the card.
Rectangle {
    id: vue
    property var table: ({})
    property bool snapshot: false
    property real zenT: PaletteCartes.zenT
    property int sortColumn: -1
    property bool sortAscending: true
    property string filterText: ""
    property bool filterOpen: false
    property int expandedRow: -1
    signal intent(string phrase)
    signal action(var action, string repli)

    readonly property var columns: table.columns || []
    readonly property var rows: table.rows || []
    readonly property bool hasActionColumn: !!table.colonneAction
    readonly property var visibleOrder: OutilsAtelier.ordre(rows, sortColumn, sortAscending, filterText)
    readonly property int hiddenCount: OutilsAtelier.masquees(rows, sortColumn, sortAscending, filterText)

    objectName: "tableau"
    implicitHeight: pile.implicitHeight
    radius: 8
    color: "transparent"
    clip: true

    function cycleSort(i) {
        const t = OutilsAtelier.trier(sortColumn, sortAscending, i)
        sortColumn = t.colonne
        sortAscending = t.ascendant
    }

    Column {
        id: pile
        width: vue.width

        Rectangle {
            width: pile.width
            height: entete.implicitHeight + 12
            color: PaletteCartes.cardFillHi
            RowLayout {
                id: entete
                x: 10
                y: 6
                width: parent.width - 20
                spacing: 0
                Repeater {
                    model: vue.columns
                    delegate: Item {
                        id: titre
                        required property string modelData
                        required property int index
                        readonly property bool triee: vue.sortColumn === index
                        objectName: "colonne." + index
                        enabled: vue.rows.length >= 2
                        Layout.fillWidth: true
                        Layout.preferredWidth: 10
                        implicitHeight: ligneTitre.implicitHeight
                        Row {
                            id: ligneTitre
                            spacing: 3
                            Text {
                                text: titre.modelData
                                textFormat: Text.PlainText
                                font: PaletteCartes.mono(10, Font.DemiBold, PaletteCartes.zenT)
                                color: titre.triee ? PaletteCartes.textDim : PaletteCartes.textFaint
                                elide: Text.ElideRight
                                width: Math.min(implicitWidth, titre.width - 14)
                            }
                            Symbole {
                                objectName: "chevron"
                                visible: titre.triee
                                nom: vue.sortAscending ? "chevron.up" : "chevron.down"
                                taille: 7
                                font.bold: true
                                color: PaletteCartes.orchestrator
                            }
                        }
                        ZoneBouton {
                            anchors.fill: parent
                            Accessible.name: titre.modelData
                            Accessible.selected: titre.triee
                            onActionne: vue.cycleSort(titre.index)
                        }
                    }
                }
                Item {
                    visible: vue.rows.length >= 5 || vue.hasActionColumn
                    Layout.preferredWidth: vue.rows.length >= 5 && !vue.hasActionColumn ? 22 : 84
                    implicitHeight: loupe.implicitHeight
                    BoutonTexte {
                        id: loupe
                        objectName: "boutonFiltre"
                        visible: vue.rows.length >= 5
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        symbole: vue.filterOpen ? "xmark.circle.fill" : "magnifyingglass"
                        taille: 10
                        couleur: vue.filterOpen ? PaletteCartes.orchestrator : PaletteCartes.textFaint
                        aide: OutilsCartes.texte("Filtrer les lignes")
                        onAction: {
                            vue.filterOpen = !vue.filterOpen
                            if (!vue.filterOpen)
                                vue.filterText = ""
                        }
                    }
                }
            }
        }
        Rectangle {
            visible: vue.filterOpen
            width: pile.width
            height: visible ? champ.implicitHeight + 10 : 0
            color: Qt.rgba(PaletteCartes.cardFillHi.r, PaletteCartes.cardFillHi.g, PaletteCartes.cardFillHi.b, 0.6)
            Row {
                x: 10
                y: 5
                spacing: 6
                Symbole { nom: "line.3.horizontal.decrease"; taille: 9; color: PaletteCartes.textFaint; anchors.verticalCenter: parent.verticalCenter }
                TextField {
                    id: champ
                    objectName: "champFiltre"
                    AnneauFocus { rayon: 2 }
                    width: pile.width - 40
                    background: null
                    padding: 0
                    placeholderText: OutilsCartes.texte("Filtrer…")
                    font.pixelSize: 11
                    color: PaletteCartes.textPrimary
                    text: vue.filterText
                    onTextEdited: vue.filterText = text
                }
            }
        }
        ListView {
            id: liste
            objectName: "lignesTableau"
            width: pile.width
            height: contentHeight
            interactive: false
            model: LignesTableau { ordre: vue.visibleOrder }
            moveDisplaced: Transition {
                enabled: !vue.snapshot
                NumberAnimation { properties: "y"; duration: OutilsAtelier.dureeRessort(400, 82); easing: OutilsAtelier.ressort(400, 82) }
            }
            move: moveDisplaced
            displaced: moveDisplaced
            delegate: GenTableRow {
                required property int ligne
                required property int index
                width: liste.width
                row: vue.rows[ligne]
                indexLigne: ligne
                position: index
                columns: vue.columns
                hasActionColumn: vue.hasActionColumn
                expanded: vue.expandedRow === ligne
                snapshot: vue.snapshot
                onTap: vue.expandedRow = (vue.expandedRow === ligne ? -1 : ligne)
                onIntent: (p) => vue.intent(p)
                onAction: (a, p) => vue.action(a, p)
            }
        }
        Rectangle {
            visible: vue.hiddenCount > 0
            width: pile.width
            height: visible ? pied.implicitHeight + 8 : 0
            color: Qt.rgba(PaletteCartes.cardFillHi.r, PaletteCartes.cardFillHi.g, PaletteCartes.cardFillHi.b, 0.6)
            Text {
                id: pied
                objectName: "lignesMasquees"
                x: 10
                y: 4
                text: OutilsAtelier.texteMasquees(vue.hiddenCount)
                font.pixelSize: 10
                color: PaletteCartes.textFaint
            }
        }
    }
    Rectangle {
        anchors.fill: parent
        radius: 8
        color: "transparent"
        border.width: 1
        border.color: PaletteCartes.stroke
    }
}
