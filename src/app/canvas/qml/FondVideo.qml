import QtQuick
import QtMultimedia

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

    Image {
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
    }
    MediaPlayer {
        id: lecteur
        source: fond.url
        videoOutput: sortie
        loops: MediaPlayer.Infinite
        audioOutput: AudioOutput { muted: true }
    }
    Rectangle {
        anchors.fill: parent
        color: fond.voile
        opacity: fond.dim
    }
    function suivre() {
        if (fond.gele)
            lecteur.pause()
        else
            lecteur.play()
    }
    onGeleChanged: suivre()
    onUrlChanged: suivre()
    Component.onCompleted: suivre()
    Component.onDestruction: lecteur.stop()
}
