import QtQuick
import Wexmoor.Cartes
import "qrc:/wexmoor/cards"

// Held to talk, or pressed to open and pressed again to close.
Column {
    id: section
    required property QtObject panneau
    spacing: 10

    TitreVoix {
        width: parent.width
        titre: OutilsCartes.texte("Activation")
        sousTitre: OutilsCartes.texte("Comment la touche ouvre et ferme le micro.")
    }
    Row {
        id: rangee
        width: parent.width
        spacing: 10
        readonly property real hauteur: {
            let h = 86
            for (let i = 0; i < repeteur.count; ++i)
                h = Math.max(h, repeteur.itemAt(i) ? repeteur.itemAt(i).hauteurNaturelle : 0)
            return h
        }
        Repeater {
            id: repeteur
            // Kept while their texts change: a tile made again would drop the click it was in the middle of.
            model: section.panneau.tuilesActivation.length
            delegate: Rectangle {
                id: tuile
                required property int index
                readonly property var modelData: section.panneau.tuilesActivation[index]
                readonly property real hauteurNaturelle: contenu.implicitHeight + 24
                objectName: "tuileActivation." + modelData.valeur
                width: (rangee.width - 10) / 2
                height: rangee.hauteur
                opacity: modelData.desactivee ? 0.55 : 1
                radius: 12
                color: modelData.choisie ? PaletteCartes.cardFillHi : PaletteCartes.cardFill
                border.color: modelData.choisie ? PaletteCartes.orchestrator : PaletteCartes.stroke
                border.width: modelData.choisie ? 1.5 : 1
                Column {
                    id: contenu
                    x: 12; y: 12
                    width: parent.width - 24
                    spacing: 6
                    Row {
                        width: parent.width
                        spacing: 6
                        Symbole {
                            objectName: "symboleActivation." + tuile.modelData.valeur
                            nom: tuile.modelData.valeur === "maintenir" ? "hand.point.up.left" : "power"
                            taille: 11
                            color: tuile.modelData.choisie ? PaletteCartes.orchestrator : PaletteCartes.textDim
                        }
                        Text {
                            width: parent.width - 40
                            text: tuile.modelData.titre
                            color: tuile.modelData.desactivee ? PaletteCartes.textDim : PaletteCartes.textPrimary
                            font.pixelSize: 11
                            font.weight: Font.DemiBold
                            wrapMode: Text.Wrap
                        }
                        Symbole {
                            visible: tuile.modelData.choisie
                            nom: "checkmark.circle.fill"
                            taille: 11
                            color: PaletteCartes.orchestrator
                        }
                    }
                    Text {
                        width: parent.width
                        text: tuile.modelData.detail
                        color: PaletteCartes.textDim
                        font.pixelSize: 10
                        wrapMode: Text.Wrap
                    }
                }
                ZoneBouton {
                    anchors.fill: parent
                    enabled: !tuile.modelData.desactivee
                    Accessible.name: tuile.modelData.titre
                    Accessible.selected: tuile.modelData.choisie
                    onActionne: section.panneau.store.choisirActivationRaw(tuile.modelData.valeur)
                }
            }
        }
    }
}
