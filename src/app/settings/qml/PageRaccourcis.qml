import QtQuick
import QtQuick.Controls
import Wexmoor.Cartes
import Wexmoor.Reglages
import "qrc:/wexmoor/cards"

// The shortcuts page: a read-only card of the keys, the voice ones first (read when the page
// is built, so a key reassigned on the voice page shows here), then a way to that page.
Column {
    id: page
    objectName: "pageRaccourcis"
    property QtObject navigation
    spacing: 16

    ModeleRaccourcis { id: modele }

    Repeater {
        model: modele.groupes
        delegate: Column {
            id: groupe
            required property var modelData
            objectName: "groupeRaccourcis." + modelData.titre
            width: page.width
            spacing: 8
            Text {
                text: groupe.modelData.titre
                color: PaletteCartes.textFaint
                font.pixelSize: 9
                font.weight: Font.DemiBold
                font.letterSpacing: 1.2
            }
            Rectangle {
                width: parent.width
                height: rangees.height
                radius: 12
                color: PaletteCartes.cardFill
                border.color: PaletteCartes.stroke
                border.width: 1
                Column {
                    id: rangees
                    width: parent.width
                    Repeater {
                        model: groupe.modelData.rangees
                        delegate: Column {
                            id: rangee
                            required property var modelData
                            required property int index
                            objectName: "raccourci." + modelData.touche
                            width: rangees.width
                            Rectangle {
                                visible: rangee.index > 0
                                width: parent.width
                                height: 1
                                color: PaletteCartes.stroke
                            }
                            Item {
                                width: parent.width
                                height: Math.max(action.implicitHeight, capsules.height) + 18
                                Accessible.role: Accessible.StaticText
                                Accessible.name: rangee.modelData.accessible
                                Text {
                                    id: action
                                    x: 12
                                    width: parent.width - 24 - capsules.width - 12
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: rangee.modelData.action
                                    color: PaletteCartes.textBody
                                    font.pixelSize: 12
                                    wrapMode: Text.Wrap
                                }
                                Row {
                                    id: capsules
                                    objectName: "capsules"
                                    anchors.right: parent.right
                                    anchors.rightMargin: 12
                                    anchors.verticalCenter: parent.verticalCenter
                                    spacing: 4
                                    Repeater {
                                        model: rangee.modelData.pieces
                                        delegate: Item {
                                            id: piece
                                            required property var modelData
                                            width: modelData.cap ? Math.max(22, texteCap.implicitWidth + 12) : texteCap.implicitWidth
                                            height: texteCap.implicitHeight + (modelData.cap ? 4 : 0)
                                            anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                                            Rectangle {
                                                visible: piece.modelData.cap
                                                anchors.fill: parent
                                                radius: 5
                                                color: PaletteCartes.cardFillHi
                                                border.color: PaletteCartes.stroke
                                                border.width: 1
                                            }
                                            Text {
                                                id: texteCap
                                                anchors.centerIn: parent
                                                text: piece.modelData.texte
                                                color: piece.modelData.cap ? PaletteCartes.textPrimary : PaletteCartes.textFaint
                                                font.pixelSize: piece.modelData.cap ? 11 : 10
                                                font.weight: piece.modelData.cap ? Font.Black : Font.Normal
                                            }
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    // The voice keys are reassigned on the voice page.
    Rectangle {
        objectName: "versVoix"
        width: lien.implicitWidth + 22
        height: lien.implicitHeight + 14
        radius: 8
        color: Qt.rgba(PaletteCartes.orchestrator.r, PaletteCartes.orchestrator.g, PaletteCartes.orchestrator.b, 0.10)
        Row {
            id: lien
            anchors.centerIn: parent
            spacing: 6
            Symbole {
                anchors.verticalCenter: parent.verticalCenter
                nom: "arrow.turn.down.right"
                taille: 10
                font.weight: Font.DemiBold
                color: PaletteCartes.orchestrator
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: OutilsCartes.texte("Les touches de la voix se réassignent dans « Voix ».")
                color: PaletteCartes.orchestrator
                font.pixelSize: 12
                font.weight: Font.Medium
            }
        }
        ZoneBouton {
            objectName: "zoneVersVoix"
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            Accessible.name: OutilsCartes.texte("Les touches de la voix se réassignent dans « Voix ».")
            onActionne: if (page.navigation) page.navigation.allerRaw("voix")
        }
    }
}
