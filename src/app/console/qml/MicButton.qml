import QtQuick
import QtQuick.Controls
import Wexmoor.Cartes
import "qrc:/wexmoor/cards"
import Wexmoor.Console

// The round push-to-talk button at the end of the console: a click toggles the capture; while
// the engine records, ripples, the live waveform and a badge that throws the capture away.
Item {
    id: micro
    required property QtObject app
    property QtObject voix: null
    property QtObject vueRacine: null
    objectName: "micButton"
    width: 60
    height: 76
    readonly property bool enregistre: voix ? voix.isRecording : false
    readonly property bool disponible: voix ? voix.available : false
    readonly property bool zen: app.apparence.zenMode
    readonly property bool mouvementReduit: OutilsCartes.reduit
    property real temps: 0

    Timer {
        running: ondes.visible
        repeat: true
        interval: 16
        onTriggered: micro.temps = OutilsCartes.secondes()
    }

    // A hands-free conversation in progress: a ring behind everything else, breathing on its own
    // clock whether or not the engine also records (steady with reduced motion).
    Rectangle {
        id: haloConversation
        objectName: "haloConversation"
        readonly property bool montre: micro.voix !== null && micro.voix.conversationActive && !micro.zen
        visible: montre
        z: -2
        anchors.centerIn: parent
        width: 62; height: 62; radius: 31
        color: "transparent"
        border.width: 3
        border.color: PaletteCartes.orchestrator
        opacity: micro.mouvementReduit ? 0.5 : souffle
        property real souffle: 0.525
        // 0.35 + 0.35 × (0.5 + 0.5 × sin 3t): a half period of sine easing each way is that sine.
        SequentialAnimation on souffle {
            running: haloConversation.montre && !micro.mouvementReduit
            loops: Animation.Infinite
            NumberAnimation { from: 0.525; to: 0.70; duration: 524; easing.type: Easing.OutSine }
            NumberAnimation { from: 0.70; to: 0.35; duration: 1047; easing.type: Easing.InOutSine }
            NumberAnimation { from: 0.35; to: 0.525; duration: 524; easing.type: Easing.InSine }
        }
    }

    // The static ring (reduced motion) or the three ripples.
    Rectangle {
        objectName: "anneauMicro"
        visible: opacity > 0
        opacity: micro.enregistre && !micro.zen && micro.mouvementReduit ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 250; easing.type: Easing.InOutQuad } }
        anchors.centerIn: parent
        width: 60; height: 60; radius: 30
        color: "transparent"
        border.width: 2
        border.color: Qt.rgba(PaletteCartes.danger.r, PaletteCartes.danger.g, PaletteCartes.danger.b, 0.5)
    }
    // The ripples come in and go out by a fade; they are drawn (and their clock runs) only
    // while it lasts.
    Item {
        id: ondes
        anchors.fill: parent
        readonly property bool montrees: micro.enregistre && !micro.zen && !micro.mouvementReduit
        opacity: montrees ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 250; easing.type: Easing.InOutQuad } }
        visible: opacity > 0
        Repeater {
            objectName: "ondesMicro"
            model: ondes.visible ? 3 : 0
            Rectangle {
                required property int index
                readonly property real phase: {
                    const p = micro.temps / 1.6 + index / 3
                    return p - Math.floor(p)
                }
                anchors.centerIn: parent
                width: 54; height: 54; radius: 27
                color: "transparent"
                border.width: 2
                border.color: Qt.rgba(PaletteCartes.danger.r, PaletteCartes.danger.g, PaletteCartes.danger.b, 0.5)
                scale: 1 + 1.1 * phase
                opacity: 1 - phase
            }
        }
    }

    // The disc, over its glow (zen: a soft shadow below it).
    Item {
        id: disque
        objectName: "disqueMicro"
        anchors.centerIn: parent
        width: 54; height: 54
        property color debut: micro.enregistre ? PaletteCartes.danger : PaletteCartes.orchestrator
        property color fin: micro.enregistre ? PaletteCartes.dangerDeep : PaletteCartes.orchestratorDeep
        Behavior on debut { ColorAnimation { duration: 250; easing.type: Easing.InOutQuad } }
        Behavior on fin { ColorAnimation { duration: 250; easing.type: Easing.InOutQuad } }
        function melange(a, b, t) {
            return Qt.rgba(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t)
        }
        Ombre {
            objectName: "lueurMicro"
            sansCentre: true
            couleur: micro.zen ? Qt.rgba(0, 0, 0, 0.06)
                               : micro.enregistre ? Qt.rgba(PaletteCartes.danger.r, PaletteCartes.danger.g, PaletteCartes.danger.b, 0.55)
                               : Qt.rgba(PaletteCartes.orchestrator.r, PaletteCartes.orchestrator.g, PaletteCartes.orchestrator.b, 0.55)
            flou: micro.zen ? 8 : 14
            coins: 27
            decalageY: micro.zen ? 3 : 0
            Behavior on couleur { ColorAnimation { duration: 250; easing.type: Easing.InOutQuad } }
        }
        Rectangle {
            anchors.fill: parent
            radius: 27
            visible: micro.zen
            color: "white"
        }
        // The gradient runs from the top-leading corner to the bottom-trailing one: a vertical
        // one on the disc turned an eighth of a turn, its ends the colours where the corner-to-
        // corner gradient meets the circle.
        Rectangle {
            objectName: "degradeMicro"
            anchors.fill: parent
            radius: 27
            visible: !micro.zen
            rotation: -45
            gradient: Gradient {
                GradientStop { position: 0; color: disque.melange(disque.debut, disque.fin, 0.1464) }
                GradientStop { position: 1; color: disque.melange(disque.debut, disque.fin, 0.8536) }
            }
        }
        Rectangle {
            anchors.fill: parent
            radius: 27
            color: "transparent"
            border.width: micro.zen ? (micro.enregistre ? 1.5 : 1) : 1
            border.color: micro.zen
                          ? (micro.enregistre ? Qt.rgba(PaletteCartes.danger.r, PaletteCartes.danger.g, PaletteCartes.danger.b, 0.85)
                                              : Qt.rgba(0, 0, 0, 0.14))
                          : Qt.rgba(1, 1, 1, 0.2)
            Behavior on border.color { ColorAnimation { duration: 250; easing.type: Easing.InOutQuad } }
        }
        Symbole {
            objectName: "iconeMicro"
            anchors.centerIn: parent
            visible: opacity > 0
            opacity: micro.enregistre ? 0 : 1
            Behavior on opacity { NumberAnimation { duration: 250; easing.type: Easing.InOutQuad } }
            nom: "mic.fill"
            taille: 19
            font.weight: Font.DemiBold
            color: micro.zen ? PaletteCartes.orchestrator : "white"
        }
        Waveform {
            anchors.centerIn: parent
            visible: opacity > 0
            opacity: micro.enregistre ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: 250; easing.type: Easing.InOutQuad } }
            level: micro.voix ? micro.voix.audioLevel : 0
            bars: 5
            zen: micro.zen
        }
    }
    ZoneBouton {
        id: zone
        objectName: "zoneMicro"
        anchors.centerIn: parent
        width: 54; height: 54
        hoverEnabled: true
        rayonAnneau: 27
        Accessible.name: micro.enregistre ? OutilsCartes.texte("Arrêter l'écoute") : OutilsCartes.texte("Micro — parler")
        Accessible.description: OutilsCartes.textef("Maintenir %@ ou %@ pour parler", [VoixConsole.toucheCommande, VoixConsole.toucheDictee])
        onActionne: if (micro.voix) micro.voix.toggle()
    }
    ToolTip.visible: zone.containsMouse
    ToolTip.delay: 600
    ToolTip.text: micro.disponible ? OutilsCartes.textef("Cliquer ou maintenir %@ / %@ pour parler", [VoixConsole.toucheCommande, VoixConsole.toucheDictee])
                                   : OutilsCartes.texte("Micro indisponible")

    // The cancel badge.
    Rectangle {
        id: badge
        objectName: "badgeAnnuler"
        x: micro.width - width - 8
        y: 8
        width: 22; height: 22; radius: 11
        color: PaletteCartes.danger
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.55)
        Ombre {
            objectName: "ombreBadge"
            z: -1
            sansCentre: true
            couleur: Qt.rgba(0, 0, 0, 0.25)
            flou: 4
            coins: 11
            decalageY: 1
        }
        visible: scale > 0.001
        scale: micro.enregistre ? 1 : 0.00001
        opacity: micro.enregistre ? 1 : 0
        Behavior on scale { NumberAnimation { duration: 250; easing.type: Easing.InOutQuad } }
        Behavior on opacity { NumberAnimation { duration: 250; easing.type: Easing.InOutQuad } }
        Symbole {
            anchors.centerIn: parent
            nom: "xmark"
            taille: 11
            font.bold: true
            color: "white"
        }
        ZoneBouton {
            id: zoneBadge
            anchors.fill: parent
            hoverEnabled: true
            enabled: micro.enregistre
            rayonAnneau: 11
            Accessible.name: OutilsCartes.texte("Annuler l'écoute")
            onActionne: if (micro.vueRacine) micro.vueRacine.annulerCourant()
        }
        ToolTip.visible: zoneBadge.containsMouse
        ToolTip.delay: 600
        ToolTip.text: OutilsCartes.texte("Annuler (Échap)")
    }
}
