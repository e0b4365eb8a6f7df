import QtQuick
import Wexmoor.Cartes

// The state dot of an aviary row: working in the warning colour, needs-you in the row's
// accent, at rest faint.
Rectangle {
    property string etat: "idle"
    property color accent: PaletteCartes.orchestrator
    width: 7; height: 7; radius: 3.5
    color: etat === "travaille" ? PaletteCartes.warn
         : etat === "besoinDeVous" ? accent : PaletteCartes.textFaint
}
