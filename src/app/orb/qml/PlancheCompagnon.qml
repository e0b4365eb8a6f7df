import QtQuick
import Wexmoor.Cartes
import Wexmoor.Orbe

// Everything the companion can show: its eight moods, then the avatar's twenty-three
// expressions, which all wear the resting orb and differ only by their texts.
Column {
    id: planche
    objectName: "plancheCompagnon"
    property int colonnes: Math.max(1, Math.floor((width + 12) / (86 + 12)))
    spacing: 16

    component Vignette: Rectangle {
        id: vignette
        required property string nom
        required property string detail
        property string humeur: "repos"
        property real coteOrbe: 46
        width: (planche.width - 12 * (planche.colonnes - 1)) / planche.colonnes
        height: contenu.implicitHeight + 16
        radius: 10
        color: Qt.rgba(PaletteCartes.bg.r, PaletteCartes.bg.g, PaletteCartes.bg.b, 0.35)
        Column {
            id: contenu
            y: 8
            width: parent.width
            spacing: 5
            CompagnonDemo {
                anchors.horizontalCenter: parent.horizontalCenter
                humeur: vignette.humeur
                cote: vignette.coteOrbe
            }
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: vignette.nom
                font.pixelSize: 10
                color: PaletteCartes.textPrimary
            }
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: vignette.detail
                font.pixelSize: 9
                font.weight: Font.DemiBold
                color: PaletteCartes.textFaint
                wrapMode: Text.WordWrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
        }
    }

    component Titre: Text {
        font.pixelSize: 9
        font.weight: Font.DemiBold
        font.letterSpacing: 1.2
        color: PaletteCartes.textFaint
    }

    Column {
        width: parent.width
        spacing: 10
        Titre { text: OutilsCartes.texte("LES HUMEURS — ce que l'app déclenche") }
        Flow {
            objectName: "humeursCompagnon"
            width: parent.width
            spacing: 12
            Repeater {
                model: OutilsCompagnon.humeurs()
                Vignette {
                    required property var modelData
                    nom: modelData.nom
                    detail: modelData.detail
                    humeur: modelData.nom
                    coteOrbe: 52
                }
            }
        }
    }
    Column {
        width: parent.width
        spacing: 10
        Titre { text: OutilsCartes.texte("LES EXPRESSIONS — le vestiaire, figé") }
        Flow {
            objectName: "expressionsCompagnon"
            width: parent.width
            spacing: 12
            Repeater {
                model: OutilsCompagnon.expressions()
                Vignette {
                    required property var modelData
                    nom: modelData.nom
                    detail: modelData.detail
                }
            }
        }
    }
}
