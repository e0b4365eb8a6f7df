import QtQuick
import Wexmoor.Cartes

// A text replaced by a newer one fades out and back in, 0.2 s in all, easing out: the live
// title and summary of a crew window as each new pair lands. Under reduced motion, or where
// the holder does not ask for it, it just changes. `propriete` is what fades: the target's
// opacity unless its opacity is bound to something else as well.
Behavior {
    id: fondu
    required property Item cible
    property string propriete: "opacity"
    property bool actif: true
    enabled: actif && !OutilsCartes.reduit
    SequentialAnimation {
        NumberAnimation { target: fondu.cible; property: fondu.propriete; to: 0; duration: 100; easing.type: Easing.OutQuad }
        PropertyAction {}
        NumberAnimation { target: fondu.cible; property: fondu.propriete; to: 1; duration: 100; easing.type: Easing.OutQuad }
    }
}
