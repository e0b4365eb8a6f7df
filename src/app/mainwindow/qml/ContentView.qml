import QtQuick
import Wexmoor.Cartes
import "qrc:/wexmoor/aviary"
import "qrc:/wexmoor/canvas"
import "qrc:/wexmoor/console"
import "qrc:/wexmoor/windows"

// The root view of the main window: the canvas at the back and, while the welcome is not
// shown, the console's column, the report button, the aviary, the minimap and the zoom dial
// over it; then the welcome, the recipe sheet, the plan selector, the scene gallery and its
// folder panel, the certificate and the guide, each at its depth. A change of language
// rebuilds the layers; set-up and teardown wrap them and run once.
Item {
    id: racine
    required property QtObject app
    required property QtObject vueRacine
    objectName: "contentView"

    // The palette's redraw signal, handed down to every card.
    Binding {
        target: PaletteCartes
        property: "zenT"
        value: racine.app.apparence.zenProgress + racine.app.apparence.themeTic
    }

    // The background is the window's own colour, the one it clears to: a full-window
    // rectangle would cost a pass over every pixel on each frame of a software rasteriser.
    // A change of theme blends it over 0.35 s (at once with reduced motion); a zen step or a
    // direct redraw of the palette sets it at once.
    Binding {
        target: racine.Window.window
        when: racine.Window.window !== null
        property: "color"
        value: racine.teinte
    }
    property color teinte
    property real ticVu: 0
    Connections {
        target: PaletteCartes
        function onChange() {
            const tic = racine.app.apparence.themeTic
            const theme = tic !== racine.ticVu
            racine.ticVu = tic
            fonduTeinte.to = PaletteCartes.bg
            if (theme && !(couches.item && couches.item.mouvementReduit))
                fonduTeinte.restart()
            else if (!fonduTeinte.running)
                racine.teinte = PaletteCartes.bg
        }
    }
    ColorAnimation {
        id: fonduTeinte
        objectName: "fonduTeinte"
        target: racine
        property: "teinte"
        duration: 350
        easing.type: Easing.InOutQuad
    }

    // The screen reader's road: each announcement becomes the name of this alert, which shows
    // again with it. Outside the layers, so that a change of language does not drop it.
    Item {
        objectName: "annonceLecteurEcran"
        width: 1
        height: 1
        visible: racine.app.hud.annonceMontree
        Accessible.role: Accessible.AlertMessage
        Accessible.name: racine.app.hud.annonceLue
    }

    Loader {
        id: couches
        objectName: "couches"
        anchors.fill: parent
        sourceComponent: composition
        readonly property int identite: racine.app.languageStamp
        onIdentiteChanged: { active = false; active = true }
    }

    Component {
        id: composition
        Item {
            readonly property bool mouvementReduit: canvas.controleur.mouvementReduit
            CanvasView {
                id: canvas
                anchors.fill: parent
                app: racine.app
            }
            // While the palette's list shows, a click beside it closes it and nothing else.
            MouseArea {
                objectName: "attrapePalette"
                anchors.fill: parent
                visible: !racine.app.accueilVisible && racine.vueRacine.surface.montreCatalogue
                onClicked: racine.vueRacine.surface.fermerSurface()
            }
            Loader {
                anchors.fill: parent
                active: !racine.app.accueilVisible
                sourceComponent: VoiceOverlay {
                    app: racine.app
                    vueRacine: racine.vueRacine
                    surface: racine.vueRacine.surface
                    guide: racine.vueRacine.guide
                    attentes: canvas.controleur.attentes
                }
            }
            Loader {
                id: retour
                anchors { left: parent.left; bottom: parent.bottom; leftMargin: 18; bottomMargin: 64 }
                z: 28
                active: !racine.app.accueilVisible
                sourceComponent: BoutonRetour {
                    app: racine.app
                    voix: racine.vueRacine.voix
                }
            }
            Loader {
                anchors.fill: parent
                z: 30
                active: !racine.app.accueilVisible
                sourceComponent: VoliereLayer {
                    app: racine.app
                    attentes: canvas.controleur.attentes
                    tutorielOuvert: racine.vueRacine.brevet.ouvert
                }
            }
            Loader {
                anchors { right: parent.right; bottom: parent.bottom; rightMargin: 18; bottomMargin: 74 }
                z: 29
                active: !racine.app.accueilVisible
                sourceComponent: MiniCarteFenetres { app: racine.app }
            }
            // The toolbar's row holds the bottom-left corner (guide, keep-awake switch): the
            // dial stands above the report button, so that both stay within reach as it shows.
            Loader {
                anchors { left: parent.left; bottom: retour.top; leftMargin: 18; bottomMargin: 8 }
                z: 28
                active: !racine.app.accueilVisible
                sourceComponent: ZoomCanvas { app: racine.app }
            }
            // The welcome fades in at launch and, once closed, fades out with a short ease-out;
            // it takes no input while it leaves.
            Loader {
                id: chargeurAccueil
                objectName: "chargeurAccueil"
                anchors.fill: parent
                z: 40
                property real fondu: racine.app.accueilVisible ? 1 : 0
                Behavior on fondu { NumberAnimation { duration: 220; easing.type: Easing.OutCubic } }
                active: racine.app.accueilVisible || fondu > 0
                enabled: racine.app.accueilVisible
                opacity: fondu
                sourceComponent: AccueilOverlay {
                    app: racine.app
                    vueRacine: racine.vueRacine
                    survivants: racine.vueRacine.survivants
                }
                onLoaded: {
                    item.forceActiveFocus()
                    racine.vueRacine.tracerAccueil(chargeurAccueil, true)
                }
                onActiveChanged: if (!active) racine.vueRacine.tracerAccueil(chargeurAccueil, false)
            }
            FicheRecetteOverlay {
                anchors.fill: parent
                z: 48
                app: racine.app
            }
            SelecteurPlanOverlay {
                anchors.fill: parent
                z: 49
                app: racine.app
            }
            GalerieScenes {
                anchors.fill: parent
                z: 50
                app: racine.app
            }
            PanneauDossierScene {
                anchors.fill: parent
                z: 50
            }
            // Above the canvas and its console, below the guide the diploma can open.
            SurfaceBrevet {
                anchors.fill: parent
                z: 45
                app: racine.app
                brevet: racine.vueRacine.brevet
                vueRacine: racine.vueRacine
                guide: racine.vueRacine.guide
            }
            SurfaceGuide {
                anchors.fill: parent
                z: 51
                surfacePalette: racine.vueRacine.surface
                guide: racine.vueRacine.guide
            }
        }
    }

    Component.onCompleted: {
        racine.teinte = PaletteCartes.bg
        racine.ticVu = racine.app.apparence.themeTic
        vueRacine.setup(Window.window)
    }
    Component.onDestruction: vueRacine.teardown()
}
