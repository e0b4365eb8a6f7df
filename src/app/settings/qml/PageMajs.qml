import QtQuick
import QtQuick.Controls
import Wexmoor.Cartes
import Wexmoor.Reglages
import "qrc:/wexmoor/cards"

// The updates page: the version of this build. Updates come with the system's packages or a
// new checkout, so the check's switch and button stay inert, as the menu's item does.
Column {
    id: page
    objectName: "pageMajs"
    property QtObject navigation
    spacing: 18

    ModeleMisesAJour { id: modele }

    Row {
        spacing: 8
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: OutilsCartes.texte("Version installée :")
            color: PaletteCartes.textDim
            font.pixelSize: 12
        }
        Text {
            objectName: "version"
            anchors.verticalCenter: parent.verticalCenter
            text: modele.version
            color: PaletteCartes.textPrimary
            font.pixelSize: 12
            font.weight: Font.DemiBold
        }
    }
    BasculeReglage {
        objectName: "verificationAuto"
        enabled: false
        titre: OutilsCartes.texte("Vérifier automatiquement")
        detail: OutilsCartes.texte("Sans flux de mises à jour ici : le système les apporte avec ses paquets.")
        valeur: false
    }
    BoutonPoussoir {
        objectName: "rechercherMajs"
        Accessible.name: OutilsCartes.texte("Rechercher les mises à jour…")
        enabled: false
        palette.button: PaletteCartes.cardFillHi
        contentItem: Row {
            spacing: 6
            opacity: 0.5
            Symbole {
                anchors.verticalCenter: parent.verticalCenter
                nom: "arrow.down.circle"
                taille: 11
                color: PaletteCartes.textPrimary
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                objectName: "libelleRechercherMajs"
                text: OutilsCartes.texte("Rechercher les mises à jour…")
                color: PaletteCartes.textPrimary
                font.pointSize: PaletteCartes.pt(11.5)
                font.weight: Font.Medium
            }
        }
    }
    Text {
        objectName: "noteMajs"
        width: page.width
        wrapMode: Text.Wrap
        text: OutilsCartes.texte("Les mises à jour viennent avec les paquets du système, ou d'une nouvelle copie des sources reconstruite. Ces commandes restent donc inertes ; rien ne casse.")
        color: PaletteCartes.textFaint
        font.pixelSize: 10
    }
}
