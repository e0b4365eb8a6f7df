import QtQuick
import QtQuick.Dialogs
import Wexmoor.Cartes
import Wexmoor.Scenes

// The folder panel of a new scene: folders only, one choice, opened where the last terminal
// started. The dialog has no message line, so the message rides in its title.
Item {
    id: racine
    readonly property QtObject panneau: PanneauDossier

    FolderDialog {
        id: dialogue
        objectName: "panneauDossier"
        modality: Qt.ApplicationModal
        title: racine.panneau.titre
        acceptLabel: racine.panneau.bouton
        rejectLabel: OutilsCartes.texte("Annuler")
        currentFolder: racine.panneau.depart
        // The folder the panel stands in is the one chosen until a row of its list is picked,
        // as a path typed after Ctrl+L or a folder without sub-folders leave none: the dialog
        // would otherwise keep its confirm button off.
        onCurrentFolderChanged: selectedFolder = currentFolder
        onAccepted: racine.panneau.choisir(selectedFolder)
        onRejected: racine.panneau.annuler()
    }
    Connections {
        target: racine.panneau
        function onDemande() { dialogue.open() }
    }
}
