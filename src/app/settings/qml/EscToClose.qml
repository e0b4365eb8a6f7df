import QtQuick

// Wraps a window's whole root view: the content shows unchanged, and the Escape key, while the
// window holding it is active, runs `onEsc`.
Item {
    id: enveloppe
    objectName: "escToClose"
    property var onEsc: function () {}
    default property alias content: contenu.data
    implicitWidth: contenu.childrenRect.width
    implicitHeight: contenu.childrenRect.height

    Item {
        id: contenu
        anchors.fill: parent
    }
    Shortcut {
        sequences: [StandardKey.Cancel]
        onActivated: enveloppe.onEsc()
    }
}
