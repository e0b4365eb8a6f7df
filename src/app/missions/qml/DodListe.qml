import QtQuick
import Wexmoor.Cartes
import "qrc:/wexmoor/cards"

// The mission's definition of done: each criterion met or not, under a counter.
Column {
    id: liste
    property var criteres: []
    property string compteur: "0/0"
    spacing: 3
    topPadding: 4
    bottomPadding: 2

    Item {
        width: liste.width
        height: entete.implicitHeight + 6
        Row {
            id: entete
            y: 6
            spacing: 6
            Symbole { nom: "checklist"; taille: 9; font.bold: true; color: PaletteCartes.textFaint }
            Text {
                text: OutilsCartes.texte("Critères de fin")
                color: PaletteCartes.textMuted
                font.pixelSize: 12
                font.weight: Font.DemiBold
            }
        }
        Text {
            objectName: "compteurDod"
            anchors.right: parent.right
            y: 6
            text: liste.compteur
            color: PaletteCartes.textFaint
            font.pixelSize: 12
            font.weight: Font.Medium
        }
    }
    Repeater {
        model: liste.criteres
        delegate: Row {
            required property var modelData
            width: liste.width
            spacing: 6
            Symbole {
                nom: modelData.satisfait ? "checkmark.circle.fill" : "circle"
                taille: 9; font.bold: true
                color: modelData.satisfait ? PaletteCartes.ok : PaletteCartes.textFaint
            }
            Text {
                width: liste.width - 20
                text: modelData.texte
                color: modelData.satisfait ? PaletteCartes.textMuted : PaletteCartes.textPrimary
                font.pixelSize: 12
                font.weight: Font.Medium
                font.strikeout: modelData.satisfait
                maximumLineCount: 2
                wrapMode: Text.Wrap
                elide: Text.ElideRight
            }
        }
    }
}
