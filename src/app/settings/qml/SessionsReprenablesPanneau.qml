import QtQuick
import QtQuick.Window
import Wexmoor.Cartes
import Wexmoor.Reglages
import "qrc:/wexmoor/cards"

// How agent terminals outlive their windows: the folder's latest claude conversation reopened
// on arrival, and terminals kept in tmux. Each switch shows its reader's answer from when the
// panel came on screen.
Column {
    id: panneau
    objectName: "sessionsReprenablesPanneau"
    spacing: 8
    width: parent ? parent.width : 520
    property SessionsReprenables modele: SessionsReprenables {}

    // Shown again after the window was hidden: a change made meanwhile shows now.
    Connections {
        target: panneau.Window.window
        function onVisibleChanged() {
            if (panneau.Window.window.visible)
                panneau.modele.recharger()
        }
    }

    Text {
        text: OutilsCartes.texte("SESSIONS")
        color: PaletteCartes.textFaint
        font.pixelSize: 9
        font.weight: Font.DemiBold
        font.letterSpacing: 1.2
    }
    BasculeReglage {
        objectName: "repriseDossier"
        width: panneau.width
        titre: OutilsCartes.texte("Reprendre la session du dossier")
        detail: OutilsCartes.texte("En arrivant sur une scène-dossier, la conversation claude la plus récente de ce dossier (moins de 48 h) rouvre en terminal. Une seule, une fois par scène — et jamais si un claude y travaille déjà.")
        valeur: panneau.modele.repriseDossier
        onBascule: function (oui) { panneau.modele.repriseDossier = oui }
    }
    BasculeReglage {
        objectName: "sessionsTmux"
        width: panneau.width
        titre: OutilsCartes.texte("Sessions reprenables (tmux)")
        detail: OutilsCartes.texte("Fermer une fenêtre détache l'agent au lieu de le tuer ; rouvrir rebranche. Demande tmux — sans lui, rien ne change.")
        valeur: panneau.modele.actives
        onBascule: function (oui) { panneau.modele.actives = oui }
    }
}
