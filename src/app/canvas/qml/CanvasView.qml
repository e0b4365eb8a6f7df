import QtQuick
import Wexmoor.Cartes
import Wexmoor.Canvas
import Wexmoor.Dessin
import "qrc:/wexmoor/drawing"

// The canvas: its backgrounds, the world under the camera, the vignette, the edge reminders,
// the drawings and their rubber band, and the voice's edge and traces over everything; the pan
// of a drag on the empty canvas and the tap that lets go of the focused window. The whole stack
// breathes with the zen transition. Layers that cannot be seen are not built.
Item {
    id: canvas
    required property QtObject app
    readonly property alias controleur: controleur
    readonly property alias monde: monde
    objectName: "canvasView"

    ControleurCanvas { id: controleur; app: canvas.app }

    // The camera as drawn: it follows the layout store with each change's own animation.
    property real camX: 0
    property real camY: 0
    property real camS: 1
    function suivreCamera() {
        const g = canvas.app.geo
        const a = g.animationCamera
        ressortCam.stop(); fonduCam.stop()
        if (!a || !a.nature) {
            camX = g.canvasOffset.x; camY = g.canvasOffset.y; camS = g.canvasScale
        } else if (a.nature === "easeOut") {
            fonduCam.duration = a.dureeMs
            fonduCam.start()
        } else {
            for (const anim of [ressortX, ressortY, ressortS]) { anim.spring = a.spring; anim.damping = a.damping }
            ressortCam.start()
        }
    }
    ParallelAnimation {
        id: ressortCam
        SpringAnimation { id: ressortX; target: canvas; property: "camX"; to: canvas.app.geo.canvasOffset.x; epsilon: 0.05 }
        SpringAnimation { id: ressortY; target: canvas; property: "camY"; to: canvas.app.geo.canvasOffset.y; epsilon: 0.05 }
        SpringAnimation { id: ressortS; target: canvas; property: "camS"; to: canvas.app.geo.canvasScale; epsilon: 0.0005 }
    }
    ParallelAnimation {
        id: fonduCam
        property int duration: 200
        NumberAnimation { target: canvas; property: "camX"; to: canvas.app.geo.canvasOffset.x; duration: fonduCam.duration; easing.type: Easing.OutQuad }
        NumberAnimation { target: canvas; property: "camY"; to: canvas.app.geo.canvasOffset.y; duration: fonduCam.duration; easing.type: Easing.OutQuad }
        NumberAnimation { target: canvas; property: "camS"; to: canvas.app.geo.canvasScale; duration: fonduCam.duration; easing.type: Easing.OutQuad }
    }
    Connections {
        target: canvas.app.geo
        function onCameraChanged() { canvas.suivreCamera() }
    }

    // Whether a node's frame lies under a point of the window.
    function surUnNoeud(pointScene) {
        const chercher = (item) => {
            for (let i = item.children.length - 1; i >= 0; --i) {
                const enfant = item.children[i]
                if (!enfant.visible)
                    continue
                if (enfant.objectName.startsWith("carte.")) {
                    const p = enfant.mapFromItem(null, pointScene.x, pointScene.y)
                    if (p.x >= 0 && p.y >= 0 && p.x <= enfant.width && p.y <= enfant.height)
                        return true
                } else if (chercher(enfant)) {
                    return true
                }
            }
            return false
        }
        return chercher(monde)
    }

    Item {
        id: pile
        anchors.fill: parent
        transformOrigin: Item.Center
        scale: controleur.echelleZen

        // 1. The background colour, which is the window's (see ContentView); this item takes
        // the taps and drags of the empty canvas.
        Item {
            id: fond
            objectName: "fondCanvas"
            anchors.fill: parent
            TapHandler {
                onSingleTapped: (point) => {
                    if (canvas.surUnNoeud(point.scenePosition))
                        return
                    controleur.tapVide()
                    // The window let go keeps nothing of the keyboard: a terminal would go on
                    // taking Ctrl+K and the words meant for the palette. A field of a panel over
                    // the canvas (the tap may reach here through it) keeps its own.
                    for (let i = canvas.Window.activeFocusItem; i; i = i.parent)
                        if (i.objectName === "vueTerminal") {
                            fond.forceActiveFocus(Qt.MouseFocusReason)
                            break
                        }
                }
            }
            DragHandler {
                target: null
                dragThreshold: 10
                grabPermissions: PointerHandler.CanTakeOverFromItems | PointerHandler.ApprovesTakeOverByAnything
                property bool pan: false
                onActiveChanged: {
                    if (active)
                        pan = !canvas.surUnNoeud(centroid.scenePressPosition)
                    else if (pan) {
                        pan = false
                        controleur.finGlisserFond()
                    }
                }
                // A drag selects drawings with the selection tool and the bar shown; else it pans.
                onCentroidChanged: if (active && pan) controleur.glisserFond(
                    canvas.mapFromItem(null, centroid.scenePressPosition.x, centroid.scenePressPosition.y),
                    canvas.mapFromItem(null, centroid.scenePosition.x, centroid.scenePosition.y))
            }
        }

        // 2. The wallpaper, still or video. A new one crossfades in over 0.5 s: the one it
        // replaces lies above it and fades out (with none before, the new one fades in);
        // with reduced motion it shows at once.
        Item {
            id: couchesFond
            anchors.fill: parent
            visible: controleur.fondVisible || fonduFond.running
            opacity: controleur.opaciteFond
            // The wallpaper shown, and the one being left while the crossfade runs.
            property string urlVue: ""
            property bool videoVue: false
            property url afficheVue
            property url urlAncien
            property bool videoAncien: false
            property url afficheAncien
            property real fondu: 1
            function suivre() {
                const url = controleur.urlFond.toString()
                if (url !== urlVue) {
                    fonduFond.stop()
                    const anime = !controleur.mouvementReduit
                    urlAncien = anime && urlVue !== "" ? urlVue : ""
                    videoAncien = videoVue
                    afficheAncien = afficheVue
                    urlVue = url
                    if (anime) {
                        fondu = 0
                        fonduFond.start()
                    }
                }
                videoVue = controleur.fondVideo
                afficheVue = controleur.affiche
            }
            Component.onCompleted: { urlVue = controleur.urlFond.toString(); suivre() }
            Connections {
                target: controleur
                function onChange() { couchesFond.suivre() }
            }
            NumberAnimation {
                id: fonduFond
                target: couchesFond
                property: "fondu"
                from: 0
                to: 1
                duration: 500
                easing.type: Easing.InOutQuad
                onStopped: { couchesFond.fondu = 1; couchesFond.urlAncien = "" }
            }
            Loader {
                objectName: "fondCourant"
                anchors.fill: parent
                active: controleur.fondVisible
                opacity: couchesFond.urlAncien.toString() === "" ? couchesFond.fondu : 1
                property url fond: controleur.urlFond
                property url affiche: controleur.affiche
                sourceComponent: controleur.fondVideo ? video : image
            }
            Loader {
                objectName: "fondPrecedent"
                anchors.fill: parent
                active: couchesFond.urlAncien.toString() !== ""
                opacity: 1 - couchesFond.fondu
                property url fond: couchesFond.urlAncien
                property url affiche: couchesFond.afficheAncien
                sourceComponent: couchesFond.videoAncien ? video : image
            }
        }
        Component {
            id: image
            WallpaperBackdrop {
                url: parent ? parent.fond : ""
                decalage: Qt.point(canvas.camX, canvas.camY)
                dim: canvas.app.apparence.wallpaperDim
                voile: PaletteCartes.bg
            }
        }
        Component {
            id: video
            FondVideo {
                url: parent ? parent.fond : ""
                affiche: parent ? parent.affiche : ""
                dim: canvas.app.apparence.wallpaperDim
                gele: controleur.gele
                voile: PaletteCartes.bg
            }
        }

        // 3. The dot grid.
        GrillePoints {
            objectName: "grillePoints"
            anchors.fill: parent
            decalage: Qt.point(canvas.camX, canvas.camY)
            echelle: canvas.camS
            couleur: PaletteCartes.gridDot
            opacity: controleur.opaciteGrille
        }

        // 4. The world, under the camera; invisible and untouchable while the welcome shows.
        Monde {
            id: monde
            objectName: "monde"
            app: canvas.app
            controleur: controleur
            camX: canvas.camX
            camY: canvas.camY
            camS: canvas.camS
            vue: Qt.size(canvas.width, canvas.height)
            peintLesDessins: controleur.peintLesDessins(canvas.camS)
            transform: [
                Scale { xScale: canvas.camS; yScale: canvas.camS },
                Translate { x: canvas.camX; y: canvas.camY }
            ]
            opacity: canvas.app.accueilVisible ? 0 : 1
            enabled: !canvas.app.accueilVisible
            // Out of the scene altogether, so that building a large world behind the welcome
            // costs no frame and no hover pass over what is built so far.
            visible: !canvas.app.accueilVisible
        }

        // 5. The vignette.
        VignetteFond {
            anchors.fill: parent
            visible: controleur.vignetteVisible
            opacity: controleur.opaciteVignette
        }

        // 6. The edge reminders, in viewport coordinates, while the welcome is not shown.
        Loader {
            anchors.fill: parent
            active: !canvas.app.accueilVisible
            sourceComponent: CoucheRappelsBord { app: canvas.app }
        }

        // 7. While a drawing tool is in hand, the pointer draws over everything of the canvas.
        SurfaceTraceDessin {
            anchors.fill: parent
            camX: canvas.camX
            camY: canvas.camY
            camS: canvas.camS
            visible: StoreDessin.prendLaSouris && !canvas.app.accueilVisible
        }

        // 8. The drawing tool bar, its tab and the style inspector, while drawings are painted.
        Loader {
            anchors.fill: parent
            active: !canvas.app.accueilVisible && controleur.peintLesDessins(canvas.camS)
            sourceComponent: SurfacesDessin { app: canvas.app }
        }

        // 9. The rubber band, while a drag selects: never thinner than a point.
        Rectangle {
            objectName: "rectSelection"
            visible: controleur.selectionPresente
            x: controleur.rectSelectionDessine.x
            y: controleur.rectSelectionDessine.y
            width: controleur.rectSelectionDessine.width
            height: controleur.rectSelectionDessine.height
            color: Qt.rgba(PaletteCartes.textFaint.r, PaletteCartes.textFaint.g, PaletteCartes.textFaint.b, 0.08)
            border.color: PaletteCartes.textFaint
            border.width: 1
            Accessible.ignored: true
        }

        // 10. The voice's edge glow, then the causality traces of its orders over it, while the
        // welcome is not shown.
        Loader {
            objectName: "coucheBordVocal"
            anchors.fill: parent
            active: !canvas.app.accueilVisible
            sourceComponent: CoucheBordVocal { app: canvas.app }
        }
        Loader {
            objectName: "coucheTraitsCausalite"
            anchors.fill: parent
            active: !canvas.app.accueilVisible
            sourceComponent: CoucheTraitsCausalite { app: canvas.app }
        }
    }

    onWidthChanged: controleur.viewport(Qt.size(width, height))
    onHeightChanged: controleur.viewport(Qt.size(width, height))
    Component.onCompleted: {
        controleur.lireMouvementReduit()
        suivreCamera()
        controleur.viewport(Qt.size(width, height))
    }
}
