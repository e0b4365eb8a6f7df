import QtQuick
import Wexmoor.Atelier

// A change of look of a block being born. Turning solid (the value reaching `solide`) plays
// inside the spring that also brings the next block in, 0.4 s with a damping of 0.82; any
// other change eases out over 0.16 s.
Behavior {
    id: fondu
    property real solide: 1
    readonly property bool versSolide: targetValue === solide
    readonly property PropertyAnimation sortie: PropertyAnimation { easing.type: Easing.OutQuad }
    NumberAnimation {
        duration: fondu.versSolide ? OutilsAtelier.dureeRessort(400, 82) : 160
        easing: fondu.versSolide ? OutilsAtelier.ressort(400, 82) : fondu.sortie.easing
    }
}
