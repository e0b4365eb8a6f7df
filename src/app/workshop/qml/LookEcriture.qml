import QtQuick
import Wexmoor.Cartes

// The "writing" look of a block being born: faint, nearly colourless, with a caret at its
// bottom-right corner drawn at full strength over it.
Item {
    id: look
    property bool ecriture: false
    property Item contenu
    property real zenT: PaletteCartes.zenT

    Text {
        objectName: "caret"
        visible: look.ecriture
        anchors.right: parent.right
        anchors.rightMargin: 1
        anchors.bottom: parent.bottom
        text: "▏"
        font.pixelSize: 13
        font.weight: Font.DemiBold
        color: PaletteCartes.orchestrator
    }
}
