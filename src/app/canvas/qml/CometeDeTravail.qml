import QtQuick
import Wexmoor.Cartes
import Wexmoor.Fenetres

// While the agent behind a tile works, a light runs round its border, one lap every 2.6 s,
// redrawn at each tick of the shared clock (about 30 a second); a still border when motion is
// unwelcome, paused, frozen or zen; nothing while the voice addresses the tile. It takes no click.
Item {
    id: comete
    property bool actif: false
    property color accent: PaletteCartes.orchestrator
    property bool paused: false
    property bool gele: false
    property bool adressee: false
    property real cornerRadius: 14
    readonly property string mode: OutilsFenetres.modeComete(actif, adressee, OutilsCartes.reduit, paused,
                                                             gele, PaletteCartes.zen)
    objectName: "cometeDeTravail"
    Accessible.ignored: true

    Rectangle {
        objectName: "cometeFixe"
        visible: comete.mode === "fixe"
        anchors.fill: parent
        color: "transparent"
        radius: comete.cornerRadius
        border.width: 1.5
        border.color: Qt.rgba(comete.accent.r, comete.accent.g, comete.accent.b, 0.55)
    }

    TraceComete {
        id: trace
        objectName: "cometeAnimee"
        visible: comete.mode === "anime"
        anchors.fill: parent
        accent: comete.accent
        rayon: comete.cornerRadius
    }
    // On the clock the terminals' output is drawn on: the comets and the floods of every card
    // reach the window in the same frames.
    Battement {
        running: comete.mode === "anime" && comete.visible
        onTic: trace.phase = OutilsFenetres.phaseComete()
    }
}
