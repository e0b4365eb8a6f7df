import QtQuick
import QtQuick.Controls
import Wexmoor.Cartes
import "qrc:/wexmoor/cards"

// The key of each voice gesture; a click on a field, then the key wanted.
Column {
    id: section
    required property QtObject panneau
    spacing: 10

    TitreVoix {
        width: parent.width
        titre: OutilsCartes.texte("Touches")
        sousTitre: OutilsCartes.texte("Cliquez un champ puis appuyez sur la touche voulue.")
    }
    // One row per gesture, kept while the rows' texts change: a row made again would drop the
    // click its field was in the middle of.
    Repeater {
        model: section.panneau.lignesTouches.length
        delegate: Row {
            id: ligne
            objectName: "ligneTouche." + modelData.geste
            required property int index
            readonly property var modelData: section.panneau.lignesTouches[index]
            spacing: 10
            Column {
                objectName: "textesTouche." + ligne.modelData.geste
                width: Math.min(320, section.width - 190 - 40)
                anchors.verticalCenter: parent.verticalCenter
                spacing: 1
                Text {
                    objectName: "titreTouche." + ligne.modelData.geste
                    text: ligne.modelData.titre
                    color: PaletteCartes.textPrimary
                    font.pixelSize: 12
                }
                Text {
                    objectName: "detailTouche." + ligne.modelData.geste
                    width: parent.width
                    text: ligne.modelData.detail
                    color: PaletteCartes.textDim
                    font.pixelSize: 10
                    wrapMode: Text.Wrap
                }
            }
            Rectangle {
                objectName: "champTouche." + ligne.modelData.geste
                width: 190
                height: 26
                anchors.verticalCenter: parent.verticalCenter
                radius: 7
                color: PaletteCartes.cardFillHi
                border.color: ligne.modelData.ecoute ? PaletteCartes.orchestrator : PaletteCartes.stroke
                border.width: ligne.modelData.ecoute ? 1.5 : 1
                Text {
                    objectName: "libelleTouche." + ligne.modelData.geste
                    anchors.centerIn: parent
                    text: ligne.modelData.libelle
                    color: ligne.modelData.ecoute ? PaletteCartes.orchestrator : PaletteCartes.textPrimary
                    font.pixelSize: 11
                    font.weight: Font.DemiBold
                }
                ZoneBouton {
                    anchors.fill: parent
                    rayonAnneau: 7
                    Accessible.name: ligne.modelData.nomAccessible
                    Accessible.description: ligne.modelData.libelleTouche
                    onActionne: section.panneau.cliquerChampTouche(ligne.modelData.geste)
                }
            }
            Symbole {
                objectName: "retablirTouche." + ligne.modelData.geste
                visible: ligne.modelData.retablir
                nom: "arrow.uturn.backward"
                taille: 11
                color: PaletteCartes.textDim
                anchors.verticalCenter: parent.verticalCenter
                ZoneBouton {
                    id: zoneRetablir
                    anchors.fill: parent
                    anchors.margins: -4
                    hoverEnabled: true
                    Accessible.name: ligne.modelData.aideRetablir
                    onActionne: section.panneau.retablirTouche(ligne.modelData.geste)
                }
                ToolTip.visible: zoneRetablir.containsMouse
                ToolTip.text: ligne.modelData.aideRetablir
            }
        }
    }
    Text {
        objectName: "noteTouches"
        visible: section.panneau.store.noteTouches !== ""
        width: parent.width
        text: section.panneau.store.noteTouches
        color: section.panneau.store.noteTouchesEstRefus ? PaletteCartes.danger : PaletteCartes.warn
        font.pixelSize: 10
        wrapMode: Text.Wrap
    }
    Text {
        objectName: "toucheEnVigueur"
        width: parent.width
        text: section.panneau.toucheEnVigueur
        color: PaletteCartes.textPrimary
        font.pixelSize: 10
        wrapMode: Text.Wrap
    }
    Text {
        objectName: "lignePrises"
        width: parent.width
        text: section.panneau.lignePrises
        color: PaletteCartes.textDim
        font.pixelSize: 10
        font.weight: Font.Medium
        wrapMode: Text.Wrap
    }
    BoutonPoussoir {
        objectName: "retablirTouches"
        text: OutilsCartes.texte("Rétablir les touches d'origine")
        font.pixelSize: 11
        ToolTip.visible: hovered
        ToolTip.text: section.panneau.aideRetablirTouches
        onClicked: section.panneau.store.reinitialiserTouches()
    }
}
