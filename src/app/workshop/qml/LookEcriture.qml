import QtQuick
import Wexmoor.Cartes
import Wexmoor.Atelier

// The "writing" look of a block being born, laid over the block's own item: its colours
// nearly gone (saturation 0.15) and a caret at its bottom-right corner drawn at full strength
// over it.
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
    // The software renderer runs no shader: the block is taken once as it starts writing and
    // its picture drawn greyed in its place, the block itself hidden meanwhile.
    Loader {
        anchors.fill: parent
        active: !look.avecShader && look.saturation < 1 && look.contenu !== null
        sourceComponent: ImageDesaturee {
            id: grise
            objectName: "ecritureGrise"
            saturation: look.saturation
            opacity: look.contenu ? look.contenu.opacity : 1
            property var masque: ShaderEffectSource {
                sourceItem: grise.prise ? look.contenu : null
                hideSource: true
                live: false
            }
            // A block not on screen yet cannot be taken: it is tried again at each frame.
            property bool demandee: false
            function prendre() {
                const contenu = look.contenu
                demandee = contenu.grabToImage((resultat) => { if (grise) grise.image = resultat.image },
                                               Qt.size(Math.max(1, Math.ceil(contenu.width)), Math.max(1, Math.ceil(contenu.height))))
            }
            Component.onCompleted: if (look.contenu.visible && look.contenu.Window.window && look.contenu.Window.window.visible) prendre()
            FrameAnimation {
                running: !grise.demandee
                onTriggered: grise.prendre()
            }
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
