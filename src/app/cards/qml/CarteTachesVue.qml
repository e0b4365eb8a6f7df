import QtQuick
import QtQuick.Controls
import Wexmoor.Cartes
import "qrc:/wexmoor/missions"

// The tasks spawned through the door, oldest first, each following its headless run until its
// verification; the card's only gesture hides it until the next task.
CardChrome {
    id: carte
    required property var modele // ModeleTaches
    property size taille: Qt.size(360, 200)
    readonly property int nombre: modele ? modele.nombre : 0

    objectName: "carteTaches"
    accent: PaletteCartes.orchestrator
    avecAccent: true
    largeur: taille.width
    width: taille.width
    height: taille.height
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
                height: rangee.implicitHeight + 20
                HeaderBand { anchors.fill: parent; accent: PaletteCartes.orchestrator; intensite: 0.1 }
                Row {
                    id: rangee
                    anchors.left: parent.left
                    anchors.leftMargin: 14
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 9
                    Symbole {
                        anchors.verticalCenter: parent.verticalCenter
                        nom: "checklist"; taille: 12; font.bold: true; color: PaletteCartes.orchestrator
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: OutilsCartes.texte("Tâches")
                        font: PaletteCartes.cardTitle(13, PaletteCartes.zenT)
                        color: PaletteCartes.textPrimary
                        maximumLineCount: 1
                    }
                    Text {
                        objectName: "compteTaches"
                        anchors.verticalCenter: parent.verticalCenter
                        text: carte.modele ? carte.modele.compte : ""
                        color: PaletteCartes.textMuted
                        font.pixelSize: 10
                        font.weight: Font.DemiBold
                        maximumLineCount: 1
                    }
                }
                Symbole {
                    id: fermer
                    objectName: "fermerTaches"
                    anchors.right: parent.right
                    anchors.rightMargin: 14
                    anchors.verticalCenter: parent.verticalCenter
                    nom: "xmark"; taille: 9; font.bold: true; color: PaletteCartes.textFaint
                    ToolTip.visible: zoneFermer.containsMouse
                    ToolTip.delay: 600
                    ToolTip.text: OutilsCartes.texte("Ferme la carte — la prochaine tâche pondue la rappelle.")
                    ZoneBouton {
                        id: zoneFermer
                        anchors.fill: parent
                        anchors.margins: -6
                        hoverEnabled: true
                        Accessible.name: OutilsCartes.texte("Fermer le nœud des tâches")
                        onActionne: carte.modele.masquer()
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
                    spacing: 4
                    Repeater {
                        model: carte.modele
                        delegate: Item {
                            id: ligne
                            required property string identifiant
                            required property string nom
                            required property string cli
                            required property string libelle
                            required property string attention
                            required property string verifie
                            required property string acces
                            objectName: "tache." + identifiant
                            width: liste.width
                            height: Math.max(textes.implicitHeight, 14) + 10
                            Accessible.role: Accessible.ListItem
                            Accessible.name: acces
                            AttentionPoint {
                                x: 4 + (12 - width) / 2
                                anchors.verticalCenter: parent.verticalCenter
                                attention: ligne.attention
                                accent: PaletteCartes.orchestrator
                            }
                            Column {
                                id: textes
                                x: 4 + 12 + 9
                                anchors.verticalCenter: parent.verticalCenter
                                width: parent.width - x - 4 - (badge.visible ? badge.width + 9 : 0)
                                spacing: 1
                                Text {
                                    width: parent.width
                                    text: ligne.nom
                                    color: PaletteCartes.textPrimary
                                    font.pixelSize: 12
                                    font.weight: Font.Medium
                                    maximumLineCount: 1
                                    elide: Text.ElideRight
                                }
                                Flow {
                                    width: parent.width
                                    spacing: 6
                                    Text {
                                        width: Math.min(implicitWidth, parent.width)
                                        text: ligne.cli
                                        color: PaletteCartes.textFaint
                                        font.pixelSize: 10
                                        font.weight: Font.Medium
                                        wrapMode: Text.Wrap
                                    }
                                    Text {
                                        text: "·"
                                        color: PaletteCartes.textFaint
                                        font.pixelSize: 10
                                        font.weight: Font.Medium
                                    }
                                    Text {
                                        objectName: "etatTache"
                                        width: Math.min(implicitWidth, parent.width)
                                        text: ligne.libelle
                                        color: PaletteCartes.textMuted
                                        font: PaletteCartes.mono(11, Font.Normal, PaletteCartes.zenT)
                                        maximumLineCount: 1
                                        elide: Text.ElideRight
                                    }
                                }
                            }
                            Symbole {
                                id: badge
                                objectName: "sceauTache"
                                visible: ligne.verifie !== ""
                                anchors.right: parent.right
                                anchors.rightMargin: 4
                                anchors.verticalCenter: parent.verticalCenter
                                nom: ligne.verifie === "reussie" ? "checkmark.seal.fill" : "xmark.seal.fill"
                                taille: 10
                                font.weight: Font.Medium
                                color: ligne.verifie === "reussie" ? PaletteCartes.ok : PaletteCartes.danger
                                Accessible.name: ligne.verifie === "reussie" ? OutilsCartes.texte("vérification réussie")
                                                                            : OutilsCartes.texte("vérification échouée")
                                ToolTip.visible: zoneBadge.containsMouse
                                ToolTip.delay: 600
                                ToolTip.text: ligne.verifie === "reussie"
                                              ? OutilsCartes.texte("La commande de vérification a réussi (exit 0).")
                                              : OutilsCartes.texte("La commande de vérification a échoué.")
                                MouseArea { id: zoneBadge; anchors.fill: parent; hoverEnabled: true }
                            }
                        }
                    }
                }
            }
        }
    }
}
