import QtQuick
import Wexmoor.Cartes

// A tinted capsule: a glyph and a short word, at its ideal size, never wrapping.
Item {
    id: capsule
    property string texte
    property color teinte: PaletteCartes.textFaint
    property Component glyphe
    property real zenT: PaletteCartes.zenT
    implicitWidth: rangee.implicitWidth + 16
    implicitHeight: rangee.implicitHeight + 6
    width: implicitWidth
    height: implicitHeight

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: Qt.rgba(capsule.teinte.r, capsule.teinte.g, capsule.teinte.b, capsule.teinte.a * 0.14)
        border.width: 1
        border.color: Qt.rgba(capsule.teinte.r, capsule.teinte.g, capsule.teinte.b, capsule.teinte.a * 0.35)
    }
    Row {
        id: rangee
        anchors.centerIn: parent
        spacing: 5
        Loader {
            anchors.verticalCenter: parent.verticalCenter
            sourceComponent: capsule.glyphe
        }
        Text {
            objectName: "texteCapsule"
            anchors.verticalCenter: parent.verticalCenter
            text: capsule.texte
            color: capsule.teinte
            font.pixelSize: 10
            font.weight: Font.DemiBold
            maximumLineCount: 1
            wrapMode: Text.NoWrap
        }
    }
}
