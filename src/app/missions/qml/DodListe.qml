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
                font.pixelSize: 10
                font.weight: Font.DemiBold
            }
        }
        Text {
            objectName: "compteurDod"
            anchors.right: parent.right
            y: 6
            text: liste.compteur
            color: PaletteCartes.textFaint
            font.pixelSize: 10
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
                id: texte
                width: liste.width - 20
                text: modelData.texte
                color: modelData.satisfait ? PaletteCartes.textMuted : PaletteCartes.textPrimary
                font.pixelSize: 10
                font.weight: Font.Medium
                maximumLineCount: 2
                wrapMode: Text.Wrap
                elide: Text.ElideRight
                // A met criterion is struck through in the faint colour, over each of its lines
                // (the font's own strike would take the text's colour).
                property var lignes: []
                onLineLaidOut: (ligne) => {
                    const l = texte.lignes.slice(0, ligne.number)
                    l[ligne.number] = { y: ligne.y, hauteur: ligne.height,
                                        largeur: ligne.implicitWidth !== undefined ? ligne.implicitWidth : ligne.width }
                    texte.lignes = l
                }
                Repeater {
                    model: modelData.satisfait ? texte.lignes : []
                    delegate: Rectangle {
                        required property var modelData
                        objectName: "barreCritere"
                        x: 0
                        y: Math.round(modelData.y + modelData.hauteur * 0.55)
                        width: Math.min(modelData.largeur, texte.width)
                        height: 1
                        color: PaletteCartes.textFaint
                    }
                }
            }
        }
    }
}
