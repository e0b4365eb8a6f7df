import QtQuick

// Where files are dropped on a terminal card: a dashed outline in the card's tint while files
// hover over it, and the local files of a drop handed on in drop order, on a later turn of
// the event loop. It takes no click: everything else passes through to the card.
Item {
    id: cible
    property color teinte: "white"
    property bool mouvementReduit: false
    property bool viseParUnFichier: false
    // The file URLs of one drop, never empty.
    signal deposer(var urls)
    objectName: "cibleDepot"

    function fichiers(urls) {
        const locaux = []
        for (let i = 0; i < urls.length; ++i)
            if (urls[i].toString().startsWith("file:"))
                locaux.push(urls[i])
        return locaux
    }

    DropArea {
        anchors.fill: parent
        onEntered: drag => {
            cible.viseParUnFichier = cible.fichiers(drag.urls).length > 0
            drag.accepted = cible.viseParUnFichier
        }
        onExited: cible.viseParUnFichier = false
        onDropped: drop => {
            cible.viseParUnFichier = false
            drop.accept(Qt.CopyAction)
            const urls = cible.fichiers(drop.urls)
            if (urls.length > 0)
                Qt.callLater(() => cible.deposer(urls))
        }
    }

    Canvas {
        id: contour
        objectName: "contourDepot"
        anchors.fill: parent
        opacity: cible.viseParUnFichier ? 0.9 : 0
        visible: opacity > 0
        Behavior on opacity {
            enabled: !cible.mouvementReduit
            NumberAnimation { duration: 150; easing.type: Easing.OutCubic }
        }
        onWidthChanged: requestPaint()
        onHeightChanged: requestPaint()
        onVisibleChanged: requestPaint()
        Connections {
            target: cible
            function onTeinteChanged() { contour.requestPaint() }
        }
        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            // Stroked inside the border: the 2-point line sits 1 point in.
            ctx.lineWidth = 2
            ctx.lineCap = "butt"
            ctx.lineJoin = "miter"
            ctx.miterLimit = 10
            ctx.setLineDash([5 / 2, 4 / 2])
            ctx.strokeStyle = cible.teinte
            ctx.beginPath()
            ctx.roundedRect(1, 1, width - 2, height - 2, 13, 13)
            ctx.stroke()
        }
    }
}
