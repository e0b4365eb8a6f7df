import QtQuick
import QtQuick.Controls
import Wexmoor.Cartes
import "qrc:/wexmoor/cards"
import Wexmoor.Fenetres

// A terminal's call sign, renamed in place: a click opens a field holding the name, Return
// renames, Escape gives up. Moving the focus away ends nothing.
Item {
    id: nom
    required property CarteTerminalVue modele
    property real zenT: PaletteCartes.zenT
    objectName: "nomTerminal"
    implicitWidth: modele.edite ? champ.width : texte.implicitWidth
    implicitHeight: Math.max(texte.implicitHeight, modele.edite ? champ.implicitHeight : 0)

    Text {
        id: texte
        objectName: "nomAffiche"
        visible: !nom.modele.edite
        anchors.verticalCenter: parent.verticalCenter
        width: Math.min(implicitWidth, nom.width)
        text: nom.modele.nom
        font: PaletteCartes.cardTitle(13, nom.zenT)
        color: PaletteCartes.textPrimary
        maximumLineCount: 1
        elide: Text.ElideRight
        HoverHandler { id: survol }
        ToolTip.visible: survol.hovered
        ToolTip.text: OutilsCartes.texte("Cliquer pour renommer — c'est le nom qu'on dicte")
        ToolTip.delay: 600
        ZoneBouton {
            anchors.fill: parent
            Accessible.name: nom.modele.nom
            Accessible.description: OutilsCartes.texte("Cliquer pour renommer la session")
            onActionne: nom.modele.cliquerNom()
        }
    }

    TextField {
        id: champ
        objectName: "champNom"
        AnneauFocus { rayon: 2 }
        visible: nom.modele.edite
        anchors.verticalCenter: parent.verticalCenter
        width: Math.max(60, Math.min(160, contentWidth + leftPadding + rightPadding + 4))
        padding: 0
        background: null
        placeholderText: ""
        font: PaletteCartes.cardTitle(13, nom.zenT)
        color: PaletteCartes.textPrimary
        Accessible.name: OutilsCartes.texte("Nom de la session")
        onTextEdited: nom.modele.taperNom(text)
        onAccepted: nom.modele.validerNom()
        Keys.onEscapePressed: event => {
            nom.modele.echapperNom()
            event.accepted = true
        }
        onActiveFocusChanged: if (!activeFocus) nom.modele.nomPerdLeFocus()
    }
    // The field opens with the name in it and the keyboard on it.
    Connections {
        target: nom.modele
        function onEditionChanged() {
            if (nom.modele.edite && nom.modele.champActif && !champ.activeFocus) {
                champ.text = nom.modele.saisie
                champ.forceActiveFocus()
                champ.selectAll()
            }
        }
    }
}
