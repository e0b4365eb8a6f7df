import QtQuick
import QtQuick.Window
import Wexmoor.Cartes
import Wexmoor.Reglages
import "qrc:/wexmoor/cards"

// The voice page: up to ten sections, each at its anchor, the first at the top of the page.
Column {
    id: page
    property QtObject navigation
    spacing: 26

    // Hidden with its window, the page stops its microphone test and its key capture.
    PanneauVoix {
        id: panneau
        fenetre: page.Window.window
    }

    // The sections in page order; one hidden takes its divider with it.
    readonly property var ordre: ["mode", "cles", "tempsReel", "sortie", "micro", "activation", "touches",
                                  "dictee", "porte", "diagnostic"]
    readonly property var fichiers: ({
        "mode": "SectionVoixMode.qml", "cles": "SectionVoixCles.qml", "tempsReel": "SectionVoixTempsReel.qml",
        "sortie": "SectionVoixSortie.qml", "micro": "SectionVoixMicro.qml", "activation": "SectionVoixActivation.qml",
        "touches": "SectionVoixTouches.qml", "dictee": "SectionVoixDictee.qml", "porte": "SectionVoixPorte.qml",
        "diagnostic": "SectionVoixDiagnostic.qml"
    })

    Repeater {
        id: sections
        model: page.ordre
        delegate: Column {
            id: bloc
            required property string modelData
            required property int index
            readonly property bool montree: panneau.sections.indexOf(modelData) >= 0
            objectName: "sectionVoix." + modelData
            width: page.width
            spacing: 26
            // A section that goes fades out before it leaves the page, its content still there.
            visible: montree || opacity > 0
            opacity: montree ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: 220; easing.type: Easing.InOutQuad } }
            Rectangle {
                visible: bloc.modelData !== "mode"
                width: parent.width
                height: 1
                color: PaletteCartes.stroke
            }
            Loader {
                id: chargeur
                width: parent.width
                active: bloc.visible
                onLoaded: item.width = Qt.binding(function () { return chargeur.width })
                Component.onCompleted: setSource(page.fichiers[bloc.modelData], { "panneau": panneau })
            }
        }
    }

    // The window's scroll view: a section is brought to its top.
    function defileur() {
        let f = page.parent
        while (f && f.contentY === undefined)
            f = f.parent
        return f
    }
    function allerA(ancre, anime) {
        // The keys are asked for by name even where the mode would hide them.
        if (ancre === "cles" && !panneau.montrerCles)
            panneau.montrerLesCles()
        const i = page.ordre.indexOf(ancre)
        const bloc = i >= 0 ? sections.itemAt(i) : null
        const f = defileur()
        if (!bloc || !bloc.visible || !f)
            return
        // Asked for before its window has shown (the page is handed its navigation as it is
        // made): brought up once the view has its height.
        if (f.height <= 0) {
            if (!page.suiviHauteur)
                f.heightChanged.connect(function () { Qt.callLater(page.reprendre) })
            page.suiviHauteur = true
            page.ancreEnAttente = ancre
            return
        }
        // A section that has just appeared is placed at the next frame: place it, and the
        // columns around the page that give the scroll its height, now.
        bloc.forceLayout()
        for (let p = page; p && p !== f; p = p.parent)
            if (p.forceLayout)
                p.forceLayout()
        page.blocTenu = bloc
        page.yBloc = hautDe(bloc, f)
        page.yVoulu = Math.max(0, Math.min(page.yBloc, f.contentHeight - f.height))
        page.yTenu = page.yVoulu
        defiler(f, anime)
    }
    function hautDe(bloc, f) { return bloc.mapToItem(f.contentItem, 0, 0).y }
    function defiler(f, anime) {
        animationDefilement.stop()
        if (anime) {
            animationDefilement.from = f.contentY
            animationDefilement.to = page.yTenu
            animationDefilement.restart()
        } else {
            poser(page.yTenu)
        }
    }
    // The scroll's contentY is written here only, so a move made by anything else is seen.
    property real yEcrit: 0
    function poser(y) {
        page.yEcrit = y
        defileur().contentY = y
    }
    property real yAnime: 0
    onYAnimeChanged: if (animationDefilement.running) poser(yAnime)
    NumberAnimation {
        id: animationDefilement
        target: page
        property: "yAnime"
        duration: 220
        easing.type: Easing.InOutQuad
        onFinished: page.yVoulu = page.yTenu
    }

    // The section asked for keeps its place while the page above it changes height (a section
    // fading in or out, a tile laid out again), during the scroll and after it, until the page
    // is scrolled some other way.
    property Item blocTenu: null
    property real yBloc: 0
    // Where the section wants the view, and that within the view's bounds.
    property real yVoulu: 0
    property real yTenu: 0
    function lacher() {
        page.blocTenu = null
        animationDefilement.stop()
    }
    function replacer() {
        const f = defileur()
        const bloc = page.blocTenu
        if (!bloc || !f)
            return
        if (!bloc.visible || f.height <= 0) {
            lacher()
            return
        }
        // While the scroll runs the section is still on its way to its top; once there, it keeps
        // the place it reached, whatever comes or goes below it.
        const haut = hautDe(bloc, f)
        page.yVoulu = animationDefilement.running ? haut : page.yVoulu + haut - page.yBloc
        page.yBloc = haut
        const cible = Math.max(0, Math.min(page.yVoulu, f.contentHeight - f.height))
        if (Math.abs(cible - page.yTenu) < 0.5 && (animationDefilement.running || Math.abs(f.contentY - cible) < 1))
            return
        page.yTenu = cible
        defiler(f, animationDefilement.running)
    }
    Connections {
        target: page.blocTenu
        function onYChanged() { Qt.callLater(page.replacer) }
        function onHeightChanged() { Qt.callLater(page.replacer) }
        function onVisibleChanged() { Qt.callLater(page.replacer) }
    }
    Connections {
        target: page.blocTenu ? page.defileur() : null
        function onContentHeightChanged() { Qt.callLater(page.replacer) }
        function onHeightChanged() { Qt.callLater(page.replacer) }
        function onContentYChanged() {
            const f = page.defileur()
            // (The view rounds what it is given to half a point.)
            if (!page.blocTenu || Math.abs(f.contentY - page.yEcrit) < 1)
                return
            // Moved while the layout held: a drag, the wheel, a control brought into view.
            // Otherwise the view put itself back in its bounds as the page changed height.
            if (Math.abs(page.hautDe(page.blocTenu, f) - page.yBloc) < 0.5)
                page.lacher()
            else
                Qt.callLater(page.replacer)
        }
    }

    property string ancreEnAttente: ""
    property bool suiviHauteur: false
    function reprendre() {
        const ancre = page.ancreEnAttente
        const f = defileur()
        if (ancre === "" || !f || f.height <= 0)
            return
        page.ancreEnAttente = ""
        if (ancre === page.ancreDemandee)
            allerA(ancre, false)
    }
    property string ancreDemandee: navigation ? navigation.sousSection : ""
    onAncreDemandeeChanged: {
        if (ancreDemandee !== "")
            allerA(ancreDemandee, true)
        else
            lacher()
    }

    Component.onCompleted: {
        panneau.apparaitre()
        if (ancreDemandee !== "")
            Qt.callLater(function () { page.allerA(page.ancreDemandee, false) })
    }
    Component.onDestruction: panneau.disparaitre()
}
