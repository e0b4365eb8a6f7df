import QtQuick
import QtQuick.Controls
import Wexmoor.Cartes
import Wexmoor.Voliere
import "qrc:/wexmoor/cards"

// The console's aviary button: in and out of the stage, with the number of agents the aviary
// lists and a dot while a decision waits at the foot of the screen.
Item {
    id: bouton
    objectName: "boutonVoliere"
    required property QtObject app
    property var attentes: []
    SourceVoliere { id: source; app: bouton.app }
    readonly property QtObject modele: source.modele
    readonly property int decisions: {
        var n = 0
        for (var i = 0; i < attentes.length; ++i)
            if (attentes[i].decision) ++n
        return n
    }
    readonly property int agents: modele ? modele.agents.length : 0
    implicitWidth: rangee.implicitWidth
    implicitHeight: 20
    width: implicitWidth; height: implicitHeight

    Row {
        id: rangee
        anchors.verticalCenter: parent.verticalCenter
        spacing: 5
        Symbole {
            objectName: "symboleBoutonVoliere"
            anchors.verticalCenter: parent.verticalCenter
            nom: "sidebar.right"; taille: 12; font.weight: Font.Medium
            color: bouton.modele && bouton.modele.stage ? PaletteCartes.orchestrator : PaletteCartes.textDim
        }
        Text {
            objectName: "compteBoutonVoliere"
            visible: bouton.agents > 0
            anchors.verticalCenter: parent.verticalCenter
            text: bouton.agents
            font.pixelSize: 9; font.weight: Font.DemiBold
            color: PaletteCartes.textFaint
        }
        Rectangle {
            objectName: "pointDecisionVoliere"
            visible: bouton.decisions > 0
            anchors.verticalCenter: parent.verticalCenter
            width: 6; height: 6; radius: 3
            color: PaletteCartes.warn
        }
    }
    ZoneBouton {
        id: zone
        anchors.fill: parent
        hoverEnabled: true
        rayonAnneau: height / 2
        Accessible.name: bouton.decisions > 0 ? OutilsCartes.texte("Volière — une décision attend")
                                              : OutilsCartes.texte("Volière — un agent plein cadre")
        onActionne: if (bouton.modele) bouton.modele.basculerStage()
    }
    ToolTip.visible: zone.containsMouse
    ToolTip.delay: 600
    // The stage's own key, as this keyboard has it.
    ToolTip.text: bouton.decisions > 0
                  ? OutilsCartes.touches("Volière (⌘⇧K) — une décision attend en bas de l'écran")
                  : OutilsCartes.touches("Volière (⌘⇧K) — l'agent plein cadre, la liste à droite")
}
