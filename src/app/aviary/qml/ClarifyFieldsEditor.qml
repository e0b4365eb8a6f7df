import QtQuick
import QtQuick.Controls
import Wexmoor.Cartes
import "qrc:/wexmoor/cards"

// One labelled control per field of a clarification form, in order. The answers belong to the
// card: it passes its two maps (text by field id, option index by field id) and takes every
// change back through the two signals.
Column {
    id: editeur
    property var fields: []
    property var texts: ({})
    property var picks: ({})
    property color accent: PaletteCartes.orchestrator
    signal texteChange(string id, string texte)
    signal choixChange(string id, int rang)

    spacing: 10

    Repeater {
        model: editeur.fields
        delegate: Column {
            id: champ
            required property var modelData
            width: editeur.width
            spacing: 5
            Text {
                objectName: "etiquette." + champ.modelData.id
                text: champ.modelData.label
                font.pointSize: PaletteCartes.pt(10.5)
                font.weight: Font.DemiBold
                color: PaletteCartes.textFaint
            }
            // A one-line or a multi-line text.
            Rectangle {
                visible: champ.modelData.texte
                width: parent.width
                height: champ.modelData.multiligne ? 74 + 12 : ligne.implicitHeight + 12
                radius: 8
                color: PaletteCartes.cardFillHi
                border.width: 1
                border.color: PaletteCartes.stroke
                AnneauFocus { cible: ligne; cadre: parent; rayon: 8 }
                AnneauFocus { cible: zoneMultiligne; cadre: parent; rayon: 8 }
                TextInput {
                    id: ligne
                    objectName: "champ." + champ.modelData.id
                    visible: champ.modelData.texte && !champ.modelData.multiligne
                    x: 8
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - 16
                    clip: true
                    activeFocusOnTab: visible
                    font.pixelSize: 12
                    color: PaletteCartes.textPrimary
                    selectionColor: editeur.accent
                    text: champ.modelData.id in editeur.texts ? editeur.texts[champ.modelData.id] : (champ.modelData.prefill || "")
                    onTextEdited: editeur.texteChange(champ.modelData.id, text)
                }
                TextArea {
                    id: zoneMultiligne
                    objectName: "champ." + champ.modelData.id
                    visible: champ.modelData.texte && champ.modelData.multiligne
                    anchors.fill: parent
                    anchors.margins: 6
                    background: null
                    wrapMode: TextEdit.Wrap
                    font.pixelSize: 12
                    color: PaletteCartes.textPrimary
                    text: champ.modelData.id in editeur.texts ? editeur.texts[champ.modelData.id] : (champ.modelData.prefill || "")
                    onTextChanged: if (activeFocus) editeur.texteChange(champ.modelData.id, text)
                }
            }
            // A choice among options.
            ComboBox {
                objectName: "choix." + champ.modelData.id
                AnneauFocus { rayon: 8 }
                visible: !champ.modelData.texte
                width: parent.width
                model: champ.modelData.texte ? [] : champ.modelData.options
                currentIndex: champ.modelData.id in editeur.picks ? editeur.picks[champ.modelData.id]
                                                                  : (champ.modelData.selection || 0)
                palette.highlight: editeur.accent
                onActivated: (rang) => editeur.choixChange(champ.modelData.id, rang)
                contentItem: Text {
                    leftPadding: 8
                    text: parent.displayText
                    font.pixelSize: 12
                    color: PaletteCartes.textPrimary
                    verticalAlignment: Text.AlignVCenter
                    elide: Text.ElideRight
                }
                background: Rectangle {
                    implicitHeight: 28
                    radius: 8
                    color: PaletteCartes.cardFillHi
                    border.width: 1
                    border.color: PaletteCartes.stroke
                }
            }
        }
    }
}
