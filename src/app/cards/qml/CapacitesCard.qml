import QtQuick
import QtQuick.Controls
import Wexmoor.Cartes

// What can be said to the cockpit: each section with its symbol and title; an active one
// offers its example phrases as chips that run the phrase, a locked one its unlock hint.
// Rebuilt from the sections it is given; keeps no state.
Item {
    id: carte
    // Each: {id, titre, glyphe, actif, exemples, deblocage, detail}.
    property var sections: []
    signal exemple(string phrase)
    signal debloquer()
    signal fermer()

    clip: true

    Rectangle {
        anchors.fill: parent
        radius: 14
        color: PaletteCartes.cardFill
        border.width: 1
        border.color: PaletteCartes.stroke
    }

    Column {
        anchors.fill: parent
        Item {
            width: parent.width
            height: tete.implicitHeight + 22
            Rectangle {
                anchors.fill: parent
                anchors.margins: 1
                radius: 13
                color: Qt.rgba(PaletteCartes.danger.r, PaletteCartes.danger.g, PaletteCartes.danger.b, 0.12)
            }
            Row {
                id: tete
                x: 14
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 28
                spacing: 8
                Symbole { nom: "sparkles"; taille: 12; color: PaletteCartes.danger; anchors.verticalCenter: parent.verticalCenter }
                Text {
                    text: OutilsCartes.texte("Ce que je sais faire")
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                    color: PaletteCartes.textPrimary
                    width: parent.width - 60
                    anchors.verticalCenter: parent.verticalCenter
                }
                Symbole {
                    objectName: "fermer"
                    nom: "xmark"
                    taille: 9
                    font.bold: true
                    color: PaletteCartes.textFaint
                    anchors.verticalCenter: parent.verticalCenter
                    ToolTip.visible: zoneFermer.containsMouse
                    ToolTip.text: OutilsCartes.texte("Fermer")
                    ZoneBouton {
                        id: zoneFermer
                        anchors.fill: parent
                        anchors.margins: -6
                        hoverEnabled: true
                        Accessible.name: OutilsCartes.texte("Fermer")
                        onActionne: carte.fermer()
                    }
                }
            }
        }
        Rectangle { width: parent.width; height: 1; color: PaletteCartes.stroke }
        Flickable {
            width: parent.width
            height: carte.height - y
            contentHeight: liste.implicitHeight + 24
            clip: true
            Column {
                id: liste
                x: 12
                y: 12
                width: parent.width - 24
                spacing: 10
                Repeater {
                    model: carte.sections
                    delegate: Column {
                        required property var modelData
                        objectName: "section." + modelData.id
                        width: liste.width
                        spacing: 5
                        Row {
                            spacing: 6
                            Symbole {
                                nom: modelData.glyphe
                                taille: 10
                                color: modelData.actif ? PaletteCartes.danger : PaletteCartes.textFaint
                                anchors.verticalCenter: parent.verticalCenter
                            }
                            Text {
                                text: modelData.titre
                                font.pixelSize: 12
                                font.weight: Font.DemiBold
                                color: modelData.actif ? PaletteCartes.textPrimary : PaletteCartes.textFaint
                                anchors.verticalCenter: parent.verticalCenter
                            }
                        }
                        Row {
                            visible: modelData.actif
                            spacing: 6
                            Repeater {
                                model: modelData.actif ? modelData.exemples : []
                                delegate: Rectangle {
                                    required property string modelData
                                    objectName: "exemple"
                                    property string phrase: modelData
                                    width: puce.implicitWidth + 16
                                    height: puce.implicitHeight + 8
                                    radius: height / 2
                                    color: PaletteCartes.cardFillHi
                                    Text {
                                        id: puce
                                        anchors.centerIn: parent
                                        text: "« " + modelData + " »"
                                        font.family: "monospace"
                                        font.pixelSize: 11
                                        color: PaletteCartes.textDim
                                    }
                                    ZoneBouton {
                                        anchors.fill: parent
                                        Accessible.name: parent.phrase
                                        onActionne: carte.exemple(parent.phrase)
                                    }
                                }
                            }
                        }
                        Text {
                            visible: modelData.actif && !!modelData.detail
                            text: modelData.detail || ""
                            width: parent.width
                            font.pixelSize: 10
                            color: PaletteCartes.textFaint
                            maximumLineCount: 2
                            wrapMode: Text.Wrap
                            elide: Text.ElideRight
                        }
                        Item {
                            objectName: "deblocage"
                            visible: !modelData.actif && !!modelData.deblocage
                            width: indice.implicitWidth
                            height: indice.implicitHeight
                            Row {
                                id: indice
                                spacing: 5
                                Symbole { nom: "lock.fill"; taille: 8.5; color: PaletteCartes.textFaint; anchors.verticalCenter: parent.verticalCenter }
                                Text { text: modelData.deblocage || ""; font.pixelSize: 11; color: PaletteCartes.textFaint }
                            }
                            ZoneBouton {
                                anchors.fill: parent
                                Accessible.name: modelData.deblocage || ""
                                onActionne: carte.debloquer()
                            }
                        }
                    }
                }
            }
        }
    }
}
