import QtQuick
import QtQuick.Controls
import Wexmoor.Cartes
import "qrc:/wexmoor/aviary"

// A question asked with a form: one control per field, the submit button that fills the
// form's answer template, and the way out. The answers live here and start empty with every
// new form; the card itself changes nothing: it hands the sentence or the abandon to whoever
// shows it.
CardChrome {
    id: carte
    required property var modele // ModeleClarification
    property size taille: Qt.size(360, 260)
    property var texts: ({})
    property var picks: ({})
    // The filled sentence, "" while the answers do not make one.
    readonly property string reponse: modele ? modele.reponse(texts, picks) : ""
    signal submit(string reponse)
    signal cancel()

    objectName: "carteClarification"
    accent: PaletteCartes.orchestrator
    avecAccent: true
    largeur: taille.width
    width: taille.width
    height: colonne.implicitHeight
    glow: false
    cornerRadius: 14

    function valider() {
        if (carte.reponse !== "")
            carte.submit(carte.reponse)
    }

    Connections {
        target: carte.modele
        function onFormeChanged() { carte.texts = ({}); carte.picks = ({}) }
    }

    Accessible.role: Accessible.Dialog
    Accessible.name: modele ? modele.titre : ""
    Keys.onEscapePressed: carte.cancel()

    Column {
        id: colonne
        width: carte.width
        Item {
            width: parent.width
            height: entete.implicitHeight + 20
            HeaderBand { anchors.fill: parent; accent: PaletteCartes.orchestrator; intensite: 0.14 }
            Row {
                id: entete
                x: 14
                width: parent.width - 28
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8
                Symbole {
                    nom: "questionmark.bubble.fill"; taille: 12; font.weight: Font.DemiBold
                    color: PaletteCartes.orchestrator
                    anchors.verticalCenter: parent.verticalCenter
                    Accessible.ignored: true
                }
                Text {
                    objectName: "titreClarification"
                    width: parent.width - 8 * 2 - 20 - fermer.width
                    anchors.verticalCenter: parent.verticalCenter
                    text: carte.modele ? carte.modele.titre : ""
                    font: PaletteCartes.cardTitle(13, PaletteCartes.zenT)
                    color: PaletteCartes.textPrimary
                    maximumLineCount: 1
                    elide: Text.ElideRight
                }
                Symbole {
                    id: fermer
                    objectName: "fermer"
                    nom: "xmark"; taille: 9; font.bold: true
                    color: PaletteCartes.textFaint
                    anchors.verticalCenter: parent.verticalCenter
                    ToolTip.visible: zoneFermer.containsMouse
                    ToolTip.text: OutilsCartes.texte("Fermer (Échap)")
                    ZoneBouton {
                        id: zoneFermer
                        anchors.fill: parent
                        anchors.margins: -6
                        hoverEnabled: true
                        Accessible.name: OutilsCartes.texte("Fermer")
                        onActionne: carte.cancel()
                    }
                }
            }
        }
        Column {
            x: 14
            width: parent.width - 28
            topPadding: 12
            bottomPadding: 12
            spacing: 12
            ClarifyFieldsEditor {
                objectName: "champsClarification"
                width: parent.width
                fields: carte.modele ? carte.modele.champs : []
                texts: carte.texts
                picks: carte.picks
                accent: PaletteCartes.orchestrator
                onTexteChange: (id, texte) => { const t = Object.assign({}, carte.texts); t[id] = texte; carte.texts = t }
                onChoixChange: (id, rang) => { const p = Object.assign({}, carte.picks); p[id] = rang; carte.picks = p }
            }
            Row {
                spacing: 10
                PrimaryPillButton {
                    id: valider
                    objectName: "valider"
                    accent: PaletteCartes.orchestrator
                    enabled: carte.reponse !== ""
                    Accessible.name: carte.modele ? carte.modele.libelleValider : ""
                    onClicked: carte.valider()
                    Row {
                        spacing: 6
                        Symbole {
                            objectName: "symboleValider"
                            nom: "checkmark.circle.fill"; taille: 12; font.bold: true
                            color: valider.encre; anchors.verticalCenter: parent.verticalCenter
                        }
                        Text {
                            text: carte.modele ? carte.modele.libelleValider : ""
                            font.pixelSize: 12
                            font.bold: true
                            color: valider.encre
                            anchors.verticalCenter: parent.verticalCenter
                        }
                    }
                }
                SecondaryPillButton {
                    objectName: "annuler"
                    title: OutilsCartes.texte("Annuler")
                    onAction: carte.cancel()
                }
            }
            Text {
                text: OutilsCartes.texte("À la voix ou ici — au choix.")
                font.pixelSize: 10
                color: PaletteCartes.textFaint
            }
        }
    }
    // Return sends the form while the focus is in it.
    Keys.onReturnPressed: carte.valider()
    Keys.onEnterPressed: carte.valider()
    HoverLift { carte: carte }
}
