import QtQuick
import Wexmoor.Cartes
import Wexmoor.Console

// The voice's edge glow: nothing at rest, a slow breathing band while the cockpit listens
// (following the microphone's level, with a bright spot near the addressed window), a faster
// one in another colour while it speaks, one flash when it did not understand. Zen mode keeps
// a 1-point border. Each change of state starts the layer afresh.
Item {
    id: couche
    required property QtObject app
    objectName: "coucheBordVocal"
    Accessible.ignored: true

    readonly property bool reduit: OutilsCartes.reduit || couche.app.animationsPaused
    readonly property int etat: halo.etat
    property real respiration: 0
    property real pulse: 0

    function couleurDe(e) {
        return e === 2 ? PaletteCartes.forge : e === 3 ? PaletteCartes.warn : PaletteCartes.orchestrator
    }
    function demarrer() {
        respirer.stop()
        eclair.stop()
        pulse = 0
        respiration = 0
        if (etat === 3)
            eclair.start()
        else if ((etat === 1 || etat === 2) && !reduit)
            respirer.start()
    }
    onEtatChanged: demarrer()
    onReduitChanged: demarrer()

    HaloBord {
        id: halo
        objectName: "haloBord"
        anchors.fill: parent
        app: couche.app
        couleur: couche.couleurDe(etat)
        zen: PaletteCartes.zen
        visible: etat !== 0 && couche.width > 1 && couche.height > 1
        readonly property real base: {
            if (zen)
                return 1
            if (etat === 3)
                return 0.85 * couche.pulse
            const bas = etat === 1 ? 0.42 : 0.5, haut = etat === 1 ? 0.78 : 0.86
            if (couche.reduit)
                return etat === 1 ? 0.62 : 0.68
            return bas + (haut - bas) * couche.respiration
        }
        readonly property real selonNiveau: etat === 1 && !couche.reduit && !zen ? 0.85 + 0.15 * niveau : 1
        property real niveauLisse: selonNiveau
        Behavior on niveauLisse { enabled: !couche.reduit; NumberAnimation { duration: 120; easing.type: Easing.OutQuad } }
        opacity: base * niveauLisse
        spot: Qt.point(lobe.spotX, lobe.spotY)
        spotVisible: lobe.montre

        // The bright spot's place: where the anchor first shows it appears there, then slides
        // along the edge on a spring as the addressed window changes (at once when reduced).
        QtObject {
            id: lobe
            objectName: "lobeBord"
            property real spotX: 0
            property real spotY: 0
            property bool pose: false
            readonly property bool montre: pose && halo.etat === 1 && !halo.zen
            Behavior on spotX { enabled: lobe.pose && !couche.reduit; SpringAnimation { spring: halo.ressortSpring; damping: halo.ressortDamping } }
            Behavior on spotY { enabled: lobe.pose && !couche.reduit; SpringAnimation { spring: halo.ressortSpring; damping: halo.ressortDamping } }
            function viser() {
                if (!halo.avecAncre) {
                    pose = false
                    return
                }
                spotX = halo.ancre.x
                spotY = halo.ancre.y
                pose = true
            }
        }
        Connections {
            target: halo
            function onAncreChanged() { lobe.viser() }
        }
        Component.onCompleted: lobe.viser()
    }

    // Breathing: up and back for ever, 2.4 s a way while listening, 1.5 s while speaking.
    SequentialAnimation {
        id: respirer
        loops: Animation.Infinite
        NumberAnimation { target: couche; property: "respiration"; from: 0; to: 1; duration: couche.etat === 1 ? 2400 : 1500; easing.type: Easing.InOutQuad }
        NumberAnimation { target: couche; property: "respiration"; from: 1; to: 0; duration: couche.etat === 1 ? 2400 : 1500; easing.type: Easing.InOutQuad }
    }
    // Not understood: one flash, then dark for as long as the state lasts.
    SequentialAnimation {
        id: eclair
        NumberAnimation { target: couche; property: "pulse"; to: 1; duration: OutilsCartes.mouvementReduit() ? 200 : 120; easing.type: Easing.OutQuad }
        PauseAnimation { duration: OutilsCartes.mouvementReduit() ? 50 : 20 }
        NumberAnimation { target: couche; property: "pulse"; to: 0; duration: 450; easing.type: Easing.InQuad }
    }
    Component.onCompleted: demarrer()
}
