import QtQuick
import Wexmoor.Cartes
import Wexmoor.Canvas
import "qrc:/wexmoor/cards"

// The pill of a node at far zoom: a big dot in the colour of its state over its title. A canvas
// may show thousands at once: the dot and its glow are one shared picture, and the two stand
// where a centred column would put them, with no column or frame items of their own.
Rectangle {
    id: face
    property var signet
    property size taille
    readonly property var m: OutilsCanvas.mesuresPastille(taille.width, taille.height)
    readonly property color teinte: signet.etat === "travaille" ? PaletteCartes.warn
                                  : signet.etat === "besoinDeVous" ? signet.accent : PaletteCartes.textMuted
    readonly property real hautPile: m.point + m.espace + titre.height
    function hex(c) {
        const h = v => ("0" + Math.round(v * 255).toString(16)).slice(-2)
        return h(c.a) + h(c.r) + h(c.g) + h(c.b)
    }
    objectName: "pastilleNoeud"
    width: taille.width
    height: taille.height
    color: Qt.rgba(PaletteCartes.cardFill.r, PaletteCartes.cardFill.g, PaletteCartes.cardFill.b, PaletteCartes.zen ? 0.7 : 0.364)
    Accessible.ignored: true

    BorderImage {
        objectName: "pointPastille"
        readonly property int flou: Math.round(face.m.halo)
        readonly property int etendue: Math.ceil(flou * 2)
        readonly property int bord: etendue + Math.ceil(face.m.point / 2)
        x: (face.width - face.m.point) / 2 - etendue
        y: (face.height - face.hautPile) / 2 - etendue
        width: face.m.point + 2 * etendue
        height: width
        source: "image://ombres/point/" + flou + "/" + face.hex(face.teinte) + "/" + face.m.point / 2
        border { left: bord; right: bord; top: bord; bottom: bord }
        smooth: true
    }
    Text {
        id: titre
        objectName: "titrePastille"
        x: (face.width - width) / 2
        y: (face.height - face.hautPile) / 2 + face.m.point + face.m.espace
        width: Math.min(implicitWidth, face.width)
        text: face.signet.titre
        font.pointSize: PaletteCartes.pt(face.m.titre)
        font.bold: true
        color: PaletteCartes.textPrimary
        maximumLineCount: 1
        fontSizeMode: Text.HorizontalFit
        minimumPointSize: PaletteCartes.pt(face.m.titre * 0.5)
        horizontalAlignment: Text.AlignHCenter
    }
}
