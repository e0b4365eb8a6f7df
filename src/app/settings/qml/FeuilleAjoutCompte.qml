import QtQuick
import QtQuick.Controls
import Wexmoor.Cartes
import Wexmoor.Reglages
import Wexmoor.Terminaux
import "qrc:/wexmoor/cards"

// The sheet over the settings window that adds one account of a tool: a name, then the tool
// itself in a terminal here, for its login. While the terminal holds the keyboard, Escape and
// Return are the tool's.
Popup {
    id: feuille
    objectName: "feuilleAjoutCompte"
    property FeuilleLoginCompte modele: FeuilleLoginCompte {}
    // An account was kept and its quota read.
    signal termine()

    function ouvrirPour(cliId) {
        modele.ouvrir(cliId)
        champNom.text = ""
        open()
        champNom.forceActiveFocus()
    }

    parent: Overlay.overlay
    modal: true
    dim: true
    closePolicy: Popup.NoAutoClose
    width: 660
    padding: 18
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: parent ? Math.max(0, Math.round((parent.height - height) / 2)) : 0
    background: Rectangle {
        color: PaletteCartes.bg
        radius: 12
        border.width: 1
        border.color: PaletteCartes.stroke
    }

    readonly property bool terminal: modele.etape === "terminal"
    readonly property bool clavierAuTerminal: cadreTerminal.activeFocus

    Connections {
        target: feuille.modele
        function onFermer() { feuille.close() }
        function onFini() { feuille.termine() }
    }

    Shortcut {
        sequences: [StandardKey.Cancel]
        enabled: feuille.opened && !feuille.clavierAuTerminal
        onActivated: feuille.modele.annuler()
    }
    Shortcut {
        sequences: ["Return", "Enter"]
        enabled: feuille.opened && !feuille.clavierAuTerminal && !champNom.activeFocus
        onActivated: feuille.terminal ? feuille.modele.valider() : feuille.modele.demarrer()
    }

    contentItem: Column {
        spacing: 14

        Text {
            objectName: "titreFeuille"
            text: OutilsCartes.textef("Ajouter un compte %@", [feuille.modele.titreOutil])
            color: PaletteCartes.textPrimary
            font.pixelSize: 14
            font.weight: Font.DemiBold
        }

        // Naming step.
        Column {
            visible: !feuille.terminal
            width: parent.width
            spacing: 12
            Text {
                width: parent.width
                text: OutilsCartes.textef("Un nom pour le reconnaître (« Boulot », « Perso »), puis %@ s'ouvre ici pour votre connexion. Ses identifiants iront dans un dossier à lui — le compte d'origine n'est pas touché.", [feuille.modele.titreOutil])
                color: PaletteCartes.textDim
                font.pixelSize: 10
                wrapMode: Text.Wrap
            }
            TextField {
                id: champNom
                objectName: "champNomCompte"
                AnneauFocus { rayon: 2 }
                width: parent.width
                placeholderText: OutilsCartes.texte("Nom du compte")
                font.pointSize: PaletteCartes.pt(11.5)
                color: PaletteCartes.textPrimary
                leftPadding: 9; rightPadding: 9; topPadding: 6; bottomPadding: 6
                background: Rectangle {
                    radius: 8
                    color: PaletteCartes.cardFill
                    border.width: 1
                    border.color: PaletteCartes.stroke
                }
                onTextEdited: feuille.modele.nom = text
                onAccepted: feuille.modele.demarrer()
            }
            Row {
                anchors.right: parent.right
                spacing: 8
                BoutonPoussoir {
                    objectName: "annulerNommage"
                    text: OutilsCartes.texte("Annuler")
                    onClicked: feuille.modele.annuler()
                }
                BoutonPoussoir {
                    objectName: "creerCompte"
                    text: OutilsCartes.texte("Créer et se connecter")
                    highlighted: true
                    onClicked: feuille.modele.demarrer()
                }
            }
        }

        // Terminal step.
        Column {
            visible: feuille.terminal
            width: parent.width
            spacing: 10
            Rectangle {
                width: 624
                height: 320
                radius: 10
                clip: true
                color: PaletteCartes.bg
                border.width: 1
                border.color: PaletteCartes.stroke
                FocusScope {
                    id: cadreTerminal
                    anchors.fill: parent
                    anchors.margins: 1
                    VueTerminal {
                        objectName: "terminalFeuille"
                        anchors.fill: parent
                        surface: feuille.modele.surface
                        onSurfaceChanged: if (surface) feuille.modele.prendreLeClavier()
                    }
                }
            }
            Text {
                width: parent.width
                text: OutilsCartes.texte("Connectez-vous (« /login » chez Claude Code, « Sign in » chez Codex). La feuille se ferme d'elle-même dès que les identifiants sont écrits ; sinon, dites-le avec « Terminé ».")
                color: PaletteCartes.textDim
                font.pixelSize: 10
                wrapMode: Text.Wrap
            }
            Row {
                anchors.right: parent.right
                spacing: 8
                BoutonPoussoir {
                    objectName: "annulerTerminal"
                    text: OutilsCartes.texte("Annuler")
                    onClicked: feuille.modele.annuler()
                }
                BoutonPoussoir {
                    objectName: "termine"
                    text: feuille.modele.verifie ? OutilsCartes.texte("Vérification…") : OutilsCartes.texte("Terminé")
                    enabled: !feuille.modele.verifie
                    highlighted: true
                    onClicked: feuille.modele.valider()
                }
            }
        }

        Text {
            objectName: "messageFeuille"
            visible: text !== ""
            width: parent.width
            text: feuille.modele.message
            color: PaletteCartes.warn
            font.pixelSize: 10
            wrapMode: Text.Wrap
        }
    }
}
