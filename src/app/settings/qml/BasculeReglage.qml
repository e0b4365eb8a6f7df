import QtQuick
import QtQuick.Controls
import Wexmoor.Cartes
import "qrc:/wexmoor/cards"

// A yes/no setting: its name, what it does, a switch against the right edge. The value is the
// caller's: a flip only asks, through `bascule`, and the caller stores it.
Item {
    id: racine
    property string titre
    property string detail
    property bool valeur
    signal bascule(bool valeur)
    // Scrolled to, the row shows whole with its switch.
    readonly property bool montrerAvecLeFocus: true

    width: parent ? parent.width : 400
    implicitHeight: Math.max(textes.implicitHeight, interrupteur.implicitHeight)
    height: implicitHeight

    Column {
        id: textes
        width: parent.width - interrupteur.width - 12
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
            width: parent.width
            visible: text !== ""
            text: racine.detail
            color: PaletteCartes.textDim
            font.pixelSize: 10
            wrapMode: Text.Wrap
        }
    }
    Switch {
        id: interrupteur
        objectName: "bascule." + racine.titre
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        checked: racine.valeur
        palette.highlight: PaletteCartes.orchestrator
        Accessible.name: racine.titre
        Accessible.description: racine.detail
        // A reader's Press only clicks, which flips nothing on its own: it asks as a flip does.
        Accessible.onPressAction: racine.bascule(!racine.valeur)
        onToggled: {
            const voulu = checked
            // The shown state stays the caller's until it stores the new one.
            checked = Qt.binding(function () { return racine.valeur })
            racine.bascule(voulu)
        }
    }
    AnneauFocus { cible: interrupteur }
}
