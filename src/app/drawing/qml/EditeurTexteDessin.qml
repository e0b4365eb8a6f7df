import QtQuick
import Wexmoor.Cartes
import Wexmoor.Dessin

// The text being edited, typed in place where the painted text lies, in the same face.
Item {
    id: editeur
    readonly property var e: StoreDessin.edition
    visible: e.id !== undefined
    x: visible ? e.x : 0
    y: visible ? e.y : 0
    width: 320
    height: champ.contentHeight

    TextEdit {
        id: champ
        objectName: "editeurTexteDessin"
        width: 320
        wrapMode: TextEdit.Wrap
        color: editeur.visible ? editeur.e.couleur : "white"
        font.family: editeur.visible ? editeur.e.famille : ""
        font.italic: editeur.visible && editeur.e.italique
        font.pointSize: PaletteCartes.pt(editeur.visible ? Math.max(1, editeur.e.taille) : 19)
        horizontalAlignment: !editeur.visible || editeur.e.alignement === "gauche" ? TextEdit.AlignLeft
                           : editeur.e.alignement === "centre" ? TextEdit.AlignHCenter : TextEdit.AlignRight
        selectByMouse: true
        property string idEdite: ""
        onTextChanged: if (idEdite !== "" && text !== editeur.e.texte) StoreDessin.majTexte(idEdite, text)
        Keys.onReturnPressed: (k) => {
            if (k.modifiers & Qt.ShiftModifier) { k.accepted = false; return }
            StoreDessin.finirEdition()
        }
        Keys.onEscapePressed: StoreDessin.finirEdition()
        Text {
            visible: champ.text.length === 0
            text: OutilsCartes.texte("Votre annotation…")
            font: champ.font
            color: champ.color
            opacity: 0.45
        }
    }
    onEChanged: {
        // Read from the shape itself: `visible` may not have followed yet.
        if (e.id === undefined) { champ.idEdite = ""; return }
        if (champ.idEdite !== e.id) {
            champ.idEdite = ""
            champ.text = e.texte
            champ.idEdite = e.id
            champ.cursorPosition = champ.text.length
            // Once shown: an item not yet visible cannot take the keyboard.
            Qt.callLater(() => champ.forceActiveFocus())
        }
    }
}
