import QtQuick
import Wexmoor.Cartes

// The filled pill of primary buttons: the accent, lighter while pressed, faint while
// disabled; the caller lays its own label in it and colours it with `encre`.
Rectangle {
    id: pilule
    property color accent: PaletteCartes.orchestrator
    property real zenT: PaletteCartes.zenT
    // The label's colour: white, dimmed while disabled.
    readonly property color encre: Qt.rgba(1, 1, 1, enabled ? 1 : 0.6)
    readonly property bool presse: zone.pressed
    default property alias contenu: etiquette.data
    signal clicked()

    implicitWidth: etiquette.childrenRect.width + 28
    implicitHeight: Math.max(etiquette.childrenRect.height, 14) + 12
    width: implicitWidth
    height: implicitHeight
    radius: height / 2
    color: Qt.rgba(accent.r, accent.g, accent.b, !enabled ? 0.35 : (zone.pressed ? 0.8 : 1))

    // The pill is named by its caller; its pointer area below is the button that carries it.
    Accessible.ignored: true

    Item {
        id: etiquette
        x: 14
        y: 6
        width: childrenRect.width
        height: childrenRect.height
    }
    ZoneBouton {
        id: zone
        anchors.fill: parent
        enabled: pilule.enabled
        rayonAnneau: height / 2
        Accessible.name: pilule.Accessible.name
        onActionne: pilule.clicked()
    }
}
