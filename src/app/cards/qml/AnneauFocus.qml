import QtQuick
import Wexmoor.Cartes

// The keyboard's focus mark around a control that Qt's own style draws (a switch, a field, a
// list, a slider): a ring in the accent, shown while the keyboard has brought the focus there.
// Put inside the control, it surrounds it; beside it, it surrounds `cadre`, a sibling. It is
// drawn over the edge, so nothing moves when it shows.
Rectangle {
    id: anneau
    // The item whose focus shows; the item the ring goes round.
    property Item cible: parent
    property Item cadre: cible
    // The corners of what it goes round: its background's where it has one, else a pill's.
    property real rayon: {
        if (!cadre)
            return 0
        const fond = cadre.background
        return fond && fond.radius !== undefined ? fond.radius : cadre.height / 2
    }

    readonly property bool auClavier: {
        const c = anneau.cible
        if (!c || !c.activeFocus)
            return false
        if (c.visualFocus !== undefined)
            return c.visualFocus
        // A text field tells why it has the focus; a plain text input does not.
        if (c.focusReason !== undefined)
            return c.focusReason === Qt.TabFocusReason || c.focusReason === Qt.BacktabFocusReason
                || c.focusReason === Qt.ShortcutFocusReason
        return true
    }

    objectName: "anneauFocus"
    x: (cadre === parent ? 0 : cadre.x) - 3
    y: (cadre === parent ? 0 : cadre.y) - 3
    width: cadre.width + 6
    height: cadre.height + 6
    z: 100
    radius: rayon + 3
    color: "transparent"
    border.width: 2
    border.color: PaletteCartes.orchestrator
    visible: cible.visible && auClavier
}
