import QtQuick
import QtQuick.Controls
import Wexmoor.Cartes
import Wexmoor.Retour
import "qrc:/wexmoor/cards"

// The "Signaler un problème" capsule of the window's bottom-left corner: it opens the report
// sheet; under the pointer a cross hides it until the voice settings show it again.
Item {
    id: bouton
    required property QtObject app
    property QtObject voix: null
    property bool ouvert: false
    property bool survol: false
    readonly property bool mouvementReduit: OutilsCartes.mouvementReduit()
    objectName: "boutonRetour"
    visible: actions.affiche
    implicitWidth: visible ? capsule.width : 0
    implicitHeight: visible ? capsule.height : 0

    ModeleRetour {
        id: actions
        voix: bouton.voix
    }

    Rectangle {
        id: capsule
        width: rangee.width
        height: rangee.height
        radius: height / 2
        color: Qt.rgba(PaletteCartes.cardFill.r, PaletteCartes.cardFill.g, PaletteCartes.cardFill.b, 0.85)
        border.color: PaletteCartes.stroke
        border.width: 1

        HoverHandler {
            onHoveredChanged: bouton.survol = hovered
        }

        Row {
            id: rangee
            Item {
                id: principal
                objectName: "boutonRetour.signaler"
                width: contenu.implicitWidth + 10 + (bouton.survol ? 4 : 10)
                height: contenu.implicitHeight + 12
                Behavior on width { enabled: !bouton.mouvementReduit; NumberAnimation { duration: 150; easing.type: Easing.OutQuad } }

                Row {
                    id: contenu
                    x: 10
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 5
                    Symbole {
                        nom: "exclamationmark.bubble"
                        taille: 10
                        font.weight: Font.DemiBold
                        color: PaletteCartes.textBody
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    Text {
                        text: OutilsCartes.texte("Signaler un problème")
                        font.pixelSize: 11
                        font.weight: Font.Medium
                        color: PaletteCartes.textBody
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
                ZoneBouton {
                    anchors.fill: parent
                    rayonAnneau: height / 2
                    Accessible.name: OutilsCartes.texte("Signaler un problème")
                    onActionne: bouton.ouvert = true
                }

                Popup {
                    id: fiche
                    objectName: "ficheRetour"
                    y: -height - 8
                    padding: 0
                    focus: true
                    visible: bouton.ouvert
                    onClosed: bouton.ouvert = false
                    background: Rectangle {
                        radius: 10
                        color: PaletteCartes.cardFillHi
                        border.color: PaletteCartes.strokeHi
                    }
                    // Built afresh at each opening: an empty description, nothing copied yet.
                    contentItem: Loader {
                        focus: true
                        active: bouton.ouvert
                        sourceComponent: FicheRetour {
                            modele: actions
                            onFermer: bouton.ouvert = false
                        }
                    }
                }
            }
            Item {
                id: masquer
                objectName: "boutonRetour.masquer"
                visible: bouton.survol
                width: croix.implicitWidth + 2 + 9
                height: principal.height
                Symbole {
                    id: croix
                    x: 2
                    anchors.verticalCenter: parent.verticalCenter
                    nom: "xmark"
                    taille: 10
                    font.weight: Font.DemiBold
                    color: PaletteCartes.textBody
                }
                HoverHandler { id: survolCroix }
                ZoneBouton {
                    anchors.fill: parent
                    Accessible.name: OutilsCartes.texte("Masquer le bouton Signaler un problème")
                    onActionne: actions.masquer()
                }
                ToolTip.visible: survolCroix.hovered
                ToolTip.delay: 600
                ToolTip.text: OutilsCartes.texte("Masquer — réaffichable dans Réglages ▸ Voix ▸ Diagnostic")
            }
        }
    }
}
