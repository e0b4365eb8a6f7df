import QtQuick
import Wexmoor.Cartes

// One block of a ready card as its birth shows it: its skeleton, its writing look, or the
// block itself. Stateless: the card's counters decide, and each change of look the birth's steps
// make cross-fades, the last one, to solid, inside the spring of the step that makes it; a change
// made otherwise (a birth started again, a card not to be born) is made at once.
Item {
    id: naissance
    property string rendu: "solid" // "absent", "skeleton", "writing", "solid"
    property var bloc: ({})
    property real zenT: PaletteCartes.zenT
    property bool anime: true
    default property alias contenu: place.data
    readonly property bool squeletteMontre: rendu === "absent" || rendu === "skeleton"
    readonly property bool mouvementReduit: OutilsCartes.mouvementReduit()
    readonly property bool fondu: anime && !mouvementReduit

    objectName: "naissance." + rendu
    implicitHeight: squeletteMontre ? (squelette.item ? squelette.item.implicitHeight : 0) : place.childrenRect.height
    height: implicitHeight

    // Loaded only while it shows or fades out: a card of born blocks keeps no skeletons.
    Loader {
        id: squelette
        objectName: "squeletteNaissance"
        width: naissance.width
        opacity: naissance.squeletteMontre ? 1 : 0
        active: naissance.squeletteMontre || opacity > 0
        visible: active
        Behavior on opacity { enabled: naissance.fondu; NumberAnimation { duration: 160; easing.type: Easing.OutQuad } }
        sourceComponent: BlockSkeleton { width: naissance.width; bloc: naissance.bloc }
    }
    Item {
        id: place
        width: naissance.width
        height: childrenRect.height
        visible: !naissance.squeletteMontre
        opacity: naissance.rendu === "writing" ? 0.62 : 1
        FonduNaissance on opacity { enabled: naissance.fondu }
    }
    LookEcriture {
        objectName: "lookEcriture"
        anchors.fill: place
        contenu: place
        ecriture: naissance.rendu === "writing"
        FonduNaissance on saturation { enabled: naissance.fondu }
    }
}
