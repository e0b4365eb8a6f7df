import QtQuick
import Wexmoor.Cartes

// The frame every card wears: its background, border, shadow and glow. Outside zen mode the
// card is a tinted glass with a gradient border; in zen mode a white sheet with a hairline.
// The zen look follows the zen flag, so it switches in one step. While the words heard so far
// name the card, a thin outline in its accent lights over everything.
Item {
    id: chrome
    property color accent: "transparent"
    property bool avecAccent: false
    property real largeur: width
    property bool glow: false
    property real cornerRadius: 14
    property bool translucide: false
    property bool sansCadre: false
    // A translucent card whose opaque content may hide parts of it: those parts (square-cornered
    // rectangles, none while nothing does), where its shadow need not be drawn.
    property bool avecCache: false
    property var caches: []
    property real zenT: PaletteCartes.zenT
    default property alias contenu: zone.data
    // The pointer is over the card, or over one of its controls.
    readonly property alias survolee: survolChrome.hovered
    readonly property bool zen: PaletteCartes.zen
    // The environment of the canvas frame that holds the card (its id, whether the voice names
    // it); none in the waiting stack or a panel, which then never shows the outline.
    property QtObject envCadre: null
    function trouverEnvCadre() {
        for (let p = chrome; p; p = p.parent)
            if (p.env && p.env.idCarte !== undefined && p.env.adressee !== undefined)
                return p.env
        return null
    }
    Component.onCompleted: envCadre = trouverEnvCadre()
    onParentChanged: envCadre = trouverEnvCadre()

    width: largeur
    HoverHandler { id: survolChrome }

    Ombre {
        objectName: "ombreCarte"
        // Under its own fill (opaque, or nearly: 5 % of a shadow's middle through it is less
        // than a level of colour) a card hides the shadow's middle.
        sansCentre: !chrome.translucide
        avecCache: chrome.translucide && chrome.avecCache
        caches: chrome.caches
        couleur: chrome.zen ? Qt.rgba(0, 0, 0, 0.06) : Qt.rgba(0, 0, 0, 0.45)
        flou: 12
        coins: chrome.cornerRadius
        decalageY: chrome.zen ? 4 : 6
    }
    Ombre {
        objectName: "lueurCarte"
        visible: !chrome.zen && chrome.glow && chrome.avecAccent
        couleur: Qt.rgba(chrome.accent.r, chrome.accent.g, chrome.accent.b, 0.35)
        flou: 20
        coins: chrome.cornerRadius
    }
    // The fill over the material's tint (no blur), drawn as one layer: a canvas full of cards
    // is drawn for every frame of a zoom.
    Rectangle {
        id: fond
        anchors.fill: parent
        radius: chrome.cornerRadius
        visible: chrome.zen || !chrome.translucide
        color: chrome.zen ? "white" : OutilsCartes.superposer(PaletteCartes.bg, 0.35, PaletteCartes.cardFill, 0.92)
    }
    // The software renderer draws again everything under a change unless an opaque node hides
    // it, and a rounded fill hides nothing to it: every card of a stack would be painted each
    // time a card comes or moves over it. While the card shows at full opacity, its fill but the
    // corners is laid again as the colour it takes over the background, square and opaque: the
    // card looks the same and what lies under it is left undrawn.
    readonly property real opaciteVue: {
        let o = 1
        for (let i = chrome; i; i = i.parent)
            o *= i.opacity
        return o
    }
    readonly property bool masque: fond.visible && opaciteVue === 1 && GraphicsInfo.api === GraphicsInfo.Software
    readonly property color fondOpaque: OutilsCartes.superposer(PaletteCartes.bg, 1, fond.color, fond.color.a)
    Rectangle {
        objectName: "masqueCarte"
        visible: chrome.masque
        x: chrome.cornerRadius
        width: parent.width - 2 * chrome.cornerRadius
        height: parent.height
        color: chrome.fondOpaque
    }
    Rectangle {
        visible: chrome.masque
        y: chrome.cornerRadius
        width: parent.width
        height: parent.height - 2 * chrome.cornerRadius
        color: chrome.fondOpaque
    }
    Item {
        id: zone
        anchors.fill: parent
    }
    BordDegrade {
        objectName: "bordCarte"
        anchors.fill: parent
        visible: !chrome.zen && !chrome.sansCadre
        rayon: chrome.cornerRadius
        base: chrome.avecAccent ? chrome.accent : "white"
        opaciteDebut: chrome.glow ? 0.55 : 0.13
    }
    Rectangle {
        anchors.fill: parent
        visible: chrome.zen && !chrome.sansCadre
        radius: chrome.cornerRadius
        color: "transparent"
        border.width: 1
        border.color: Qt.rgba(0, 0, 0, 0.08)
    }
    // The pre-addressing outline; it takes no click.
    Rectangle {
        objectName: "lisereAdressage"
        readonly property bool adresse: chrome.envCadre ? chrome.envCadre.adressee : false
        readonly property color teinte: chrome.avecAccent ? chrome.accent : PaletteCartes.orchestrator
        anchors.fill: parent
        visible: chrome.envCadre !== null && chrome.envCadre.idCarte !== "" && opacity > 0
        radius: chrome.cornerRadius
        color: "transparent"
        border.width: 2
        border.color: Qt.rgba(teinte.r, teinte.g, teinte.b, 0.85)
        opacity: adresse ? 1 : 0
        Behavior on opacity {
            enabled: !OutilsCartes.reduit
            NumberAnimation { duration: 160; easing.type: Easing.OutQuad }
        }
        Accessible.ignored: true
    }
}
