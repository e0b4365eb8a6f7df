import QtQuick
import Wexmoor.Cartes
import "qrc:/wexmoor/cards"

// A journal window: the node header over the live conversation read from a tool's own
// transcript in the scene's folder.
Rectangle {
    id: fenetre
    property QtObject conversation
    property string titre
    property string symbole
    property var env
    property bool agrandie: false
    property bool epinglee: false
    signal agrandir()
    signal epingler()
    signal focusDemande()

    objectName: "fenetreJournal"
    color: PaletteCartes.cardFill
    radius: 12
    border.color: PaletteCartes.stroke
    clip: true

    Column {
        anchors.fill: parent
        EnTeteNoeud {
            id: entete
            width: parent.width
            env: fenetre.env
            symbole: fenetre.symbole
            accent: PaletteCartes.ok
            infobulle: fenetre.conversation ? fenetre.conversation.infobulle : ""
            titreTexte: fenetre.titre
            detail: fenetre.conversation ? fenetre.conversation.chantierCourt + " · " + fenetre.conversation.etat : ""
            actif: fenetre.conversation ? fenetre.conversation.enVol : false
            agrandie: fenetre.agrandie
            epinglee: fenetre.epinglee
            avecAgrandir: true
            avecEpingler: true
            onAgrandir: fenetre.agrandir()
            onEpingler: fenetre.epingler()
            onFocusDemande: fenetre.focusDemande()
        }
        Rectangle { width: parent.width; height: 1; color: PaletteCartes.stroke }
        CorpsJournal {
            width: parent.width
            height: parent.height - entete.height - 1
            conversation: fenetre.conversation
        }
    }
}
