import QtQuick
import QtQuick.Window
import Wexmoor.Cartes
import Wexmoor.Canvas
import "qrc:/wexmoor/cards"

// The frame of every node of the world: it stands at the node's position and size, moves
// with the hand, resizes from its corner, answers taps and Return, follows the node under
// the gaze, and shows the node's far-zoom face in the low tiers. The node's content is
// handed `env`: its id, the animation freeze, the palette's redraw signal and whether it is
// tucked away; the content's header reports the bookmark back through it.
FocusScope {
    id: carte
    required property QtObject app
    required property string noeudId
    default property alias contenu: zone.data
    readonly property alias vue: vue
    readonly property alias env: env
    property string palier: "terminal"
    // A window: it vanishes, inert, while another one is maximised or on the stage.
    property bool reductible: false
    readonly property bool reduite: reductible && vue.reduite
    readonly property real echelleCanvas: app ? app.geo.canvasScale : 1

    // A card leaving the world (its row kept by ModeleSorties while it fades): it stays where it
    // last stood, at its last size, takes no pointer or key and is left out of the screen
    // reader's tree, and its name no longer says a node is there.
    property bool partant: false
    property bool fige: false
    property real largeurFigee: 0
    property real hauteurFigee: 0
    property real echelleFigee: 1
    property real opaciteFigee: 1
    onPartantChanged: {
        if (partant) {
            largeurFigee = width
            hauteurFigee = height
            echelleFigee = vue.echelle
            opaciteFigee = opaciteVue
            ressortX.stop(); ressortY.stop(); fondu.stop()
            fige = true
            focus = false
        } else {
            fige = false
            suivre()
        }
        OutilsCanvas.taireAuLecteur(carte, partant)
    }

    objectName: (partant ? "partant." : "carte.") + noeudId
    NoeudVue { id: vue; app: carte.app; noeudId: carte.noeudId }
    EnvironnementCarte {
        id: env
        idCarte: carte.noeudId
        gelDuRegard: vue.gel
        zenT: PaletteCartes.zenT
        escamoteeParPalier: carte.palier !== "terminal"
        escamoteeHeritee: carte.reduite
        // The header's double click features the node instead of the frame's own double tap,
        // which its handler, reached after the header's, then leaves alone.
        onVedetteDemandee: {
            carte.vedetteDemandee = true
            vue.mettreEnVedette()
            Qt.callLater(() => carte.vedetteDemandee = false)
        }
    }
    property bool vedetteDemandee: false

    width: fige ? largeurFigee : vue.largeurCadre
    height: fige ? hauteurFigee : vue.hauteurCadre
    x: cx - width / 2
    y: cy - height / 2
    // The entry's animation plays on these two (see Entree).
    property real entreeEchelle: 1
    property real entreeOpacite: 1
    scale: (fige ? echelleFigee : vue.echelle) * entreeEchelle
    readonly property real opaciteVue: (vue.attenue ? 0.5 : 1) * opaciteReduite
    opacity: (fige ? opaciteFigee : opaciteVue) * entreeOpacite
    property real opaciteReduite: reduite ? 0 : 1
    Behavior on opaciteReduite {
        enabled: !carte.vue.stageActif
        NumberAnimation { duration: 250; easing.type: Easing.OutQuad }
    }
    enabled: !reduite && !partant

    // Where the frame is drawn; it follows the node's position with the move's own animation.
    property real cx: 400
    property real cy: 400
    property real cibleX: NaN
    property real cibleY: NaN
    function suivre() {
        if (fige)
            return
        if (vue.cx === cibleX && vue.cy === cibleY)
            return
        cibleX = vue.cx
        cibleY = vue.cy
        ressortX.stop(); ressortY.stop(); fondu.stop()
        const a = vue.animation
        if (vue.glisse || !a || !a.nature) {
            cx = vue.cx
            cy = vue.cy
        } else if (a.nature === "easeOut") {
            fondu.duration = a.dureeMs
            fondu.start()
        } else {
            ressortX.spring = a.spring; ressortX.damping = a.damping
            ressortY.spring = a.spring; ressortY.damping = a.damping
            ressortX.to = vue.cx; ressortY.to = vue.cy
            ressortX.start(); ressortY.start()
        }
    }
    SpringAnimation { id: ressortX; target: carte; property: "cx"; epsilon: 0.05 }
    SpringAnimation { id: ressortY; target: carte; property: "cy"; epsilon: 0.05 }
    ParallelAnimation {
        id: fondu
        property int duration: 250
        NumberAnimation { target: carte; property: "cx"; to: vue.cx; duration: fondu.duration; easing.type: Easing.OutQuad }
        NumberAnimation { target: carte; property: "cy"; to: vue.cy; duration: fondu.duration; easing.type: Easing.OutQuad }
    }
    Connections {
        target: vue
        function onChange() {
            if (carte.fige)
                return
            carte.suivre()
            if (vue.auRegard && !carte.activeFocus)
                carte.prendreLeClavier()
            else if (!vue.auRegard && carte.activeFocus)
                carte.focus = false
        }
    }
    Component.onCompleted: {
        cx = vue.cx; cy = vue.cy; cibleX = vue.cx; cibleY = vue.cy
        palier = OutilsCanvas.palier(echelleCanvas, palier)
    }

    // The zoom tier, with hysteresis, chosen again only when the scale changes.
    onEchelleCanvasChanged: {
        const p = OutilsCanvas.palier(echelleCanvas, palier)
        if (p !== palier)
            palier = p
    }
    onActiveFocusChanged: vue.focusClavier(activeFocus)
    Keys.onReturnPressed: event => event.accepted = vue.retour()
    Keys.onEnterPressed: event => event.accepted = vue.retour()

    // The node's own controls by the keyboard: the right arrow goes from the node to its first
    // control, Tab then goes round them (the card key monitor), Escape comes back to the node.
    function contient(item) {
        for (let i = item; i; i = i.parent)
            if (i === carte)
                return true
        return false
    }
    // The keyboard on the node itself, not on the control inside it that last held it; a
    // terminal's window hands the keyboard on to its terminal.
    function prendreLeClavier() {
        carte.forceActiveFocus()
        if (!carte.noeudId.startsWith("term."))
            carte.revenirAuNoeud()
    }
    function revenirAuNoeud() {
        for (let i = carte.Window.activeFocusItem; i && i !== carte && carte.contient(i); i = i.parent)
            i.focus = false
        carte.forceActiveFocus()
    }
    Keys.onRightPressed: event => {
        event.accepted = false
        if (carte.Window.activeFocusItem !== carte ||
                (event.modifiers & (Qt.ShiftModifier | Qt.ControlModifier | Qt.AltModifier | Qt.MetaModifier)))
            return
        const premier = carte.nextItemInFocusChain(true)
        if (premier && premier !== carte && carte.contient(premier)) {
            premier.forceActiveFocus(Qt.TabFocusReason)
            event.accepted = true
        }
    }
    Keys.onEscapePressed: event => {
        const ici = carte.Window.activeFocusItem
        event.accepted = !!ici && ici !== carte
        if (event.accepted)
            carte.revenirAuNoeud()
    }

    Accessible.role: Accessible.Grouping
    Accessible.name: vue.libelle
    Accessible.ignored: reduite || partant
    Accessible.onPressAction: vue.ouvrir()

    Item {
        id: zone
        objectName: "contenu"
        anchors.fill: parent
        opacity: carte.palier === "terminal" ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 160; easing.type: Easing.OutQuad } }
    }
    Loader {
        id: face
        objectName: "face"
        anchors.fill: parent
        active: carte.palier !== "terminal"
        sourceComponent: carte.palier === "vignette" ? vignette : pastille
        opacity: active ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 160; easing.type: Easing.OutQuad } }
    }
    readonly property var signetVu: {
        const s = env.signet
        const vide = !s || s.symbole === undefined
        return {
            symbole: vide ? "square.dashed" : s.symbole,
            accent: vide ? PaletteCartes.stroke : s.accent,
            titre: vide || s.titre === "" ? vue.libelle : s.titre,
            detail: vide ? "" : s.detail,
            resume: vide ? "" : s.resume,
            etat: vide ? "" : s.etat
        }
    }
    Component { id: vignette; VignetteNoeud { signet: carte.signetVu; taille: vue.taille } }
    Component { id: pastille; PastilleNoeud { signet: carte.signetVu; taille: vue.taille } }

    // The focus ring of a plain card under the gaze.
    Rectangle {
        visible: vue.anneau
        anchors.fill: parent
        anchors.margins: -1
        radius: 14
        color: "transparent"
        border.width: 2
        border.color: PaletteCartes.orchestrator
    }

    ResizeHandle {
        visible: vue.poignee
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        montree: survol.hovered
        onRedimension: translation => vue.redimensionner(translation)
        onFin: vue.finRedimension()
    }

    HoverHandler { id: survol }
    TapHandler {
        onSingleTapped: vue.tapSimple()
        onDoubleTapped: if (!carte.vedetteDemandee) vue.tapDouble()
    }
    DragHandler {
        id: glisse
        target: null
        dragThreshold: 10
        grabPermissions: PointerHandler.CanTakeOverFromItems | PointerHandler.ApprovesTakeOverByHandlersOfDifferentType
        onCentroidChanged: if (active) vue.glisser(Qt.point(centroid.scenePosition.x - centroid.scenePressPosition.x, centroid.scenePosition.y - centroid.scenePressPosition.y))
        onActiveChanged: if (!active) vue.lacher()
    }
}
