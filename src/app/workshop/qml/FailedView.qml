import QtQuick
import QtQuick.Layouts
import Wexmoor.Cartes
import "qrc:/wexmoor/cards"

// The body of a card whose composition failed: the message and a new attempt.
Item {
    id: echec
    property string message
    property real zenT: PaletteCartes.zenT
    signal retry()

    objectName: "vueEchec"
    Column {
        x: 14
        y: 14
        width: echec.width - 28
        spacing: 12
        RowLayout {
            width: parent.width
            spacing: 7
            Symbole { nom: "exclamationmark.triangle.fill"; taille: 12; color: PaletteCartes.danger; Layout.alignment: Qt.AlignVCenter }
            Text {
                objectName: "messageEchec"
                text: echec.message
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: 12
                color: PaletteCartes.textDim
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignVCenter
            }
        }
        PrimaryPillButton {
            id: reessayer
            objectName: "reessayer"
            accent: PaletteCartes.orchestrator
            Accessible.name: OutilsCartes.texte("Réessayer")
            onClicked: echec.retry()
            Row {
                spacing: 4
                Symbole { nom: "arrow.clockwise"; taille: 12; color: reessayer.encre }
                Text { text: OutilsCartes.texte("Réessayer"); font.pixelSize: 12; font.weight: Font.DemiBold; color: reessayer.encre }
            }
        }
    }
}
