import QtQuick
import Wexmoor.Cartes

// The keyboard's focus mark around a control that Qt's own style draws (a switch): a ring in
// the accent, shown while the keyboard has brought the focus there. A sibling of the control.
Rectangle {
    required property Item cible
    x: cible.x - 3
    y: cible.y - 3
    width: cible.width + 6
    height: cible.height + 6
    radius: height / 2
    color: "transparent"
    border.width: 2
    border.color: PaletteCartes.orchestrator
    visible: cible.visible && !!cible.visualFocus
}
