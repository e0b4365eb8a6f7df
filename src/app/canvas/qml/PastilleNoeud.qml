import QtQuick
import Wexmoor.Cartes
import Wexmoor.Canvas
import "qrc:/wexmoor/cards"

// The pill of a node at far zoom: a big dot in the colour of its state over its title.
Rectangle {
    id: face
    property var signet
    property size taille
    readonly property var m: OutilsCanvas.mesuresPastille(taille.width, taille.height)
    readonly property color teinte: signet.etat === "travaille" ? PaletteCartes.warn
                                  : signet.etat === "besoinDeVous" ? signet.accent : PaletteCartes.textMuted
    objectName: "pastilleNoeud"
    width: taille.width
    height: taille.height
    color: Qt.rgba(PaletteCartes.cardFill.r, PaletteCartes.cardFill.g, PaletteCartes.cardFill.b, PaletteCartes.zen ? 0.7 : 0.364)
    Accessible.ignored: true

    Column {
        anchors.centerIn: parent
        spacing: face.m.espace
        Item {
            width: face.m.point
            height: face.m.point
            anchors.horizontalCenter: parent.horizontalCenter
            Ombre {
                couleur: Qt.rgba(face.teinte.r, face.teinte.g, face.teinte.b, face.teinte.a * 0.75)
                flou: Math.round(face.m.halo)
                coins: face.m.point / 2
            }
            // The dot is the shared picture of a disc, stretched: a rounded rectangle would keep
            // a picture of its own for each of the thousands of faces under the software renderer.
            BorderImage {
                readonly property int rayon: Math.floor(face.m.point / 2)
                function hex(c) {
                    const h = v => ("0" + Math.round(v * 255).toString(16)).slice(-2)
                    return h(c.a) + h(c.r) + h(c.g) + h(c.b)
                }
                objectName: "pointPastille"
                anchors.fill: parent
                source: "image://ombres/0/" + hex(face.teinte) + "/" + rayon
                border { left: rayon; right: rayon; top: rayon; bottom: rayon }
                smooth: true
            }
        }
        Text {
            objectName: "titrePastille"
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(implicitWidth, face.width)
            text: face.signet.titre
            font.pixelSize: Math.round(face.m.titre)
            font.bold: true
            color: PaletteCartes.textPrimary
            maximumLineCount: 1
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: Math.round(font.pixelSize * 0.5)
            horizontalAlignment: Text.AlignHCenter
        }
    }
}
