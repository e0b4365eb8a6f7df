import QtQuick
import Wexmoor.Cartes
import "qrc:/wexmoor/cards"

// The armed relays, oldest first, then the four latest that fired or were cancelled; an
// armed one can be cancelled with one click. It owns nothing: the model holds the rows.
CardChrome {
    id: carte
    required property var modele // ModeleRelais
    property size taille: Qt.size(380, 106)
    readonly property bool arme: modele.armes > 0

    objectName: "carteRelais"
    accent: PaletteCartes.warn
    avecAccent: true
    largeur: taille.width
    width: taille.width
    height: taille.height
    glow: arme
    cornerRadius: 14

    Item {
        anchors.fill: parent
        clip: true
        Column {
            anchors.fill: parent
            spacing: 0
            Item {
                id: entete
                width: parent.width
                height: rangee.implicitHeight + 22
                HeaderBand { anchors.fill: parent; accent: PaletteCartes.warn; intensite: carte.arme ? 0.16 : 0.07 }
                Row {
                    id: rangee
                    x: 14
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 9
                    Rectangle {
                        width: 28; height: 28; radius: 8
                        gradient: Gradient {
                            GradientStop { position: 0; color: Qt.rgba(PaletteCartes.warn.r, PaletteCartes.warn.g, PaletteCartes.warn.b, 0.9) }
                            GradientStop { position: 1; color: Qt.rgba(PaletteCartes.warn.r, PaletteCartes.warn.g, PaletteCartes.warn.b, 0.4) }
                        }
                        Symbole { anchors.centerIn: parent; nom: "arrow.triangle.branch"; taille: 12; font.bold: true; color: "white" }
                    }
                    Column {
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 1
                        Text {
                            objectName: "titreRelais"
                            text: OutilsCartes.texte("Relais")
                            color: PaletteCartes.textPrimary
                            font: PaletteCartes.cardTitle(13, PaletteCartes.zenT)
                        }
                        Text {
                            objectName: "sousTitreRelais"
                            text: carte.modele.sousTitre
                            color: PaletteCartes.textFaint
                            font.pixelSize: 10
                            font.weight: Font.Medium
                        }
                    }
                }
            }
            Rectangle { width: parent.width; height: 1; color: PaletteCartes.stroke }
            Flickable {
                width: parent.width
                height: parent.height - entete.height - 1
                contentWidth: width
                contentHeight: liste.implicitHeight + 16
                boundsBehavior: Flickable.StopAtBounds
                clip: true
                Column {
                    id: liste
                    x: 12; y: 8
                    width: parent.width - 24
                    spacing: 5
                    Repeater {
                        model: carte.modele
                        delegate: Item {
                            id: ligne
                            required property string identifiant
                            required property string ligne
                            required property bool arme
                            required property string etat
                            required property string seconde
                            required property bool raison
                            required property string accessible
                            objectName: "relais." + identifiant
                            width: liste.width
                            height: textes.implicitHeight + 2
                            Accessible.role: Accessible.ListItem
                            Accessible.name: accessible
                            Symbole {
                                x: 0; y: 1; width: 14
                                nom: ligne.arme || ligne.etat === "suite" ? "clock" : ligne.etat === "fait" ? "checkmark" : "xmark"
                                taille: 10; font.weight: Font.DemiBold
                                color: ligne.arme ? PaletteCartes.warn : ligne.etat === "fait" ? PaletteCartes.ok : PaletteCartes.textFaint
                            }
                            Column {
                                id: textes
                                x: 21; y: 1
                                width: parent.width - 21 - (annuler.visible ? annuler.width + 7 : 0)
                                spacing: 1
                                Text {
                                    width: parent.width
                                    text: ligne.ligne
                                    color: ligne.arme ? PaletteCartes.textPrimary : PaletteCartes.textMuted
                                    font.pixelSize: 10
                                    wrapMode: Text.Wrap
                                    maximumLineCount: 2
                                }
                                Text {
                                    visible: ligne.seconde !== ""
                                    width: parent.width
                                    text: ligne.seconde
                                    color: ligne.raison ? PaletteCartes.warn : PaletteCartes.textFaint
                                    font.pixelSize: 10
                                    font.weight: Font.Medium
                                    elide: Text.ElideRight
                                }
                            }
                            BoutonSymbole {
                                id: annuler
                                objectName: "annulerRelais." + ligne.identifiant
                                visible: ligne.arme
                                anchors.right: parent.right
                                width: 16; height: 16
                                nom: "xmark"
                                libelle: OutilsCartes.texte("Annuler le relais")
                                onActionne: carte.modele.annuler(ligne.identifiant)
                            }
                        }
                    }
                }
            }
        }
    }
}
