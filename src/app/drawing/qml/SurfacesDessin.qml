import QtQuick
import Wexmoor.Cartes
import Wexmoor.Dessin

// Over the canvas: the tool bar slid in from the left edge (or its tab), the style inspector
// at the right edge while it has something to show.
Item {
    id: surfaces
    objectName: "surfacesDessin"
    property QtObject app: null
    readonly property real largeurBarre: 58
    property real ouverture: StoreDessin.barreVisible ? 1 : 0
    property real debutGeste: 0
    property bool gesteActif: false

    function poser(ouvert) {
        ressort.to = ouvert ? 1 : 0
        ressort.restart()
        StoreDessin.ouvrirBarre(ouvert)
    }
    // The slide's spring: 0.32 s response at 0.82 of critical damping. SpringAnimation steps
    // every 16 ms, so with ω = 2π / 0.32: spring = ω² × 0.016 and damping = 2 × 0.82 × ω × 0.016.
    SpringAnimation {
        id: ressort
        objectName: "ressortBarre"
        target: surfaces
        property: "ouverture"
        spring: 6.16850
        damping: 0.51522
        epsilon: 0.002
    }
    Connections {
        target: StoreDessin
        function onChange() {
            const cible = StoreDessin.barreVisible ? 1 : 0
            if (!surfaces.gesteActif && ressort.to !== cible && !ressort.running && surfaces.ouverture !== cible) {
                ressort.to = cible
                ressort.restart()
            }
        }
    }

    // The tab drag: the bar follows the pointer, and opens past 8.7 points or half way.
    component GesteLanguette: DragHandler {
        target: null
        xAxis.enabled: true
        yAxis.enabled: false
        dragThreshold: 2
        onActiveChanged: {
            if (active) {
                surfaces.gesteActif = true
                surfaces.debutGeste = surfaces.ouverture
                ressort.stop()
            } else {
                surfaces.gesteActif = false
                surfaces.poser(translation.x > 0.15 * surfaces.largeurBarre && !StoreDessin.barreVisible
                               || surfaces.ouverture > 0.45)
            }
        }
        onTranslationChanged: if (active) surfaces.ouverture =
            Math.max(0, Math.min(1, surfaces.debutGeste + translation.x / surfaces.largeurBarre))
    }

    PanneauStyleDessin {
        id: inspecteur
        visible: StoreDessin.inspecteurVisible || opacity > 0.01
        opacity: StoreDessin.inspecteurVisible ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 180; easing.type: Easing.OutQuad } }
        anchors.verticalCenter: parent.verticalCenter
        x: surfaces.width - width - 10 + (1 - opacity) * 40
    }

    BarreDessin {
        id: barre
        visible: StoreDessin.barreVisible || surfaces.ouverture > 0.001
        app: surfaces.app
        x: 10 + (surfaces.ouverture - 1) * surfaces.largeurBarre
        anchors.verticalCenter: parent.verticalCenter
        GesteLanguette {}
    }

    LanguetteDessin {
        id: languette
        visible: !StoreDessin.barreVisible
        x: 0
        y: surfaces.height / 2 - height / 2
        GesteLanguette {}
        // Past the drag's 2 points the press is a drag, never also a tap that opens the bar.
        TapHandler { dragThreshold: 2; onTapped: surfaces.poser(true) }
        onOuvrir: surfaces.poser(true)
    }
}
