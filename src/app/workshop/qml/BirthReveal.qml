import QtQuick
import Wexmoor.Cartes

// A streamed block on the build site: its skeleton for 320 ms, its writing look for 260 ms,
// then the block, on its own timeline from the moment it comes on screen.
Item {
    id: revele
    property bool instant: false
    property var bloc: ({})
    property real zenT: PaletteCartes.zenT
    property string phase: "skeleton"
    default property alias contenu: place.data
    readonly property bool mouvementReduit: OutilsCartes.mouvementReduit()

    objectName: "revele." + phase
    implicitHeight: phase === "skeleton" ? (squelette.item ? squelette.item.implicitHeight : 0) : place.childrenRect.height
    height: implicitHeight

    Component.onCompleted: {
        if (instant || mouvementReduit)
            phase = "solid"
        else
            versEcriture.start()
    }
    Timer { id: versEcriture; interval: 320; onTriggered: { revele.phase = "writing"; versSolide.start() } }
    Timer { id: versSolide; interval: 260; onTriggered: revele.phase = "solid" }

    // Loaded only while it shows or fades out: a card of born blocks keeps no skeletons.
    Loader {
        id: squelette
        width: revele.width
        opacity: revele.phase === "skeleton" ? 1 : 0
        active: revele.phase === "skeleton" || opacity > 0
        visible: active
        Behavior on opacity { enabled: !revele.mouvementReduit; NumberAnimation { duration: 140; easing.type: Easing.OutQuad } }
        sourceComponent: BlockSkeleton { width: revele.width; bloc: revele.bloc }
    }
    Item {
        id: place
        width: revele.width
        height: childrenRect.height
        visible: revele.phase !== "skeleton"
        opacity: revele.phase === "writing" ? 0.62 : 1
        Behavior on opacity { enabled: !revele.mouvementReduit; NumberAnimation { duration: 220; easing.type: Easing.OutQuad } }
    }
    LookEcriture {
        anchors.fill: place
        contenu: place
        ecriture: revele.phase === "writing"
        Behavior on saturation { enabled: !revele.mouvementReduit; NumberAnimation { duration: 220; easing.type: Easing.OutQuad } }
    }
}
