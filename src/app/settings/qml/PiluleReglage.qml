import QtQuick
import Wexmoor.Cartes
import "qrc:/wexmoor/cards"

// A choice among a few values: its name, what it does, a row of pills against the right edge.
// `choix` is a list of { valeur, libelle }; a press asks for that pill's value through
// `choisi`, also when it is already selected; a value no pill holds highlights none.
Item {
    id: racine
    property string titre
    property string detail
    property var choix: []
    property var selection
    signal choisi(var valeur)

    width: parent ? parent.width : 400
    implicitHeight: Math.max(textes.implicitHeight, fond.height)
    height: implicitHeight

    Column {
        id: textes
        width: parent.width - fond.width - 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2
        Text {
            width: parent.width
            text: racine.titre
            color: PaletteCartes.textPrimary
            font.pixelSize: 12
            wrapMode: Text.Wrap
        }
        Text {
            width: parent.width
            visible: text !== ""
            text: racine.detail
            color: PaletteCartes.textDim
            font.pixelSize: 10
            wrapMode: Text.Wrap
        }
    }
    Rectangle {
        id: fond
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: pilules.width + 6
        height: pilules.height + 6
        radius: 10
        color: Qt.rgba(PaletteCartes.bg.r, PaletteCartes.bg.g, PaletteCartes.bg.b, 0.55)
        border.color: PaletteCartes.stroke
        border.width: 1
        Row {
            id: pilules
            x: 3
            y: 3
            spacing: 2
            Repeater {
                model: racine.choix
                delegate: Rectangle {
                    id: pilule
                    required property var modelData
                    required property int index
                    readonly property bool choisie: modelData.valeur === racine.selection
                    objectName: "pilule." + racine.titre + "." + index
                    width: libelle.implicitWidth + 22
                    height: libelle.implicitHeight + 10
                    radius: 7
                    color: choisie ? PaletteCartes.orchestrator : "transparent"
                    Text {
                        id: libelle
                        anchors.centerIn: parent
                        text: pilule.modelData.libelle
                        color: pilule.choisie ? PaletteCartes.bg : PaletteCartes.textDim
                        font.pixelSize: 11
                        font.weight: Font.Medium
                    }
                    ZoneBouton {
                        anchors.fill: parent
                        Accessible.name: pilule.modelData.libelle
                        Accessible.selected: pilule.choisie
                        onActionne: racine.choisi(pilule.modelData.valeur)
                    }
                }
            }
        }
    }
}
