import QtQuick
import Wexmoor.Cartes

// A guarded tool call held for the user's go-ahead, in an amber of its own: what would be
// called, on what, with which arguments, and the green-light row. The values show whole,
// wrapped and scrolling when long: the user approves what they read. The card decides
// nothing; it hands the go-ahead or the refusal to whoever shows it.
CardChrome {
    id: carte
    // The held call as the cockpit describes it: server, qualified, title, target, arguments.
    property var call: ({})
    signal confirm()
    signal cancel()

    readonly property color alert: Qt.rgba(1.0, 0.62, 0.24, 1)
    readonly property var arguments: call.arguments || []

    objectName: "carteOutilEnAttente"
    accent: alert
    avecAccent: true
    largeur: 360
    width: 360
    height: colonne.implicitHeight
    glow: false
    cornerRadius: 14

    Accessible.role: Accessible.Dialog
    Accessible.name: OutilsCartes.texte("Feu vert requis")

    Column {
        id: colonne
        width: carte.width
        Item {
            width: parent.width
            height: entete.implicitHeight + 20
            HeaderBand { anchors.fill: parent; accent: carte.alert; intensite: 0.16 }
            Row {
                id: entete
                x: 14
                width: parent.width - 28
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8
                Symbole {
                    id: main
                    nom: "hand.raised.fill"; taille: 12; font.weight: Font.DemiBold
                    color: carte.alert
                    anchors.verticalCenter: parent.verticalCenter
                    Accessible.ignored: true
                }
                Text {
                    width: parent.width - main.width - serveur.width - 16
                    anchors.verticalCenter: parent.verticalCenter
                    objectName: "enteteFeuVert"
                    text: OutilsCartes.texte("Feu vert requis")
                    font: PaletteCartes.cardTitle(13, PaletteCartes.zenT)
                    color: PaletteCartes.textPrimary
                }
                Text {
                    id: serveur
                    anchors.verticalCenter: parent.verticalCenter
                    text: carte.call.server || ""
                    font.family: "monospace"
                    font.pixelSize: 10
                    color: PaletteCartes.textMuted
                }
            }
        }
        Column {
            x: 14
            width: parent.width - 28
            topPadding: 12
            bottomPadding: 12
            spacing: 8
            Text {
                objectName: "titreOutil"
                width: parent.width
                text: carte.call.title || ""
                font.pixelSize: 14
                font.weight: Font.DemiBold
                color: PaletteCartes.textPrimary
                wrapMode: Text.Wrap
            }
            Row {
                visible: (carte.call.target || "") !== ""
                spacing: 6
                Symbole { nom: "target"; taille: 11; font.weight: Font.DemiBold; color: carte.alert; anchors.verticalCenter: parent.verticalCenter }
                Text {
                    text: carte.call.target || ""
                    font.pixelSize: 13
                    font.bold: true
                    color: PaletteCartes.textPrimary
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
            Text {
                objectName: "nomQualifie"
                text: carte.call.qualified || ""
                font: PaletteCartes.mono(10, Font.Normal, PaletteCartes.zenT)
                color: PaletteCartes.textFaint
            }
            Rectangle {
                objectName: "argumentsOutil"
                visible: carte.arguments.length > 0
                width: parent.width
                height: Math.min(liste.implicitHeight, 180) + 16
                radius: 8
                color: PaletteCartes.zen ? Qt.rgba(0, 0, 0, 0.05) : Qt.rgba(0, 0, 0, 0.25)
                Flickable {
                    x: 8
                    y: 8
                    width: parent.width - 16
                    height: parent.height - 16
                    contentWidth: width
                    contentHeight: liste.implicitHeight
                    boundsBehavior: Flickable.StopAtBounds
                    clip: true
                    Column {
                        id: liste
                        width: parent.width
                        spacing: 3
                        Repeater {
                            model: carte.arguments
                            delegate: Row {
                                required property var modelData
                                width: liste.width
                                spacing: 6
                                Text {
                                    id: cle
                                    objectName: "cleArgument"
                                    text: modelData.label
                                    font.pointSize: PaletteCartes.pt(10.5)
                                    font.weight: Font.DemiBold
                                    color: Qt.rgba(carte.alert.r, carte.alert.g, carte.alert.b, 0.9)
                                }
                                Text {
                                    width: parent.width - cle.width - 6
                                    objectName: "valeurArgument"
                                    text: modelData.value
                                    font: PaletteCartes.mono(10.5, Font.Normal, PaletteCartes.zenT)
                                    color: Qt.rgba(PaletteCartes.textPrimary.r, PaletteCartes.textPrimary.g, PaletteCartes.textPrimary.b, 0.9)
                                    wrapMode: Text.WrapAnywhere
                                    textFormat: Text.PlainText
                                }
                            }
                        }
                    }
                }
            }
            FeuVertActions {
                objectName: "feuVertOutil"
                confirmTitle: OutilsCartes.texte("Vas-y")
                accent: carte.alert
                onConfirm: carte.confirm()
                onCancel: carte.cancel()
            }
            Text {
                width: parent.width
                text: OutilsCartes.texte("« vas-y » à la voix, au clic, ou Ctrl+⏎ maintenu — « annule »")
                font.pixelSize: 10
                color: PaletteCartes.textMuted
                wrapMode: Text.Wrap
            }
        }
    }
    HoverLift { carte: carte }
}
