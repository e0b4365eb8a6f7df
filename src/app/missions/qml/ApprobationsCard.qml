import QtQuick
import QtQuick.Controls
import Wexmoor.Cartes
import "qrc:/wexmoor/cards"

// The actions held for the user's verdict, each with its refusal and approval buttons.
CardChrome {
    id: carte
    required property var modele // ModeleApprobations
    // The bar that decides the whole list at once; the waiting stack shows it.
    property bool avecLot: true
    property size taille: Qt.size(380, 200)
    readonly property int nombre: modele ? modele.nombre : 0

    objectName: "carteApprobations"
    accent: PaletteCartes.warn
    avecAccent: true
    largeur: taille.width
    width: taille.width
    height: taille.height
    glow: nombre > 0
    cornerRadius: 14

    function couleurAgent(agent) {
        switch (agent) {
        case "chef": return PaletteCartes.warn
        case "codeur": return PaletteCartes.forge
        case "chercheur": return PaletteCartes.ok
        case "verificateur": return PaletteCartes.danger
        default: return PaletteCartes.cyanEdge
        }
    }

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
                HeaderBand { anchors.fill: parent; accent: PaletteCartes.warn; intensite: 0.12 }
                Row {
                    id: rangee
                    anchors.left: parent.left
                    anchors.leftMargin: 14
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 9
                    Symbole {
                        anchors.verticalCenter: parent.verticalCenter
                        nom: "hand.raised.fill"; taille: 12; font.bold: true; color: PaletteCartes.warn
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        objectName: "titreApprobations"
                        text: OutilsCartes.texte("À approuver")
                        color: PaletteCartes.textPrimary
                        font: PaletteCartes.cardTitle(13, PaletteCartes.zenT)
                    }
                    Rectangle {
                        anchors.verticalCenter: parent.verticalCenter
                        width: compte.implicitWidth + 12
                        height: compte.implicitHeight + 4
                        radius: height / 2
                        color: Qt.rgba(PaletteCartes.warn.r, PaletteCartes.warn.g, PaletteCartes.warn.b, 0.15)
                        Text {
                            id: compte
                            objectName: "nombreApprobations"
                            anchors.centerIn: parent
                            text: carte.nombre
                            color: PaletteCartes.warn
                            font.pointSize: PaletteCartes.pt(10)
                            font.weight: Font.DemiBold
                        }
                    }
                }
                AttentionPoint {
                    anchors.right: parent.right
                    anchors.rightMargin: 14
                    anchors.verticalCenter: parent.verticalCenter
                    attention: carte.nombre > 0 ? "besoinDeVous" : "repos"
                    accent: PaletteCartes.warn
                }
            }
            Rectangle { width: parent.width; height: 1; color: PaletteCartes.stroke }
            Flickable {
                width: parent.width
                height: parent.height - entete.height - 1 - (barreLot.visible ? barreLot.height : 0)
                contentWidth: width
                contentHeight: liste.implicitHeight + 16
                boundsBehavior: Flickable.StopAtBounds
                clip: true
                Column {
                    id: liste
                    x: 12; y: 8
                    width: parent.width - 24
                    spacing: 6
                    Text {
                        objectName: "rienAApprouver"
                        visible: carte.nombre === 0
                        text: OutilsCartes.texte("Rien n'attend votre verdict.")
                        color: PaletteCartes.textMuted
                        font.pointSize: PaletteCartes.pt(10)
                    }
                    Repeater {
                        model: carte.modele
                        delegate: Item {
                            id: ligne
                            required property string identifiant
                            required property string titre
                            required property string cible
                            required property string symbole
                            required property string agent
                            required property string ligne
                            objectName: "approbation." + identifiant
                            width: liste.width
                            height: Math.max(textes.implicitHeight, 14) + 6
                            Accessible.role: Accessible.ListItem
                            Accessible.name: ligne.ligne
                            Symbole {
                                x: 0; y: 3; width: 14
                                nom: ligne.symbole; taille: 10; font.weight: Font.DemiBold
                                color: carte.couleurAgent(ligne.agent)
                            }
                            Column {
                                id: textes
                                x: 22; y: 3
                                width: parent.width - 22 - boutons.width - 8
                                spacing: 1
                                Text {
                                    objectName: "titreApprobation"
                                    width: parent.width
                                    text: ligne.titre
                                    color: PaletteCartes.textPrimary
                                    font.pointSize: PaletteCartes.pt(10)
                                    maximumLineCount: 2
                                    wrapMode: Text.Wrap
                                    elide: Text.ElideRight
                                }
                                Text {
                                    objectName: "cibleApprobation"
                                    visible: ligne.cible !== ""
                                    width: parent.width
                                    text: ligne.cible
                                    color: PaletteCartes.textMuted
                                    font.pointSize: PaletteCartes.pt(10)
                                    font.weight: Font.Medium
                                    maximumLineCount: 1
                                    elide: Text.ElideRight
                                }
                            }
                            Row {
                                id: boutons
                                anchors.right: parent.right
                                y: 3
                                spacing: 8
                                Symbole {
                                    objectName: "refuser"
                                    nom: "xmark"; taille: 9; font.bold: true; color: PaletteCartes.danger
                                    ZoneBouton {
                                        anchors.fill: parent
                                        anchors.margins: -3
                                        Accessible.name: OutilsCartes.textef("Refuser %@", [ligne.titre])
                                        onActionne: carte.modele.decider(ligne.identifiant, false)
                                    }
                                }
                                Symbole {
                                    objectName: "approuver"
                                    nom: "checkmark"; taille: 9; font.bold: true; color: PaletteCartes.ok
                                    ZoneBouton {
                                        anchors.fill: parent
                                        anchors.margins: -3
                                        Accessible.name: OutilsCartes.textef("Approuver %@", [ligne.titre])
                                        onActionne: carte.modele.decider(ligne.identifiant, true)
                                    }
                                }
                            }
                        }
                    }
                }
            }
            // The batch bar: both verdicts on every held action.
            Rectangle {
                id: barreLot
                objectName: "barreLot"
                visible: carte.avecLot && carte.nombre > 0
                width: parent.width
                height: rangeeLot.implicitHeight + 16
                color: Qt.rgba(PaletteCartes.stroke.r, PaletteCartes.stroke.g, PaletteCartes.stroke.b, 0.25)
                Item {
                    id: rangeeLot
                    x: 12; y: 8
                    width: parent.width - 24
                    implicitHeight: toutRefuser.implicitHeight
                    BoutonCapsule {
                        id: toutRefuser
                        objectName: "toutRefuser"
                        texte: OutilsCartes.texte("Tout refuser")
                        couleur: PaletteCartes.danger
                        onActive: carte.modele.lot(false)
                    }
                    BoutonCapsule {
                        objectName: "toutApprouver"
                        anchors.right: parent.right
                        texte: OutilsCartes.texte("Tout approuver")
                        couleur: PaletteCartes.ok
                        infobulle: OutilsCartes.texte("À la voix : « approuve tout sauf … » fonctionne aussi.")
                        onActive: carte.modele.lot(true)
                    }
                }
            }
        }
    }
}
