import QtQuick
import QtQuick.Controls
import Wexmoor.Cartes
import Wexmoor.Reglages
import "qrc:/wexmoor/cards"

// The call signs new agents get, one a line; the refused lines stay in the editor and are
// said in the warning colour. Agents already open keep their names.
Column {
    id: panneau
    objectName: "indicatifs"
    spacing: 8

    RosterPanneau { id: roster }

    Item {
        width: panneau.width
        height: Math.max(legende.implicitHeight, revenir.implicitHeight)
        Text {
            id: legende
            objectName: "legendeIndicatifs"
            anchors.verticalCenter: parent.verticalCenter
            text: OutilsCartes.texte("LES INDICATIFS")
            color: PaletteCartes.textFaint
            font.pixelSize: 9
            font.weight: Font.DemiBold
            font.letterSpacing: 1.2
        }
        Text {
            id: revenir
            objectName: "revenirAuxRapaces"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: OutilsCartes.texte("Revenir aux rapaces")
            color: PaletteCartes.orchestrator
            font.pointSize: PaletteCartes.pt(10.5)
            font.weight: Font.Medium
            ZoneBouton {
                anchors.fill: parent
                Accessible.name: revenir.text
                onActionne: roster.revenir()
            }
        }
    }
    Rectangle {
        width: panneau.width
        height: 104
        radius: 10
        color: PaletteCartes.cardFill
        border.width: 1
        border.color: PaletteCartes.stroke
        AnneauFocus { cible: editeur; cadre: parent; rayon: 10 }
        ScrollView {
            anchors.fill: parent
            anchors.margins: 1
            clip: true
            TextArea {
                id: editeur
                objectName: "editeurIndicatifs"
                text: roster.texte
                padding: 6
                color: PaletteCartes.textPrimary
                font.pointSize: PaletteCartes.pt(11.5)
                background: null
                wrapMode: TextEdit.NoWrap
                Accessible.name: OutilsCartes.texte("LES INDICATIFS")
                onTextChanged: roster.modifier(text)
            }
        }
    }
    Text {
        objectName: "refusIndicatifs"
        visible: roster.refuses !== ""
        width: panneau.width
        text: roster.refuses
        color: PaletteCartes.warn
        font.pixelSize: 10
        wrapMode: Text.Wrap
    }
}
