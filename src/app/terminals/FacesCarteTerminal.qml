import QtQuick

// The faces of a terminal card: the terminal or its conversation in front, the back side
// behind. `retournee` and `conversation` follow the session; `animation` is how the terminals'
// model says their latest change is shown: "ressort" turns the card on a spring, "fondu"
// cross-fades to or from the conversation, "" shows the change at once.
Item {
    id: carte
    property bool retournee: false
    property bool conversation: false
    property string animation: ""
    property Component faceTerminal
    property Component faceConversation
    property Component faceDos

    // The turn's spring: a swing period of 0.55 s at 0.82 of critical damping. SpringAnimation
    // steps every 16 ms, adding spring × distance − damping × velocity to the velocity, so
    // with ω = 2π / 0.55: spring = ω² × 0.016 and damping = 2 × 0.82 × ω × 0.016.
    property real ressortSpring: 2.08813
    property real ressortDamping: 0.29975
    // The conversation switch: 0.22 s, ease-in-out.
    property int dureeFondu: 220

    readonly property alias angle: pivot.angle
    readonly property bool auRepos: !ressort.running && !fondu.running
    // 0 shows the terminal, 1 the conversation. Neither this nor the angle is bound to the
    // fields: they follow them through the animations below.
    property real partConversation: 0

    Flipable {
        id: flipable
        objectName: "flipable"
        anchors.fill: parent
        front: Item {
            anchors.fill: parent
            Loader {
                anchors.fill: parent
                sourceComponent: carte.faceTerminal
                opacity: 1 - carte.partConversation
                visible: opacity > 0
            }
            Loader {
                anchors.fill: parent
                sourceComponent: carte.faceConversation
                opacity: carte.partConversation
                visible: opacity > 0
            }
        }
        back: Loader {
            anchors.fill: parent
            sourceComponent: carte.faceDos
        }
        transform: Rotation {
            id: pivot
            origin.x: flipable.width / 2
            origin.y: flipable.height / 2
            axis { x: 0; y: 1; z: 0 }
        }
    }

    SpringAnimation {
        id: ressort
        objectName: "ressort"
        target: pivot
        property: "angle"
        spring: carte.ressortSpring
        damping: carte.ressortDamping
        epsilon: 0.01
    }

    NumberAnimation {
        id: fondu
        objectName: "fondu"
        target: carte
        property: "partConversation"
        duration: carte.dureeFondu
        easing.type: Easing.InOutQuad
    }

    Component.onCompleted: {
        pivot.angle = carte.retournee ? 180 : 0
        carte.partConversation = carte.conversation ? 1 : 0
    }

    // Later in the same turn: the model updates `animation` and the field in either order.
    onRetourneeChanged: Qt.callLater(suivreRetournement)
    onConversationChanged: Qt.callLater(suivreConversation)

    function suivreRetournement() {
        const cible = carte.retournee ? 180 : 0
        ressort.stop()
        if (carte.animation === "ressort" && pivot.angle !== cible) {
            ressort.to = cible
            ressort.start()
        } else {
            pivot.angle = cible
        }
    }

    function suivreConversation() {
        const cible = carte.conversation ? 1 : 0
        fondu.stop()
        if (carte.animation === "fondu" && carte.partConversation !== cible) {
            fondu.from = carte.partConversation
            fondu.to = cible
            fondu.start()
        } else {
            carte.partConversation = cible
        }
    }
}
