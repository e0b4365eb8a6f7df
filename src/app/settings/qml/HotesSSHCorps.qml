import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Wexmoor.Cartes
import "qrc:/wexmoor/cards"

// The SSH section's body: every host with its last probe and its actions, a form to add one,
// and a note on ~/.ssh/config. The model does the work; the view keeps the form's texts and the
// last message an add or a remove gave back.
ColumnLayout {
    id: corps
    objectName: "hotesSSHCorps"
    spacing: 14
    width: 560
    property var modele: null
    property string erreur: ""
    readonly property color accent: modele ? modele.accent : PaletteCartes.orchestrator

    Component.onCompleted: if (modele) modele.rechargerHotes()

    Text {
        objectName: "aucunHote"
        visible: !corps.modele || corps.modele.lignes.length === 0
        Layout.fillWidth: true
        wrapMode: Text.Wrap
        text: OutilsCartes.texte("Aucun hôte. Votre ~/.ssh/config est vide (ou absent) — ajoutez-en un ci-dessous.")
        color: PaletteCartes.textFaint
        font.pointSize: PaletteCartes.pt(11.5)
    }

    Rectangle {
        objectName: "carteHotes"
        visible: corps.modele && corps.modele.lignes.length > 0
        Layout.fillWidth: true
        implicitHeight: rangees.implicitHeight
        radius: 12
        color: PaletteCartes.cardFill
        border.color: PaletteCartes.stroke
        border.width: 1

        ColumnLayout {
            id: rangees
            width: parent.width
            spacing: 0
            Repeater {
                model: corps.modele ? corps.modele.lignes : []
                delegate: ColumnLayout {
                    id: rangee
                    required property var modelData
                    required property int index
                    objectName: "hote." + modelData.nom
                    Layout.fillWidth: true
                    spacing: 0
                    Rectangle {
                        visible: rangee.index > 0
                        Layout.fillWidth: true
                        implicitHeight: 1
                        color: PaletteCartes.stroke
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        Layout.leftMargin: 12
                        Layout.rightMargin: 12
                        Layout.topMargin: 10
                        Layout.bottomMargin: 10
                        spacing: 10
                        Rectangle {
                            objectName: "point"
                            implicitWidth: 8
                            implicitHeight: 8
                            radius: 4
                            color: rangee.modelData.joignable === true ? PaletteCartes.ok
                                 : rangee.modelData.joignable === false ? PaletteCartes.textDim : PaletteCartes.stroke
                            opacity: rangee.modelData.joignable === false ? 0.55 : 1
                        }
                        ColumnLayout {
                            spacing: 2
                            Text {
                                text: rangee.modelData.nom
                                color: PaletteCartes.textPrimary
                                font.pointSize: PaletteCartes.pt(12)
                                font.weight: Font.DemiBold
                            }
                            RowLayout {
                                spacing: 6
                                Text {
                                    objectName: "destination"
                                    text: rangee.modelData.destinationVue
                                    color: PaletteCartes.textDim
                                    font.pointSize: PaletteCartes.pt(10.5)
                                    elide: Text.ElideMiddle
                                    maximumLineCount: 1
                                    Layout.maximumWidth: 240
                                }
                                Rectangle {
                                    implicitWidth: origine.implicitWidth + 10
                                    implicitHeight: origine.implicitHeight + 2
                                    radius: height / 2
                                    color: PaletteCartes.cardFillHi
                                    Text {
                                        id: origine
                                        anchors.centerIn: parent
                                        text: rangee.modelData.origine
                                        color: PaletteCartes.textFaint
                                        font.pointSize: PaletteCartes.pt(9)
                                        font.weight: Font.DemiBold
                                        font.letterSpacing: 0.4
                                    }
                                }
                            }
                            Text {
                                objectName: "erreurSsh"
                                visible: text !== ""
                                text: rangee.modelData.erreurSsh || ""
                                color: PaletteCartes.danger
                                font.pointSize: PaletteCartes.pt(10)
                                wrapMode: Text.Wrap
                                Layout.maximumWidth: 300
                            }
                        }
                        Item { Layout.minimumWidth: 6; Layout.fillWidth: true }
                        Text {
                            objectName: "etat"
                            text: rangee.modelData.etat
                            color: rangee.modelData.joignable === true ? PaletteCartes.ok : PaletteCartes.textFaint
                            font.pointSize: PaletteCartes.pt(10.5)
                        }
                        BusyIndicator {
                            objectName: "sonde"
                            visible: rangee.modelData.enVol
                            running: visible
                            implicitWidth: 16
                            implicitHeight: 16
                        }
                        BoutonPoussoir {
                            objectName: "tester"
                            visible: !rangee.modelData.enVol
                            flat: true
                            text: OutilsCartes.texte("Tester")
                            font.pointSize: PaletteCartes.pt(10.5)
                            font.weight: Font.Medium
                            palette.buttonText: corps.accent
                            onClicked: corps.modele.testerHote(rangee.modelData.nom)
                        }
                        BoutonPoussoir {
                            objectName: "nouvelleScene"
                            flat: true
                            text: OutilsCartes.texte("Nouvelle scène")
                            font.pointSize: PaletteCartes.pt(10.5)
                            font.weight: Font.Medium
                            palette.buttonText: corps.accent
                            ToolTip.visible: hovered
                            ToolTip.text: OutilsCartes.textef("Ouvrir une scène distante sur %@ — ses terminaux y naîtront",
                                                              [rangee.modelData.nom])
                            onClicked: corps.modele.nouvelleScene(rangee.modelData.nom)
                        }
                        BoutonPoussoir {
                            objectName: "retirer"
                            visible: rangee.modelData.retirable
                            flat: true
                            text: OutilsCartes.symbole("trash")
                            font.family: OutilsCartes.familleSymboles
                            font.pointSize: PaletteCartes.pt(10.5)
                            palette.buttonText: PaletteCartes.textDim
                            ToolTip.visible: hovered
                            ToolTip.text: OutilsCartes.texte("Retirer de ~/.config/harlune/hotes.json")
                            onClicked: corps.erreur = corps.modele.retirerHote(rangee.modelData.nom)
                        }
                    }
                }
            }
        }
    }

    Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: PaletteCartes.stroke }

    ColumnLayout {
        spacing: 8
        Layout.fillWidth: true
        Text {
            text: OutilsCartes.texte("AJOUTER UN HÔTE")
            color: PaletteCartes.textFaint
            font.pointSize: PaletteCartes.pt(9)
            font.weight: Font.DemiBold
            font.letterSpacing: 1.2
        }
        RowLayout {
            spacing: 8
            Layout.fillWidth: true
            TextField {
                id: nom
                objectName: "champNom"
                AnneauFocus { rayon: 2 }
                placeholderText: OutilsCartes.texte("nom court")
                font.pointSize: PaletteCartes.pt(12)
                Layout.preferredWidth: 130
            }
            TextField {
                id: destination
                objectName: "champDestination"
                AnneauFocus { rayon: 2 }
                placeholderText: "user@machine"
                font: PaletteCartes.mono(12, Font.Normal, PaletteCartes.zenT)
                Layout.fillWidth: true
            }
            TextField {
                id: port
                objectName: "champPort"
                AnneauFocus { rayon: 2 }
                placeholderText: OutilsCartes.texte("port")
                font: PaletteCartes.mono(12, Font.Normal, PaletteCartes.zenT)
                Layout.preferredWidth: 62
            }
            BoutonPoussoir {
                objectName: "ajouter"
                text: OutilsCartes.texte("Ajouter")
                highlighted: true
                palette.button: corps.accent
                enabled: corps.modele && corps.modele.peutAjouter(nom.text, destination.text)
                onClicked: {
                    corps.erreur = corps.modele.ajouterHote(nom.text, destination.text, port.text)
                    if (corps.erreur === "") {
                        nom.text = ""
                        destination.text = ""
                        port.text = ""
                    }
                }
            }
        }
        Text {
            objectName: "erreur"
            visible: corps.erreur !== ""
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            text: corps.erreur
            color: PaletteCartes.danger
            font.pointSize: PaletteCartes.pt(10.5)
        }
    }

    Text {
        Layout.fillWidth: true
        wrapMode: Text.Wrap
        text: OutilsCartes.texte("Les hôtes du ~/.ssh/config sont en lecture seule — Harlune ne réécrit pas votre fichier ssh.")
        color: PaletteCartes.textFaint
        font.pointSize: PaletteCartes.pt(10.5)
    }
}
