import QtQuick
import Wexmoor.Cartes
import "qrc:/wexmoor/cards"

// The hits of the aviary search, one group per kind in the fixed order.
Item {
    id: resultats
    required property QtObject recherche
    required property var groupes

    Text {
        visible: resultats.groupes.length === 0
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 14 }
        text: OutilsCartes.texte("Rien sous ce nom. Essayez un mot du contenu d'un document.")
        wrapMode: Text.WordWrap
        font.pixelSize: 11
        color: PaletteCartes.textFaint
    }
    Flickable {
        anchors.fill: parent
        visible: resultats.groupes.length > 0
        contentHeight: colonne.implicitHeight
        clip: true
        Column {
            id: colonne
            width: parent.width
            Repeater {
                model: resultats.groupes
                Column {
                    id: groupe
                    required property var modelData
                    width: colonne.width
                    Item {
                        width: parent.width; height: 12 + 5 + 12
                        Row {
                            x: 14; y: 12; spacing: 5
                            Symbole {
                                objectName: "symboleGroupeVoliere"
                                nom: groupe.modelData.symbole; taille: 8; font.weight: Font.Bold
                                color: PaletteCartes.textFaint
                                anchors.verticalCenter: parent.verticalCenter
                            }
                            Text {
                                text: groupe.modelData.enTete
                                font.pixelSize: 9; font.weight: Font.DemiBold; font.letterSpacing: 1.4
                                color: PaletteCartes.textFaint
                            }
                        }
                    }
                    Repeater {
                        model: groupe.modelData.items
                        Item {
                            id: ligne
                            required property var modelData
                            objectName: "resultatVoliere"
                            width: groupe.width
                            height: colonneLigne.implicitHeight + 14
                            Column {
                                id: colonneLigne
                                x: 14; y: 7; width: parent.width - 28; spacing: 1
                                Text {
                                    text: ligne.modelData.titre
                                    width: parent.width; elide: Text.ElideRight
                                    font.pixelSize: 12; font.weight: Font.DemiBold
                                    color: PaletteCartes.textPrimary
                                }
                                Text {
                                    visible: ligne.modelData.detail !== ""
                                    text: ligne.modelData.detail
                                    width: parent.width; elide: Text.ElideMiddle
                                    font.pixelSize: 9; font.weight: Font.DemiBold; font.letterSpacing: 0.4
                                    color: PaletteCartes.textFaint
                                }
                            }
                            ZoneBouton {
                                anchors.fill: parent
                                Accessible.name: ligne.modelData.titre + " — " + ligne.modelData.detail
                                onActionne: resultats.recherche.ouvrirResultat(ligne.modelData.id, groupe.modelData.nature)
                            }
                        }
                    }
                }
            }
        }
    }
}
