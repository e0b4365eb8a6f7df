import QtQuick
import QtQuick.Controls
import Wexmoor.Cartes
import Wexmoor.Reglages
import "qrc:/wexmoor/cards"

// The night-watch page: start the watch now, and how long an absence lasts before it goes
// hunting on its own. A pick is stored at once.
Column {
    id: page
    objectName: "pageVeilleuse"
    property QtObject navigation
    spacing: 18

    ModeleVeilleuse { id: modele }

    BoutonPoussoir {
        objectName: "passerEnVeilleuse"
        Accessible.name: OutilsCartes.texte("Passer en veilleuse maintenant")
        visible: modele.veilleuseJoignable
        palette.button: PaletteCartes.cardFillHi
        contentItem: Row {
            spacing: 6
            Symbole {
                anchors.verticalCenter: parent.verticalCenter
                nom: "moon.fill"
                taille: 11
                color: PaletteCartes.textPrimary
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                objectName: "libellePasserEnVeilleuse"
                text: OutilsCartes.texte("Passer en veilleuse maintenant")
                color: PaletteCartes.textPrimary
                font.pointSize: PaletteCartes.pt(11.5)
                font.weight: Font.Medium
            }
        }
        onClicked: modele.passerEnVeilleuse()
    }
    Text {
        visible: modele.veilleuseJoignable
        width: page.width
        wrapMode: Text.Wrap
        text: OutilsCartes.texte("La volerie veille — elle prépare, rien ne part. Toute interaction la réveille.")
        color: PaletteCartes.textDim
        font.pixelSize: 10
    }

    Column {
        width: page.width
        spacing: 8
        Text {
            text: OutilsCartes.texte("CHASSER APRÈS…")
            color: PaletteCartes.textFaint
            font.pixelSize: 9
            font.weight: Font.DemiBold
            font.letterSpacing: 1.2
        }
        Repeater {
            model: modele.choix
            delegate: RadioButton {
                required property var modelData
                objectName: "seuil." + modelData.valeur
                AnneauFocus { rayon: 4 }
                checked: modele.seuil === modelData.valeur
                text: modelData.libelle
                palette.windowText: PaletteCartes.textPrimary
                palette.text: PaletteCartes.orchestrator
                // The pick is the model's to store; the dot follows what it holds.
                onClicked: {
                    modele.choisir(modelData.valeur)
                    checked = Qt.binding(function () { return modele.seuil === modelData.valeur })
                }
            }
        }
        Text {
            width: parent.width
            wrapMode: Text.Wrap
            text: OutilsCartes.texte("L'absence au-delà de laquelle la volerie part chasser. « Jamais » garde la chasse à la demande.")
            color: PaletteCartes.textDim
            font.pixelSize: 10
        }
    }
}
