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
        const y = bloc.mapToItem(f.contentItem, 0, 0).y
        const cible = Math.max(0, Math.min(y, f.contentHeight - f.height))
        if (anime) {
            animationDefilement.to = cible
            animationDefilement.target = f
            animationDefilement.restart()
        } else {
            f.contentY = cible
        }
    }
    NumberAnimation {
        id: animationDefilement
        property: "contentY"
        duration: 220
        easing.type: Easing.InOutQuad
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
    onAncreDemandeeChanged: if (ancreDemandee !== "") allerA(ancreDemandee, true)

    Component.onCompleted: {
        panneau.apparaitre()
        if (ancreDemandee !== "")
            Qt.callLater(function () { page.allerA(page.ancreDemandee, false) })
    }
    Component.onDestruction: panneau.disparaitre()
}
