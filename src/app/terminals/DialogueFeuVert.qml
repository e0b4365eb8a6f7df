import QtQuick
import QtQuick.Controls
import QtQuick.Window
import Wexmoor.Cartes
import "qrc:/wexmoor/cards"

// The consent question: the message, its explanation, then "Plus tard" (the default
// button, taken by Return and by closing the window) and the button that agrees. The keyboard's
// focus shows as the cockpit's ring, in the accent.
Window {
    id: fenetre
    objectName: "dialogueFeuVert"
    required property QtObject dialogue
    title: dialogue.message
    modality: Qt.ApplicationModal
    flags: Qt.Dialog
    width: 460
    height: colonne.implicitHeight + 40
    color: "#16161b"

    onClosing: dialogue.repondre(false)
    // A reader announces the window's focused button, not the window: the question comes with
    // each button, so that it is heard when the window opens.
    readonly property string question: dialogue.message + "\n" + dialogue.texte

    Column {
        id: colonne
        x: 20
        y: 20
        width: parent.width - 40
        spacing: 12

        Text {
            objectName: "message"
            width: parent.width
            text: fenetre.dialogue.message
            color: "#e4e4ec"
            font.pixelSize: 15
            font.bold: true
            wrapMode: Text.Wrap
        }
        Text {
            objectName: "texte"
            width: parent.width
            text: fenetre.dialogue.texte
            color: "#a0a0ac"
            font.pixelSize: 12
            wrapMode: Text.Wrap
        }
        Row {
            anchors.right: parent.right
            spacing: 10
            // Space agrees; Return stays the window's "Plus tard".
            Button {
                objectName: "boutonInstaller"
                text: fenetre.dialogue.bouton
                onClicked: fenetre.dialogue.repondre(true)
                // Qt 6.4's Button does nothing with a screen reader's Press by itself.
                Accessible.onPressAction: clicked()
                Accessible.description: fenetre.question
                AnneauFocus { rayon: 2 }
            }
            BoutonPoussoir {
                id: plusTard
                objectName: "boutonPlusTard"
                text: fenetre.dialogue.plusTard
                highlighted: true
                focus: true
                Accessible.description: fenetre.question
                onClicked: fenetre.dialogue.repondre(false)
            }
        }
    }
    // Return chooses the default answer wherever the focus is.
    Shortcut {
        sequences: ["Return", "Enter"]
        onActivated: fenetre.dialogue.repondre(false)
    }
    Shortcut {
        sequence: "Escape"
        onActivated: fenetre.dialogue.repondre(false)
    }
}
