import QtQuick
import Wexmoor.Cartes

// The pointer area of a control that is a button for everyone: a click, Space or Return once
// Tab has brought the focus here, and a screen reader's Press all emit `actionne`. The focus
// shows as a ring in the accent around the area. An instance names itself with
// `Accessible.name`; a disabled one (`enabled: false`) is skipped by Tab, is no longer
// focusable for a screen reader and ignores its Press. Qt 6.4 still reports it enabled on the
// accessibility bus: its Accessible type has no way to say an item is disabled.
MouseArea {
    id: zone
    signal actionne()
    // The ring follows the corners of the control it surrounds.
    property real rayonAnneau: 4

    function actionner() {
        if (zone.enabled)
            zone.actionne();
    }

    activeFocusOnTab: enabled
    // Reached by Tab, the control is scrolled into the view that holds it.
    onActiveFocusChanged: {
        if (!activeFocus)
            return;
        for (let p = zone.parent; p; p = p.parent) {
            if (p instanceof Flickable) {
                const haut = zone.mapToItem(p.contentItem, 0, 0).y;
                if (haut < p.contentY)
                    p.contentY = Math.max(0, haut - 8);
                else if (haut + zone.height > p.contentY + p.height)
                    p.contentY = Math.min(Math.max(0, p.contentHeight - p.height), haut + zone.height - p.height + 8);
                return;
            }
        }
    }
    onClicked: zone.actionne()
    Keys.onSpacePressed: (evenement) => { if (!evenement.isAutoRepeat) zone.actionner(); }
    Keys.onReturnPressed: zone.actionner()
    Keys.onEnterPressed: zone.actionner()

    Accessible.role: Accessible.Button
    Accessible.focusable: enabled
    Accessible.onPressAction: zone.actionner()

    Rectangle {
        objectName: "anneauFocus"
        anchors.fill: parent
        anchors.margins: -2
        radius: zone.rayonAnneau + 2
        color: "transparent"
        border.width: 2
        border.color: PaletteCartes.orchestrator
        visible: zone.activeFocus
    }
}
