import QtQuick
import QtQuick.Controls
import Wexmoor.Cartes
import Wexmoor.Fenetres
import "qrc:/wexmoor/cards"
import "qrc:/wexmoor/windows"

// The trailing controls of a terminal card's header: the transfer in flight, the files the
// agent produced, and the switch between the terminal and the conversation.
Row {
    id: controles
    required property CarteTerminalVue modele
    objectName: "controlesTerminal"
    spacing: 4

    // The transfer in flight, or the last one's failure.
    Row {
        id: becquee
        objectName: "pastilleBecquee"
        readonly property var etat: controles.modele.becquee
        readonly property color couleur: !visible ? "transparent"
                                         : etat.echec ? PaletteCartes.danger : PaletteCartes.textMuted
        visible: etat.texte !== undefined
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4
        Symbole {
            anchors.verticalCenter: parent.verticalCenter
            objectName: "symboleBecquee"
            nom: becquee.visible ? becquee.etat.symbole : ""
            taille: 9
            font.weight: Font.DemiBold
            color: becquee.couleur
        }
        Text {
            objectName: "texteBecquee"
            anchors.verticalCenter: parent.verticalCenter
            text: becquee.visible ? becquee.etat.texte : ""
            width: Math.min(implicitWidth, becquee.visible ? becquee.etat.largeurMax : 0)
            horizontalAlignment: Text.AlignRight
            elide: becquee.visible && becquee.etat.eliderAuMilieu ? Text.ElideMiddle : Text.ElideRight
            maximumLineCount: 1
            font.pixelSize: 9
            font.weight: Font.DemiBold
            color: becquee.couleur
        }
        Accessible.role: Accessible.StaticText
        Accessible.name: becquee.visible && becquee.etat.libelleAcces !== "" ? becquee.etat.libelleAcces
                                                                              : (becquee.visible ? becquee.etat.texte : "")
        HoverHandler { id: survolBecquee }
        ToolTip.visible: survolBecquee.hovered && becquee.visible
        ToolTip.text: becquee.visible ? becquee.etat.infobulle : ""
    }

    // The lines this agent added and removed.
    BadgeFichiers {
        anchors.verticalCenter: parent.verticalCenter
        app: controles.modele.app
        agent: controles.modele.sessionId
        etat: controles.modele.etat
        accent: controles.modele.teinte
    }

    // The files the agent produced: a click shows the newest, the menu lists them all.
    // Pointer handlers rather than a ToolButton: a button also counts a right press as its own
    // click, so the right button would open the newest file behind the menu it asked for.
    Item {
        id: fichiers
        objectName: "boutonFichiers"
        visible: controles.modele.fichiers.length > 0
        anchors.verticalCenter: parent.verticalCenter
        implicitWidth: 22
        implicitHeight: 20
        width: implicitWidth
        height: implicitHeight
        Symbole {
            anchors.centerIn: parent
            nom: "photo.on.rectangle"
            taille: 9
            font.bold: true
            color: PaletteCartes.textMuted
        }
        // The keyboard's and the screen reader's way to the newest file; the pointer keeps its own.
        ZoneBouton {
            anchors.fill: parent
            acceptedButtons: Qt.NoButton
            Accessible.name: OutilsCartes.texte("Voir le dernier fichier produit")
            onActionne: controles.modele.voirDernierFichier()
            // The keyboard's right button: the Menu key or Shift+F10 lists them all.
            Keys.onPressed: (evenement) => {
                if (evenement.key === Qt.Key_Menu || (evenement.key === Qt.Key_F10 && (evenement.modifiers & Qt.ShiftModifier))) {
                    evenement.accepted = true
                    menuFichiers.popup(fichiers, 0, fichiers.height)
                }
            }
        }
        HoverHandler { id: survolFichiers }
        ToolTip.visible: survolFichiers.hovered && !menuFichiers.visible
        ToolTip.text: OutilsCartes.texte("Voir le dernier fichier produit — Ctrl-clic sur un chemin ouvre celui-là")
        // A click is the newest file; held, or with the right button, the menu of them all.
        TapHandler {
            acceptedButtons: Qt.LeftButton
            onTapped: controles.modele.voirDernierFichier()
            onLongPressed: menuFichiers.popup(fichiers, 0, fichiers.height)
        }
        TapHandler {
            acceptedButtons: Qt.RightButton
            onTapped: menuFichiers.popup(fichiers, 0, fichiers.height)
        }
        Menu {
            id: menuFichiers
            objectName: "menuFichiers"
            Repeater {
                model: controles.modele.fichiers
                delegate: MenuItem {
                    required property var modelData
                    objectName: modelData.chemin
                    text: modelData.titre
                    onTriggered: controles.modele.voirFichier(modelData.chemin)
                }
            }
        }
    }

    // Terminal or conversation, for the tools whose transcript can be read.
    Item {
        objectName: "boutonChat"
        visible: controles.modele.boutonChat
        anchors.verticalCenter: parent.verticalCenter
        width: 20
        height: 20
        Symbole {
            anchors.centerIn: parent
            nom: controles.modele.chat ? "terminal" : "bubble.left.and.text.bubble.right"
            taille: 11
            color: controles.modele.chat ? controles.modele.teinte : PaletteCartes.textFaint
        }
        HoverHandler { id: survolChat }
        ToolTip.visible: survolChat.hovered
        ToolTip.text: OutilsCartes.texte(controles.modele.chat ? "Revenir au terminal" : "Lire la session en conversation")
        ZoneBouton {
            anchors.fill: parent
            Accessible.name: OutilsCartes.texte(controles.modele.chat ? "Voir le terminal" : "Voir la conversation")
            onActionne: controles.modele.basculerChat()
        }
    }
}
