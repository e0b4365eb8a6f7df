import QtQuick

// A card lifts a little under the pointer: 1.2 % larger around its centre, 3 % brighter. Both
// follow one spring of 0.3 s response at 0.7 of critical damping; SpringAnimation steps every
// 16 ms, adding spring × distance − damping × velocity to the velocity, so with ω = 2π / 0.3:
// spring = ω² × 0.016 and damping = 2 × 0.7 × ω × 0.016. Declared last in the card, so that the
// brightening lies over its content; the pointer is watched by the card's frame, which holds
// every control of the card and so keeps seeing it over them.
Item {
    id: levee
    objectName: "leveeSurvol"
    required property Item carte
    // 0 at rest, 1 lifted, past 1 while the spring overshoots.
    property real part: carte.survolee ? 1 : 0
    Behavior on part { SpringAnimation { spring: 7.01838; damping: 0.46914 } }

    anchors.fill: parent
    Binding { target: levee.carte; property: "transformOrigin"; value: Item.Center }
    Binding { target: levee.carte; property: "scale"; value: 1 + 0.012 * levee.part }
    Rectangle {
        objectName: "eclatSurvol"
        anchors.fill: parent
        radius: levee.carte.cornerRadius
        color: "white"
        opacity: Math.max(0, 0.03 * levee.part)
        visible: opacity > 0
    }
}
