import QtQuick
import Wexmoor.Cartes
import "qrc:/wexmoor/cards"

// One row of a voice card: title and detail on the left, the control in a 280-wide frame on
// the right. The detail wraps, never cut; `alerte` draws it in the danger colour.
Item {
    id: racine
    property string titre
    property string detail
    property bool alerte: false
    default property alias controle: cadre.data

    width: parent ? parent.width : 400
    implicitHeight: Math.max(textes.implicitHeight, cadre.childrenRect.height) + 20
    height: implicitHeight

    Column {
        id: textes
        x: 12
        width: parent.width - 24 - cadre.width - 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2
        Text {
            width: parent.width
            text: racine.titre
            color: PaletteCartes.textPrimary
            font.pixelSize: 12
            wrapMode: Text.Wrap
        }
        Text {
            objectName: "detail." + racine.titre
            width: parent.width
            visible: text !== ""
            text: racine.detail
            color: racine.alerte ? PaletteCartes.danger : PaletteCartes.textDim
            font.pixelSize: 10
            wrapMode: Text.Wrap
        }
    }
    Item {
        id: cadre
        width: 280
        height: childrenRect.height
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
    }
}
