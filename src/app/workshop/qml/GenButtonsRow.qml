import QtQuick
import QtQuick.Controls
import Wexmoor.Cartes
import "qrc:/wexmoor/cards"

// Up to three pill buttons; a press sends the button's direct action, with its sentence as the
// fallback, or the sentence alone.
Row {
    id: rangee
    property var items: []
    property real zenT: PaletteCartes.zenT
    signal intent(string phrase)
    signal action(var action, string repli)
    spacing: 8

    Repeater {
        model: rangee.items
        delegate: Rectangle {
            id: pilule
            required property var modelData
            required property int index
            readonly property color ton: PaletteCartes[modelData.couleur]
            objectName: "bouton." + index
            width: libelle.implicitWidth + 22
            height: libelle.implicitHeight + 12
            radius: height / 2
            color: Qt.rgba(ton.r, ton.g, ton.b, PaletteCartes.zen ? (zone.hovered ? 0.20 : 0.12) : (zone.hovered ? 0.40 : 0.30))
            border.width: 1
            border.color: Qt.rgba(ton.r, ton.g, ton.b, zone.hovered ? 0.75 : 0.55)
            Text {
                id: libelle
                anchors.centerIn: parent
                text: pilule.modelData.label
                textFormat: Text.PlainText
                font.pixelSize: 11
                font.weight: Font.DemiBold
                color: PaletteCartes.zen ? pilule.ton : "white"
            }
            ToolTip.visible: zone.hovered
            ToolTip.text: modelData.infobulle
            ToolTip.delay: 400
            HoverHandler { id: zone }
            ZoneBouton {
                anchors.fill: parent
                rayonAnneau: pilule.radius
                Accessible.name: pilule.modelData.label
                onActionne: {
                    if (pilule.modelData.action)
                        rangee.action(pilule.modelData.action, pilule.modelData.intent)
                    else
                        rangee.intent(pilule.modelData.intent)
                }
            }
        }
    }
}
