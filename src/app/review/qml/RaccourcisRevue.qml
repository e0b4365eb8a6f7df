import QtQuick

// The bare keys that walk a review; bound only while the review says they are in range, so the
// letters otherwise go on to whatever has the keyboard.
Item {
    id: couche
    required property QtObject revue
    width: 0
    height: 0
    visible: false
    Accessible.ignored: true

    Repeater {
        model: [["j", 1, true], ["k", -1, true], ["n", 1, false], ["p", -1, false]]
        delegate: Item {
            required property var modelData
            Shortcut {
                sequence: modelData[0]
                enabled: couche.revue.raccourcisEnPortee
                context: Qt.WindowShortcut
                onActivated: modelData[2] ? couche.revue.fichierVoisinRevue(modelData[1])
                                          : couche.revue.hunkVoisinRevue(modelData[1])
            }
        }
    }
}
