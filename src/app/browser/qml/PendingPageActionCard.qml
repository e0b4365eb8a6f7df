import QtQuick
import Wexmoor.Cartes
import Wexmoor.Navigateur
import "qrc:/wexmoor/cards"

// The page action held for the user's go-ahead: what will be done, on which site, and the
// green-light row. The card decides nothing; the go-ahead and the refusal go to the state.
CardChrome {
    id: carte
    required property QtObject app
    readonly property color alert: Qt.rgba(1.0, 0.62, 0.24, 1)
    readonly property QtObject actions: acces.actions

    AccesPage { id: acces; app: carte.app }

    objectName: "carteActionPage"
    accent: alert
    avecAccent: true
    largeur: 360
    width: 360
    height: colonne.implicitHeight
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
                    width: parent.width - main.width - hote.width - 16
                    anchors.verticalCenter: parent.verticalCenter
                    text: OutilsCartes.texte("Feu vert requis")
                    font: PaletteCartes.cardTitle(13, PaletteCartes.zenT)
                    color: PaletteCartes.textPrimary
                }
                Text {
                    id: hote
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth, 140)
                    objectName: "hoteActionPage"
                    text: carte.actions ? carte.actions.hoteAction : ""
                    font: PaletteCartes.mono(10, Font.Normal, PaletteCartes.zenT)
                    color: PaletteCartes.textFaint
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
            }
        }
        Column {
            x: 14
            width: parent.width - 28
            topPadding: 12
            bottomPadding: 12
            spacing: 10
            Text {
                objectName: "titreActionPage"
                width: parent.width
                text: carte.actions ? carte.actions.titreAction : ""
                font.pixelSize: 14
                font.weight: Font.DemiBold
                color: PaletteCartes.textPrimary
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
            }
            Text {
                width: parent.width
                text: OutilsCartes.textef("sur %@", [carte.actions ? carte.actions.hoteAction : ""])
                font.pixelSize: 10
                color: PaletteCartes.textFaint
                elide: Text.ElideRight
            }
            FeuVertActions {
                objectName: "feuVertPage"
                confirmTitle: OutilsCartes.texte("Vas-y")
                accent: carte.alert
                onConfirm: if (carte.actions) carte.actions.confirmPageAction()
                onCancel: if (carte.actions) carte.actions.cancelPageAction()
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
}
