import QtQuick
import QtQuick.Controls
import Wexmoor.Cartes
import "qrc:/wexmoor/cards"

// What an item asks of the user: nothing (no space taken), work (a pulsing glyph), a decision
// (the waiting dot with its ring) or done (a check mark).
Item {
    id: point
    property string attention: "repos" // repos, travaille, besoinDeVous, fini
    property color accent: PaletteCartes.warn
    implicitWidth: attention === "repos" ? 0 : (attention === "travaille" ? 9 : 8)
    implicitHeight: implicitWidth
    width: implicitWidth
    height: implicitHeight
    visible: attention !== "repos"

    PulsingGlyph {
        anchors.centerIn: parent
        visible: point.attention === "travaille"
        accent: point.accent
        taille: 9
    }
    Rectangle {
        objectName: "pointAttention"
        visible: point.attention === "besoinDeVous"
        anchors.fill: parent
        radius: width / 2
        color: PaletteCartes.warn
        // The ring draws beyond the point without taking room: a 3-point stroke centred on the
        // point's 8-point circle (a border is drawn inside its rectangle, hence 11 points),
        // scaled by 1.8, about 20 points across.
        Rectangle {
            objectName: "anneauAttention"
            anchors.centerIn: parent
            // Exactly about the point's centre, not rounded to a whole pixel.
            anchors.alignWhenCentered: false
            width: 11; height: 11; radius: 5.5
            scale: 1.8
            color: "transparent"
            border.width: 3
            border.color: Qt.rgba(PaletteCartes.warn.r, PaletteCartes.warn.g, PaletteCartes.warn.b, 0.45)
        }
        HoverHandler { id: survol }
        ToolTip.visible: survol.hovered
        ToolTip.delay: 600
        ToolTip.text: OutilsCartes.texte("Cet élément attend une décision de votre part.")
        Accessible.role: Accessible.StaticText
        Accessible.name: OutilsCartes.texte("besoin de vous")
    }
    Symbole {
        anchors.centerIn: parent
        visible: point.attention === "fini"
        nom: "checkmark"; taille: 8; font.weight: Font.Black
        color: PaletteCartes.ok
        Accessible.name: OutilsCartes.texte("terminé")
    }
}
