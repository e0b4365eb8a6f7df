import QtQuick
import QtQuick.Controls

// A push button that Return and Enter press too, as a click, Space and a screen reader's Press
// do. While it holds the keyboard, Return is its own, not a window shortcut's.
Button {
    id: bouton
    AnneauFocus { rayon: 2 }
    Keys.onShortcutOverride: (e) => { e.accepted = bouton.enabled && (e.key === Qt.Key_Return || e.key === Qt.Key_Enter) }
    Keys.onReturnPressed: (e) => { bouton.presser(e) }
    Keys.onEnterPressed: (e) => { bouton.presser(e) }
    // Qt 6.4's Button lists Press on the accessibility bus but does nothing with it.
    Accessible.onPressAction: if (bouton.enabled) bouton.clicked()
    function presser(e) {
        e.accepted = true
        if (bouton.enabled)
            bouton.clicked()
    }
}
