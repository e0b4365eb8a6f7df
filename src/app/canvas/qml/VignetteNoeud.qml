import QtQuick
import Wexmoor.Cartes
import Wexmoor.Canvas
import "qrc:/wexmoor/cards"

// The thumbnail of a node at middle zoom: its symbol, title, state, detail and live summary
// in large type, on a veil of the card colour.
Rectangle {
    id: face
    property var signet
    property size taille
    readonly property var m: OutilsCanvas.mesuresVignette(taille.width)
    objectName: "vignetteNoeud"
    width: taille.width
    height: taille.height
    color: Qt.rgba(PaletteCartes.cardFill.r, PaletteCartes.cardFill.g, PaletteCartes.cardFill.b, PaletteCartes.zen ? 1 : 0.52)
    Accessible.ignored: true

    Column {
        x: face.m.marge
        width: face.width - 2 * face.m.marge
        anchors.verticalCenter: parent.verticalCenter
        spacing: face.m.espacePile
        Row {
            width: parent.width
            spacing: face.m.espaceRangee
            Symbole {
                objectName: "symboleVignette"
                nom: face.signet.symbole
                taille: face.m.symbole
                font.weight: Font.DemiBold
                color: face.signet.accent
                anchors.verticalCenter: parent.verticalCenter
            }
            Text {
                id: titre
                objectName: "titreVignette"
                text: face.signet.titre
                font.pointSize: PaletteCartes.pt(face.m.titre)
                font.bold: true
                color: PaletteCartes.textPrimary
                maximumLineCount: 1
                fontSizeMode: Text.HorizontalFit
                minimumPointSize: PaletteCartes.pt(face.m.titre * 0.6)
                width: Math.min(implicitWidth, parent.width - face.m.titre * 2 - badge.width)
                elide: Text.ElideRight
                anchors.verticalCenter: parent.verticalCenter
            }
            Text {
                id: badge
                objectName: "badgeVignette"
                visible: OutilsCartes.pastilleVisible(face.signet.etat)
                text: visible ? OutilsCanvas.etatLibelle(face.signet.etat).toUpperCase() : ""
                font.pointSize: PaletteCartes.pt(face.m.badge)
                font.weight: Font.DemiBold
                font.family: "monospace"
                color: face.signet.etat === "travaille" ? PaletteCartes.warn : face.signet.accent
                anchors.verticalCenter: parent.verticalCenter
            }
        }
        Text {
            objectName: "detailVignette"
            visible: face.signet.detail !== ""
            width: parent.width
            text: face.signet.detail
            font.pointSize: PaletteCartes.pt(face.m.corps)
            color: PaletteCartes.textMuted
            maximumLineCount: 2
            wrapMode: Text.Wrap
            elide: Text.ElideRight
        }
        Text {
            objectName: "resumeVignette"
            visible: face.signet.resume !== ""
            width: parent.width
            text: face.signet.resume
            font.pointSize: PaletteCartes.pt(face.m.resume)
            font.family: "monospace"
            color: PaletteCartes.textDim
            maximumLineCount: 2
            wrapMode: Text.Wrap
            elide: Text.ElideRight
        }
    }
}
