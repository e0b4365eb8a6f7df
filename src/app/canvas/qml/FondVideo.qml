import QtQuick
import QtMultimedia
import Wexmoor.Canvas

// The video wallpaper: a muted, looping player over its poster (the same path as a jpg),
// under a veil of the background colour. Held still when `gele`.
Item {
    id: fond
    property url url
    property url affiche
    property real dim: 0.38
    property bool gele: false
    property color voile: "black"
    clip: true
    // The software renderer cannot draw a VideoOutput: there the frames come as pictures.
    readonly property bool logiciel: GraphicsInfo.api === GraphicsInfo.Software
    // Set once every binding holds: FFmpeg's backend, told to play before it has somewhere to
    // send its frames, runs its clock at a millisecond a second and shows nothing.
    property bool pret: false
    // Reloads in a row after a player error, and the switch that empties the source for an
    // instant to load the file afresh: after a stream error the player does not play again from
    // where it stopped.
    property int reprises: 0
    property bool recharge: false
    // Asked to play while the file still loads: GStreamer's player told to play then may, on a
    // loaded machine, say it plays and hold its first frame for good. It plays once loaded.
    property bool aLancer: false

    // First, so that it goes first: a video output destroyed while the player still feeds it
    // takes the player's last frame into freed memory (the heap then fails at exit).
    MediaPlayer {
        id: lecteur
        source: fond.recharge ? "" : fond.url
        videoOutput: fond.logiciel ? images.sink : sortie
        loops: MediaPlayer.Infinite
        audioOutput: AudioOutput { muted: true }
        onSourceChanged: fond.suivre()
        // GStreamer's video sink in this Qt gives up on the stream when a frame waits more than
        // 300 ms for the GUI thread (a busy start, the software renderer drawing on that thread):
        // the player stops on a stream error and the wallpaper freezes. Load the file again, a
        // few times in a row at most, so that a file that cannot play is not retried forever.
        // One failure may come as several errors (GStreamer says the element's, then the
        // stream's): it is one reload, or three failures would be spent in a load and a half.
        onErrorOccurred: (erreur, texte) => {
            if (relance.running || fond.reprises > 3)
                return
            if (fond.reprises < 3) {
                ++fond.reprises
                OutilsCanvas.signalerFond("lecteur en erreur (" + texte + "), fichier rechargé (" + fond.reprises + "/3)")
                relance.restart()
            } else {
                ++fond.reprises
                OutilsCanvas.signalerFond("lecteur en erreur (" + texte + ") après trois rechargements : le fond reste sur son affiche")
            }
        }
        onPositionChanged: if (position > 0) fond.reprises = 0
        // Some media backends (FFmpeg's) ignore `loops` and stop at the end: start again.
        onMediaStatusChanged: {
            if (mediaStatus === MediaPlayer.EndOfMedia)
                Qt.callLater(fond.reprendre)
            else if (mediaStatus === MediaPlayer.LoadedMedia && fond.aLancer)
                fond.suivre()
        }
    }
    Image {
        id: imageAffiche
        objectName: "afficheFond"
        anchors.fill: parent
        source: fond.affiche
        fillMode: Image.PreserveAspectCrop
        asynchronous: true
    }
    VideoOutput {
        id: sortie
        objectName: "videoFond"
        anchors.fill: parent
        fillMode: VideoOutput.PreserveAspectCrop
        visible: !fond.logiciel
    }
    VideoLogicielle {
        id: images
        objectName: "videoFondLogicielle"
        anchors.fill: parent
        visible: fond.logiciel
    }
    Rectangle {
        anchors.fill: parent
        color: fond.voile
        opacity: fond.dim
    }
    Timer {
        id: relance
        interval: 500
        onTriggered: {
            fond.recharge = true
            fond.recharge = false
        }
    }
    function suivre() {
        if (!fond.pret || lecteur.source.toString() === "")
            return
        fond.aLancer = false
        if (fond.gele)
            lecteur.pause()
        else if (lecteur.mediaStatus === MediaPlayer.NoMedia || lecteur.mediaStatus === MediaPlayer.LoadingMedia)
            fond.aLancer = true
        else
            lecteur.play()
    }
    // On a later turn: restarting from within the status change leaves that backend at its end.
    // A file with no length has nothing to loop.
    function reprendre() {
        if (fond.gele || lecteur.mediaStatus !== MediaPlayer.EndOfMedia || lecteur.duration <= 0)
            return
        lecteur.setPosition(0)
        lecteur.play()
    }
    onGeleChanged: suivre()
    // Each layout pass is traced while WX_TRACE_FOND is set: the sizes, where the video lies,
    // the contents scale and the poster.
    function tracer() {
        const calque = fond.logiciel ? images : sortie
        const video = fond.logiciel ? images.tailleVideo : Qt.size(sortie.sourceRect.width, sortie.sourceRect.height)
        OutilsCanvas.tracerFond(Qt.size(fond.width, fond.height), Qt.size(calque.width, calque.height),
                                video, Screen.devicePixelRatio,
                                Qt.size(imageAffiche.implicitWidth, imageAffiche.implicitHeight))
    }
    onWidthChanged: Qt.callLater(tracer)
    onHeightChanged: Qt.callLater(tracer)
    // The poster loaded and the video's frame size known change where each lies.
    Connections {
        target: imageAffiche
        function onStatusChanged() { if (imageAffiche.status === Image.Ready) Qt.callLater(fond.tracer) }
    }
    Connections {
        target: images
        function onTailleVideoChanged() { Qt.callLater(fond.tracer) }
    }
    Connections {
        target: sortie
        function onSourceRectChanged() { Qt.callLater(fond.tracer) }
    }
    Component.onCompleted: {
        pret = true
        suivre()
        Qt.callLater(tracer)
    }
    Component.onDestruction: lecteur.stop()
}
