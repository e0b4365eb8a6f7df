import QtQuick
import Wexmoor.Cartes

// An agent's running log: one row per line with its mark, text and time, newest at the
// bottom, following the newest line as it comes.
Item {
    id: journal
    property var logs: [] // [{id, glyph, text, time ("HH:mm:ss")}], oldest first
    property color accent: PaletteCartes.orchestrator
    property bool gele: false
    // The steps under way stop turning while the role is not at work.
    property bool enPause: false
    property real zenT: PaletteCartes.zenT
    property string dernierId: ""

    ListView {
        id: liste
        objectName: "listeJournal"
        anchors.fill: parent
        topMargin: 10
        bottomMargin: 10
        leftMargin: 12
        rightMargin: 12
        spacing: 4
        clip: true
        model: journal.logs
        boundsBehavior: Flickable.StopAtBounds
        add: Transition {
            NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 250; easing.type: Easing.OutQuad }
            NumberAnimation { property: "x"; from: -6; duration: 250; easing.type: Easing.OutQuad }
        }
        delegate: Row {
            required property var modelData
            width: liste.width - liste.leftMargin - liste.rightMargin
            spacing: 6
            readonly property var marque: OutilsCartes.marqueLigne(modelData.glyph, journal.zenT)
            Loader {
                sourceComponent: marque.nature === "pulsation" ? pulsation
                               : marque.nature === "rotation" ? tournant : texte
                property string glyphe: modelData.glyph
                property color couleur: marque.couleur
            }
            Text {
                width: parent.width - 70
                text: modelData.text
                color: PaletteCartes.textDim
                font.family: "monospace"
                font.pixelSize: 11
                wrapMode: Text.Wrap
            }
            Text {
                text: modelData.time
                color: PaletteCartes.textMuted
                font.family: "monospace"
                font.pixelSize: 10
            }
        }
    }
    Text {
        visible: journal.logs.length === 0
        x: 12; y: 10
        text: OutilsCartes.texte("… en attente")
        color: PaletteCartes.textMuted
        font.family: "monospace"
        font.pixelSize: 11
    }
    Component {
        id: pulsation
        PulsingGlyph { accent: journal.accent; taille: 11; gele: journal.gele }
    }
    // Not "rotation": inside the Loader that name is the Loader's own angle.
    Component {
        id: tournant
        RotatingGlyph { accent: journal.accent; opacity: 0.9; gele: journal.gele; paused: journal.enPause }
    }
    Component {
        id: texte
        Text {
            text: parent ? parent.glyphe : ""
            color: parent ? parent.couleur : "transparent"
            font.family: "monospace"
            font.pixelSize: 11
        }
    }
    // The newest line stays in view whenever another line becomes the last one.
    onLogsChanged: {
        const n = logs.length
        const id = n > 0 ? String(logs[n - 1].id) : ""
        if (OutilsCartes.suivre(dernierId, id))
            Qt.callLater(() => liste.positionViewAtEnd())
        dernierId = id
    }
}
