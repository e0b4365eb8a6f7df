import QtQuick
import Wexmoor.Canvas

// The still wallpaper: decoded off the GUI thread and kept in the cache, drawn 80 points
// larger than the area and shifted by a twentieth of the pan, under a veil of the
// background colour.
Item {
    id: fond
    property url url
    property point decalage
    property real dim: 0.38
    property color voile: "black"
    property string chemin: ""
    clip: true

    function charger() {
        const p = url.toString().startsWith("file://") ? decodeURIComponent(url.toString().substring(7)) : ""
        if (p === "")
            image.source = ""
        else
            CacheFonds.demander(p)
    }
    onUrlChanged: charger()
    Component.onCompleted: charger()
    Connections {
        target: CacheFonds
        function onPret(chemin, ok) {
            const p = decodeURIComponent(fond.url.toString().substring(7))
            if (chemin !== p)
                return // an older request
            image.source = ok ? "image://fonds/" + encodeURIComponent(chemin) : ""
        }
    }
    readonly property point ecart: OutilsCanvas.decalageFond(decalage)
    Image {
        id: image
        objectName: "imageFond"
        x: fond.ecart.x
        y: fond.ecart.y
        width: fond.width + 80
        height: fond.height + 80
        fillMode: Image.PreserveAspectCrop
        smooth: true
        cache: false
        visible: status === Image.Ready
    }
    Rectangle {
        anchors.fill: parent
        visible: image.visible
        color: fond.voile
        opacity: fond.dim
    }
}
