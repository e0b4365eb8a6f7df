import QtQuick
import QtQuick.Controls
import Wexmoor.Cartes
import Wexmoor.Focus
import "qrc:/wexmoor/cards"

// The ambiances' music, one preset at a time: a link or search words, or the preset's own.
Column {
    id: panneau
    property ModeleAmbiancesPanneau modele: ModeleAmbiancesPanneau {}
    objectName: "ambiancesPanneau"
    spacing: 10
    width: 420

    Text {
        text: OutilsCartes.texte("AMBIANCES")
        font.pixelSize: 9
        font.weight: Font.DemiBold
        font.letterSpacing: 1.2
        color: PaletteCartes.textFaint
    }
    Row {
        objectName: "segmentsAmbiances"
        spacing: 0
        Accessible.role: Accessible.Grouping
        Accessible.name: OutilsCartes.texte("Ambiance")
        Repeater {
            model: panneau.modele.presets
            Rectangle {
                required property var modelData
                readonly property bool choisi: panneau.modele.choisie === modelData.id
                objectName: "segment_" + modelData.id
                width: titre.implicitWidth + 20
                height: 24
                radius: 6
                color: choisi ? PaletteCartes.cardFillHi : Qt.rgba(PaletteCartes.cardFill.r, PaletteCartes.cardFill.g, PaletteCartes.cardFill.b, 0.6)
                border.color: PaletteCartes.stroke
                Text {
                    id: titre
                    anchors.centerIn: parent
                    text: parent.modelData.titre
                    color: parent.choisi ? PaletteCartes.textPrimary : PaletteCartes.textDim
                    font.pixelSize: 11
                }
                ZoneBouton {
                    anchors.fill: parent
                    rayonAnneau: 6
                    Accessible.name: parent.modelData.titre
                    Accessible.selected: parent.choisi
                    onActionne: panneau.modele.choisie = parent.modelData.id
                }
            }
        }
    }
    Row {
        spacing: 8
        width: panneau.width
        Rectangle {
            width: panneau.width - (defaut.visible ? defaut.width + 8 : 0)
            height: 26
            radius: 7
            color: Qt.rgba(PaletteCartes.cardFill.r, PaletteCartes.cardFill.g, PaletteCartes.cardFill.b, 0.6)
            border.color: PaletteCartes.stroke
            border.width: 1
            AnneauFocus { cible: champ; cadre: parent; rayon: 7 }
            TextInput {
                id: champ
                objectName: "musiqueAmbiance"
                anchors.fill: parent
                anchors.leftMargin: 8
                anchors.rightMargin: 8
                verticalAlignment: TextInput.AlignVCenter
                clip: true
                color: PaletteCartes.textPrimary
                font.pixelSize: 10
                text: panneau.modele.texte
                activeFocusOnTab: true
                Accessible.role: Accessible.EditableText
                Accessible.name: OutilsCartes.texte("Lien de playlist, de vidéo, ou mots-clés…")
                onTextEdited: panneau.modele.editer(text)
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: champ.text === ""
                    text: OutilsCartes.texte("Lien de playlist, de vidéo, ou mots-clés…")
                    color: PaletteCartes.textFaint
                    font.pixelSize: 10
                }
            }
        }
        Text {
            id: defaut
            objectName: "defautAmbiance"
            visible: panneau.modele.defautVisible
            anchors.verticalCenter: parent.verticalCenter
            text: OutilsCartes.texte("Défaut")
            font.pixelSize: 10
            color: PaletteCartes.orchestrator
            ZoneBouton {
                anchors.fill: parent
                Accessible.name: defaut.text
                onActionne: panneau.modele.defaut()
            }
        }
    }
    Text {
        objectName: "origineAmbiance"
        text: panneau.modele.origine
        font.pixelSize: 10
        color: PaletteCartes.textFaint
    }
}
