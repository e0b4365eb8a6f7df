import QtQuick
import QtQuick.Controls
import Wexmoor.Cartes
import "qrc:/wexmoor/cards"

// The morning report: counters, the night's timeline and its failures, and the promise that
// nothing left. It owns nothing; closing it clears the report.
CardChrome {
    id: carte
    required property var modele // ModeleRapportNuit
    property size taille: Qt.size(340, 260)

    objectName: "carteRapportNuit"
    accent: PaletteCartes.ok
    avecAccent: true
    largeur: taille.width
    width: taille.width
    height: taille.height
    glow: false
    cornerRadius: 14
    Accessible.role: Accessible.Grouping
    Accessible.name: modele.resume

    function couleur(nom) {
        return nom === "ok" ? PaletteCartes.ok : nom === "warn" ? PaletteCartes.warn
             : nom === "danger" ? PaletteCartes.danger : PaletteCartes.textMuted
    }

    Item {
        anchors.fill: parent
        clip: true
        Column {
            id: pile
            anchors.fill: parent
            spacing: 0
            Item {
                id: entete
                width: parent.width
                height: rangee.implicitHeight + 22
                HeaderBand { anchors.fill: parent; accent: PaletteCartes.ok; intensite: 0.1 }
                Row {
                    id: rangee
                    x: 14
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 9
                    Rectangle {
                        width: 28; height: 28; radius: 8
                        gradient: Gradient {
                            GradientStop { position: 0; color: Qt.rgba(PaletteCartes.ok.r, PaletteCartes.ok.g, PaletteCartes.ok.b, 0.85) }
                            GradientStop { position: 1; color: Qt.rgba(PaletteCartes.ok.r, PaletteCartes.ok.g, PaletteCartes.ok.b, 0.35) }
                        }
                        Symbole { anchors.centerIn: parent; nom: "sunrise.fill"; taille: 12; font.bold: true; color: "white" }
                    }
                    Column {
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 1
                        Text {
                            objectName: "titreRapportNuit"
                            text: OutilsCartes.texte("Retour de veille")
                            color: PaletteCartes.textPrimary
                            font: PaletteCartes.cardTitle(13, PaletteCartes.zenT)
                        }
                        Text {
                            objectName: "plageRapportNuit"
                            text: carte.modele.plage
                            color: PaletteCartes.textFaint
                            font.pixelSize: 10
                            font.weight: Font.Medium
                        }
                    }
                }
                ZoneBouton {
                    objectName: "fermerRapportNuit"
                    anchors.right: parent.right
                    anchors.rightMargin: 10
                    anchors.verticalCenter: parent.verticalCenter
                    width: 20; height: 20
                    Accessible.name: OutilsCartes.texte("Fermer le rapport de veille")
                    onActionne: carte.modele.fermer()
                    Symbole { anchors.centerIn: parent; nom: "xmark"; taille: 9; font.bold: true; color: PaletteCartes.textFaint }
                }
            }
            Rectangle { width: parent.width; height: 1; color: PaletteCartes.stroke }
            Item {
                width: parent.width
                height: compteurs.implicitHeight + 12
                Row {
                    id: compteurs
                    x: 12
                    y: 8
                    spacing: 10
                    Text {
                        visible: carte.modele.compteurs.length === 0
                        text: OutilsCartes.texte("rien à signaler")
                        color: PaletteCartes.textFaint
                        font.pixelSize: 10
                        font.weight: Font.Medium
                    }
                    Repeater {
                        model: carte.modele.compteurs
                        Row {
                            spacing: 3
                            Text { text: modelData.nombre; color: carte.couleur(modelData.couleur); font.pixelSize: 10; font.weight: Font.DemiBold }
                            Text { text: modelData.libelle; color: PaletteCartes.textFaint; font.pixelSize: 10; font.weight: Font.Medium }
                        }
                    }
                }
            }
            Flickable {
                width: parent.width
                height: pile.height - entete.height - 1 - compteurs.implicitHeight - 12 - pied.height
                contentHeight: corps.implicitHeight + 16
                clip: true
                Column {
                    id: corps
                    x: 12
                    y: 8
                    width: parent.width - 24
                    spacing: 5
                    Text {
                        visible: carte.modele.lignes.length === 0 && carte.modele.echecs.length === 0
                        text: OutilsCartes.texte("Nuit calme — rien à préparer.")
                        color: PaletteCartes.textMuted
                        font.pixelSize: 10
                    }
                    Repeater {
                        model: carte.modele.lignes
                        Row {
                            spacing: 7
                            width: corps.width
                            Accessible.role: Accessible.StaticText
                            Accessible.name: modelData.titre + ", " + modelData.detail
                            Item {
                                width: 14; height: 12
                                Symbole { anchors.centerIn: parent; nom: modelData.symbole; taille: 9; font.bold: true; color: PaletteCartes.textFaint }
                            }
                            Column {
                                width: corps.width - 21
                                spacing: 1
                                Text {
                                    width: parent.width
                                    text: modelData.titre
                                    color: PaletteCartes.textPrimary
                                    font.pixelSize: 10
                                    wrapMode: Text.Wrap
                                    maximumLineCount: 2
                                    elide: Text.ElideRight
                                }
                                Text { text: modelData.detail; color: PaletteCartes.textFaint; font.pixelSize: 10; font.weight: Font.Medium }
                            }
                        }
                    }
                    Repeater {
                        model: carte.modele.echecs
                        Row {
                            spacing: 7
                            width: corps.width
                            Item {
                                width: 14; height: 12
                                Symbole { anchors.centerIn: parent; nom: "exclamationmark.triangle.fill"; taille: 9; font.bold: true; color: PaletteCartes.danger }
                            }
                            Text {
                                width: corps.width - 21
                                text: modelData
                                color: PaletteCartes.danger
                                font.pixelSize: 10
                                wrapMode: Text.Wrap
                                maximumLineCount: 2
                                elide: Text.ElideRight
                            }
                        }
                    }
                }
            }
            Item {
                id: pied
                width: parent.width
                height: ligneAssurance.implicitHeight + 16
                clip: true
                // Square at its top, and at its foot the card's own rounded corners.
                Rectangle {
                    objectName: "fondPiedRapportNuit"
                    y: -carte.cornerRadius
                    width: parent.width
                    height: parent.height + carte.cornerRadius
                    radius: carte.cornerRadius
                    color: Qt.rgba(PaletteCartes.stroke.r, PaletteCartes.stroke.g, PaletteCartes.stroke.b, 0.25)
                }
                Row {
                    id: ligneAssurance
                    x: 12
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 6
                    Symbole { nom: "lock.fill"; taille: 9; font.bold: true; color: PaletteCartes.textFaint }
                    Text {
                        text: OutilsCartes.texte("Rien n'est parti pendant la veille.")
                        color: PaletteCartes.textFaint
                        font.pixelSize: 10
                        font.weight: Font.Medium
                    }
                }
            }
        }
    }
}
