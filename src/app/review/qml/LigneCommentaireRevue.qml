import QtQuick
import QtQuick.Controls
import Wexmoor.Cartes
import "qrc:/wexmoor/cards"

// One comment of a basket: its anchor, its state, its actions and its text.
Rectangle {
    id: ligne
    required property var commentaire
    property bool montrerAncre: true
    required property QtObject revue
    property color accent: PaletteCartes.orchestrator
    readonly property bool pose: commentaire.etat === "pose"
    objectName: "commentaire." + commentaire.id
    implicitHeight: colonne.implicitHeight + 10
    radius: 7
    color: Qt.rgba(PaletteCartes.cardFill.r, PaletteCartes.cardFill.g, PaletteCartes.cardFill.b, 0.55)
    border.width: 1
    border.color: pose ? Qt.rgba(accent.r, accent.g, accent.b, 0.35) : PaletteCartes.stroke

    Column {
        id: colonne
        x: 8
        y: 5
        width: parent.width - 16
        spacing: 2
        Item {
            width: parent.width
            height: Math.max(entete.implicitHeight, actions.implicitHeight)
            Row {
                id: entete
                spacing: 6
                anchors.verticalCenter: parent.verticalCenter
                Text {
                    objectName: "ancreCommentaire"
                    visible: ligne.montrerAncre
                    text: ligne.commentaire.ancre
                    elide: Text.ElideLeft
                    width: Math.min(implicitWidth, ligne.width * 0.5)
                    font.pointSize: PaletteCartes.pt(9)
                    color: PaletteCartes.textFaint
                }
                Text {
                    objectName: "etatCommentaire"
                    text: ligne.commentaire.libelle
                    font.pointSize: PaletteCartes.pt(9)
                    color: ligne.pose ? ligne.accent : PaletteCartes.textFaint
                }
            }
            Row {
                id: actions
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                spacing: 7
                Repeater {
                    model: ligne.pose ? [["pencil", "Modifier"], ["trash", "Supprimer"]]
                         : ligne.commentaire.etat === "envoye"
                           ? [["arrow.uturn.backward", "Rouvrir — il repartira au prochain envoi"],
                              ["checkmark", "Résoudre — il ne repartira plus"]]
                           : [["arrow.uturn.backward", "Rouvrir — il repartira au prochain envoi"]]
                    delegate: Symbole {
                        required property var modelData
                        objectName: "action." + modelData[0]
                        nom: modelData[0]
                        taille: 9
                        color: PaletteCartes.textFaint
                        HoverHandler { id: survolAction }
                        ToolTip.visible: survolAction.hovered
                        ToolTip.text: OutilsCartes.texte(modelData[1])
                        ToolTip.delay: 600
                        ZoneBouton {
                            anchors.fill: parent
                            anchors.margins: -3
                            Accessible.name: OutilsCartes.texte(modelData[1])
                            onActionne: {
                                const id = ligne.commentaire.id
                                switch (modelData[0]) {
                                case "pencil": ligne.revue.editer(id); break
                                case "trash": ligne.revue.supprimerCommentaireRevue(id); break
                                case "checkmark": ligne.revue.resoudreCommentaireRevue(id); break
                                default: ligne.revue.rouvrirCommentaireRevue(id)
                                }
                            }
                        }
                    }
                }
                MenuAgentsRevue {
                    visible: ligne.revue.autresAgents.length > 0
                    capsule: false
                    agents: ligne.revue.autresAgents
                    aide: OutilsCartes.texte("Envoyer ce commentaire seul à un autre agent")
                    onChoisi: (id) => ligne.revue.transmettre(ligne.commentaire.id, id)
                }
            }
        }
        Text {
            objectName: "texteCommentaire"
            width: parent.width
            text: ligne.commentaire.texte
            wrapMode: Text.Wrap
            font.pointSize: PaletteCartes.pt(10.5)
            color: ligne.pose ? PaletteCartes.textDim : PaletteCartes.textFaint
        }
    }
}
