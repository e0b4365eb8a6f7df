import QtQuick
import Wexmoor.Cartes

// The "writing" look of a block being born, laid over the block's own item: its colours
// nearly gone (saturation 0.15; the software renderer, which runs no shader, keeps them) and
// a caret at its bottom-right corner drawn at full strength over it.
Item {
    id: look
    property bool ecriture: false
    property Item contenu
    property real saturation: ecriture ? 0.15 : 1
    property real zenT: PaletteCartes.zenT
    readonly property bool avecShader: GraphicsInfo.api !== GraphicsInfo.Software

    // Made only while the look shows: a block writes for a quarter of a second once, and an
    // effect made with every block would weigh on each card built.
    Loader {
        anchors.fill: parent
        active: look.avecShader && look.saturation < 1 && look.contenu !== null
        sourceComponent: ShaderEffect {
            id: effet
            opacity: look.contenu ? look.contenu.opacity : 1
            property real saturation: look.saturation
            property var source: ShaderEffectSource {
                sourceItem: look.contenu
                hideSource: true
                live: true
            }
            fragmentShader: "qrc:/wexmoor/workshop/shaders/desature.frag.qsb"
        }
    }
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
