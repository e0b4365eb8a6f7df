import QtQuick
import Wexmoor.Cartes
import "qrc:/wexmoor/cards"

// The window of the conversation over the Agent Client Protocol: the node header, the
// blocks with the agent's permission requests, the input line.
Rectangle {
    id: fenetre
    property QtObject conversation
    property var env
    property bool agrandie: false
    property bool epinglee: false
    signal agrandir()
    signal epingler()
    signal focusDemande()

    objectName: "fenetreACP"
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
            symbole: "bubble.left.and.text.bubble.right"
            accent: PaletteCartes.forge
            infobulle: fenetre.conversation ? fenetre.conversation.infobulle : ""
            titreTexte: "opencode — ACP"
            detail: fenetre.conversation ? fenetre.conversation.detail : ""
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
            permissions: true
        }
    }
}
