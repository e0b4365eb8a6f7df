import QtQuick
import Wexmoor.Cartes
import "qrc:/wexmoor/cards"

// The outcome of the last write to ~/brelvo/.env, under the section whose action wrote it.
Text {
    required property QtObject panneau
    required property string section
    objectName: "noteEnv." + section
    visible: panneau.store.aNoteEnv && panneau.store.noteEnvSection === section
    width: parent ? parent.width : 0
    leftPadding: 12
    rightPadding: 12
    text: panneau.store.noteEnv
    color: PaletteCartes.textDim
    font.pixelSize: 10
    wrapMode: Text.Wrap
}
