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
    // The rows shown: each line given in `logs` keeps its row while later ones come in, so only
    // a new row plays its arrival and only a row that goes plays its leaving.
    ListModel { id: lignes }
    function synchroniser() {
        const gardes = {}
        for (const l of logs)
            gardes[String(l.id)] = true
        for (let i = lignes.count - 1; i >= 0; --i)
            if (!gardes[lignes.get(i).ident])
                lignes.remove(i)
        // Row i is made line i; a line out of place is inserted, and what it leaves behind at
        // the end goes after the walk.
        for (let i = 0; i < logs.length; ++i) {
            const l = { ident: String(logs[i].id), glyphe: String(logs[i].glyph), texteLigne: String(logs[i].text),
                        heure: String(logs[i].time) }
            if (i < lignes.count && lignes.get(i).ident === l.ident) {
                const r = lignes.get(i)
                if (r.glyphe !== l.glyphe || r.texteLigne !== l.texteLigne || r.heure !== l.heure)
                    lignes.set(i, l)
            } else {
                lignes.insert(i, l)
            }
        }
        while (lignes.count > logs.length)
            lignes.remove(lignes.count - 1)
    }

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
        model: lignes
        boundsBehavior: Flickable.StopAtBounds
        add: Transition {
            NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 250; easing.type: Easing.OutQuad }
            NumberAnimation { property: "x"; from: -6; duration: 250; easing.type: Easing.OutQuad }
        }
        remove: Transition {
            NumberAnimation { property: "opacity"; to: 0; duration: 250; easing.type: Easing.OutQuad }
        }
        displaced: Transition {
            NumberAnimation { property: "y"; duration: 250; easing.type: Easing.OutQuad }
        }
        delegate: Row {
            id: rangee
            required property string ident
            required property string glyphe
            required property string texteLigne
            required property string heure
            objectName: "ligneJournal." + ident
            width: liste.width - liste.leftMargin - liste.rightMargin
            spacing: 6
            readonly property var marque: OutilsCartes.marqueLigne(glyphe, journal.zenT)
            Loader {
                sourceComponent: rangee.marque.nature === "pulsation" ? pulsation
                               : rangee.marque.nature === "rotation" ? tournant : texte
                property string glyphe: rangee.glyphe
                property color couleur: rangee.marque.couleur
            }
            Text {
                width: parent.width - 70
                text: rangee.texteLigne
                color: PaletteCartes.textDim
                font.family: "monospace"
                font.pixelSize: 11
                wrapMode: Text.Wrap
            }
            Text {
                text: rangee.heure
                color: PaletteCartes.textMuted
                font.family: "monospace"
                font.pixelSize: 10
            }
        }
    }
    Text {
        visible: lignes.count === 0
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
    // The newest line stays in view whenever another line becomes the last one: the list
    // scrolls to it, except as the view first shows, where it stands there at once.
    NumberAnimation {
        id: defilement
        target: liste
        property: "contentY"
        duration: 350
        easing.type: Easing.InOutQuad
        // Rows not yet made have an estimated height: the end is put right once there.
        onFinished: journal.allerAuBout()
    }
    function fin() {
        return liste.originY + liste.contentHeight + liste.bottomMargin - liste.height
    }
    // The last row made, then the list's end below it, its bottom margin included.
    function allerAuBout() {
        liste.positionViewAtEnd()
        liste.contentY = Math.max(liste.originY - liste.topMargin, fin())
    }
    function suivreFin(anime) {
        liste.forceLayout()
        defilement.stop()
        const fin = journal.fin()
        if (!anime || fin <= liste.contentY) {
            allerAuBout()
            return
        }
        defilement.from = liste.contentY
        defilement.to = fin
        defilement.start()
    }
    onLogsChanged: {
        synchroniser()
        const n = logs.length
        const id = n > 0 ? String(logs[n - 1].id) : ""
        if (OutilsCartes.suivre(dernierId, id)) {
            const anime = dernierId !== ""
            Qt.callLater(() => journal.suivreFin(anime))
        }
        dernierId = id
    }
    Component.onCompleted: {
        synchroniser()
        if (dernierId === "" && logs.length > 0) {
            dernierId = String(logs[logs.length - 1].id)
            Qt.callLater(() => journal.suivreFin(false))
        }
    }
}
