import QtQuick
import Wexmoor.Cartes

// A text replaced by a newer one fades out and back in, 0.2 s in all, easing out: the live
// title and summary of a window as each new pair lands. Under reduced motion it just changes.
Behavior {
    id: fondu
    required property Item cible
    enabled: !OutilsCartes.reduit
    SequentialAnimation {
        NumberAnimation { target: fondu.cible; property: "opacity"; to: 0; duration: 100; easing.type: Easing.OutQuad }
        PropertyAction {}
        NumberAnimation { target: fondu.cible; property: "opacity"; to: 1; duration: 100; easing.type: Easing.OutQuad }
    }
}
