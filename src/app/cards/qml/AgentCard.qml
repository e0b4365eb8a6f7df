import QtQuick
import QtQuick.Controls
import Wexmoor.Cartes
import "qrc:/wexmoor/canvas"
import "qrc:/wexmoor/missions"

// The card of one crew role: its header with the status, its live log when the card is tall
// enough, and what went wrong when it failed. It glows while the role works, and a comet runs
// round its border.
CardChrome {
    id: carte
    property EnvironnementCarte env
    property string kind: "chef"
    property string status: "idle"
    property var logs: []
    property string errorRemedy: ""
    property size taille: Qt.size(280, 220)
    property string attention: "repos"
    property bool actif: false
    property bool agrandie: false
    property bool epinglee: false
    // The stop button is drawn only for a card given the stop action.
    property bool avecStop: false
    signal stop()
    signal agrandir()
    signal epingler()
    signal focusDemande()
    readonly property var role: OutilsCartes.role(kind, zenT)

    objectName: "carteAgent"
    accent: role.couleur
    avecAccent: true
    largeur: taille.width
    height: taille.height
    glow: status === "working"
    cornerRadius: 14

    Item {
        anchors.fill: parent
        clip: true
        Column {
            anchors.fill: parent
            spacing: 0
            EnTeteNoeud {
                width: parent.width
                env: carte.env
                symbole: carte.role.symbole
                accent: carte.role.couleur
                infobulle: carte.role.titre
                detail: carte.role.titre
                titreTexte: carte.role.nom
                actif: carte.status === "working" || carte.actif
                agrandie: carte.agrandie
                epinglee: carte.epinglee
                avecAgrandir: true
                avecEpingler: true
                onAgrandir: carte.agrandir()
                onEpingler: carte.epingler()
                onFocusDemande: carte.focusDemande()
                extra: Row {
                    spacing: 6
                    Rectangle {
                        id: arret
                        objectName: "arreterAgent"
                        visible: carte.avecStop && carte.status === "working"
                        anchors.verticalCenter: parent.verticalCenter
                        width: glypheArret.implicitWidth + 10
                        height: width
                        radius: width / 2
                        color: Qt.rgba(PaletteCartes.danger.r, PaletteCartes.danger.g, PaletteCartes.danger.b, 0.75)
                        Symbole {
                            id: glypheArret
                            anchors.centerIn: parent
                            nom: "stop.fill"; taille: 9; font.bold: true; color: "white"
                        }
                        ToolTip.visible: zoneArret.containsMouse
                        ToolTip.delay: 600
                        ToolTip.text: OutilsCartes.textef("Arrêter %@", [carte.role.nom])
                        ZoneBouton {
                            id: zoneArret
                            anchors.fill: parent
                            hoverEnabled: true
                            Accessible.name: OutilsCartes.textef("Arrêter %@", [carte.role.nom])
                            onActionne: carte.stop()
                        }
                    }
                    AttentionPoint {
                        objectName: "attentionAgent"
                        anchors.verticalCenter: parent.verticalCenter
                        // Only a role that waits for the user shows its point here.
                        attention: carte.attention === "besoinDeVous" ? "besoinDeVous" : "repos"
                        accent: carte.role.couleur
                    }
                    StatusPill {
                        visible: carte.status !== "idle"
                        status: carte.status
                        accent: carte.role.couleur
                        gele: carte.env ? carte.env.gelDuRegard : false
                    }
                }
            }
            Rectangle {
                visible: carte.taille.height >= 90
                width: parent.width
                height: 1
                color: PaletteCartes.stroke
            }
            LogView {
                visible: carte.taille.height >= 90
                width: parent.width
                height: Math.max(0, carte.height - 33 - 1 - (erreur.visible ? erreur.height : 0))
                logs: carte.logs
                accent: carte.role.couleur
                gele: carte.env ? carte.env.gelDuRegard : false
                enPause: carte.status !== "working"
            }
            Rectangle {
                id: erreur
                visible: carte.errorRemedy !== ""
                width: parent.width
                height: ligneErreur.implicitHeight + 16
                color: Qt.rgba(PaletteCartes.danger.r, PaletteCartes.danger.g, PaletteCartes.danger.b, 0.08)
                Row {
                    id: ligneErreur
                    x: 12; y: 8
                    width: parent.width - 24
                    spacing: 7
                    Symbole { nom: "exclamationmark.triangle.fill"; taille: 10; color: PaletteCartes.danger }
                    Text {
                        width: parent.width - 24
                        text: carte.errorRemedy
                        color: PaletteCartes.textMuted
                        font.pixelSize: 10
                        wrapMode: Text.Wrap
                    }
                }
            }
        }
    }
    CometeDeTravail {
        anchors.fill: parent
        actif: carte.status === "working"
        accent: carte.role.couleur
        adressee: carte.env ? carte.env.adressee : false
        gele: carte.env ? carte.env.gelDuRegard : false
        cornerRadius: 14
    }
    Behavior on largeur { SpringAnimation { spring: 3.12; damping: 0.37 } }
    Behavior on height { SpringAnimation { spring: 3.12; damping: 0.37 } }
}
