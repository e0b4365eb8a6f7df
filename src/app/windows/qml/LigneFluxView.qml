import QtQuick
import Wexmoor.Cartes
import "qrc:/wexmoor/cards"

// One line of an activity stream: its glyph, its text in the style's colour, its time.
Row {
    id: ligne
    required property string glyphe
    required property string texte
    required property string style
    required property string heure
    property color accent: PaletteCartes.orchestrator
    property bool paused: false
    readonly property color couleur: style === "raisonnement" ? PaletteCartes.textFaint
                                   : style === "outil" ? accent
                                   : style === "sortie" ? PaletteCartes.textPrimary
                                   : style === "erreur" ? PaletteCartes.danger
                                   : PaletteCartes.textDim
    spacing: 7

    Item {
        width: 12
        height: Math.max(marque.implicitHeight, 14)
        PulsingGlyph {
            visible: ligne.glyphe === "✻"
            anchors.horizontalCenter: parent.horizontalCenter
            accent: ligne.accent
            taille: 11
            paused: ligne.paused
        }
        RotatingGlyph {
            visible: ligne.glyphe === "⟳"
            anchors.horizontalCenter: parent.horizontalCenter
            accent: ligne.accent
            opacity: 0.9
            paused: ligne.paused
        }
        Text {
            id: marque
            visible: ligne.glyphe !== "✻" && ligne.glyphe !== "⟳"
            anchors.horizontalCenter: parent.horizontalCenter
            text: ligne.glyphe
            font: PaletteCartes.mono(11, Font.Normal, PaletteCartes.zenT)
            color: ligne.couleur
        }
    }
    TextEdit {
        objectName: "texteLigne"
        width: Math.max(0, ligne.width - 12 - heureTexte.width - 2 * ligne.spacing - 6)
        text: ligne.texte
        readOnly: true
        selectByMouse: true
        wrapMode: TextEdit.Wrap
        font.family: "monospace"
        font.pointSize: PaletteCartes.pt(11.5)
        font.italic: ligne.style === "raisonnement"
        color: ligne.couleur
    }
    Item { width: 6; height: 1 }
    Text {
        id: heureTexte
        text: ligne.heure
        font: PaletteCartes.mono(10, Font.Normal, PaletteCartes.zenT)
        color: PaletteCartes.textFaint
    }
}
