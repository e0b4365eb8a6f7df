import QtQuick
import QtQuick.Controls
import Wexmoor.Cartes
import "qrc:/wexmoor/cards"

// The provider keys the voice can use: pasted into a masked field, saved on Return, never shown.
Column {
    id: section
    required property QtObject panneau
    spacing: 10

    TitreVoix {
        width: parent.width
        titre: OutilsCartes.texte("Clés de la voix")
        sousTitre: OutilsCartes.texte("Optionnelles — elles débloquent les modes temps réel.")
    }

    Rectangle {
        objectName: "banniereCles"
        visible: section.panneau.banniereCles !== ""
        width: parent.width
        height: ligneBanniere.implicitHeight + 16
        radius: 8
        color: Qt.rgba(PaletteCartes.warn.r, PaletteCartes.warn.g, PaletteCartes.warn.b, 0.10)
        border.color: Qt.rgba(PaletteCartes.warn.r, PaletteCartes.warn.g, PaletteCartes.warn.b, 0.35)
        border.width: 1
        Row {
            id: ligneBanniere
            x: 11
            y: 8
            width: parent.width - 22
            spacing: 8
            Symbole {
                id: symboleBanniere
                objectName: "symboleBanniereCles"
                nom: "key.fill"
                taille: 10
                font.weight: Font.DemiBold
                color: PaletteCartes.warn
            }
            // The text wraps within all the row leaves it.
            Text {
                objectName: "texteBanniereCles"
                width: parent.width - symboleBanniere.width - parent.spacing
                text: section.panneau.banniereCles
                color: PaletteCartes.textBody
                font.pixelSize: 10
                wrapMode: Text.Wrap
            }
        }
    }

    CarteVoix {
        visible: section.panneau.lignesCles.length > 0
        Repeater {
            model: section.panneau.lignesCles
            delegate: Column {
                id: ligne
                required property var modelData
                required property int index
                width: parent ? parent.width : 0
                SeparateurVoix { visible: ligne.index > 0 }
                Item {
                    objectName: "rangeeCle." + ligne.modelData.id
                    width: parent.width
                    height: Math.max(textes.implicitHeight, champ.height) + 20
                    Rectangle {
                        objectName: "pointCle." + ligne.modelData.id
                        x: 12
                        y: 16
                        width: 7; height: 7; radius: 3.5
                        color: ligne.modelData.presente ? PaletteCartes.ok : PaletteCartes.warn
                        Accessible.name: ligne.modelData.presente ? OutilsCartes.texte("clé posée")
                                                                  : OutilsCartes.texte("clé absente")
                    }
                    Column {
                        id: textes
                        objectName: "textesCle." + ligne.modelData.id
                        x: 29
                        y: 10
                        width: parent.width - 29 - 12 - champ.width - 12
                        spacing: 2
                        Text {
                            objectName: "titreCle." + ligne.modelData.id
                            text: ligne.modelData.titre
                            color: PaletteCartes.textPrimary
                            font.pixelSize: 12
                            font.weight: Font.DemiBold
                        }
                        Text {
                            objectName: "roleCle." + ligne.modelData.id
                            width: parent.width
                            text: ligne.modelData.role
                            color: PaletteCartes.textDim
                            font.pixelSize: 10
                            wrapMode: Text.Wrap
                        }
                        Text {
                            objectName: "sourceCle." + ligne.modelData.id
                            text: ligne.modelData.source
                            color: PaletteCartes.textFaint
                            font.pixelSize: 10
                            font.weight: Font.Medium
                        }
                    }
                    TextField {
                        id: champ
                        objectName: "champCle." + ligne.modelData.id
                        AnneauFocus {}
                        anchors.right: parent.right
                        anchors.rightMargin: 12
                        y: 10
                        width: 190
                        leftPadding: 8
                        rightPadding: 8
                        topPadding: 5
                        bottomPadding: 5
                        echoMode: TextInput.Password
                        placeholderText: ligne.modelData.indication
                        placeholderTextColor: PaletteCartes.textFaint
                        color: PaletteCartes.textPrimary
                        font.pointSize: PaletteCartes.pt(10.5)
                        background: Rectangle {
                            objectName: "fondChampCle." + ligne.modelData.id
                            radius: 7
                            color: Qt.rgba(PaletteCartes.bg.r, PaletteCartes.bg.g, PaletteCartes.bg.b, 0.6)
                            border.color: ligne.modelData.reclamee ? PaletteCartes.warn : PaletteCartes.stroke
                            border.width: ligne.modelData.reclamee ? 1.5 : 1
                        }
                        onAccepted: {
                            const saisie = text
                            text = ""
                            section.panneau.poserCle(ligne.modelData.id, saisie)
                        }
                    }
                    Accessible.name: ligne.modelData.titre + " — " + ligne.modelData.role
                }
            }
        }
    }

    Item {
        objectName: "pliCles"
        visible: section.panneau.resumeCles !== ""
        width: parent.width
        height: lignePli.implicitHeight
        // Its three items on one centre line.
        Row {
            id: lignePli
            spacing: 6
            Symbole {
                objectName: "scellePli"
                anchors.verticalCenter: parent.verticalCenter
                nom: "checkmark.seal.fill"
                taille: 10
                font.weight: Font.DemiBold
                color: PaletteCartes.ok
            }
            Text {
                objectName: "textePli"
                anchors.verticalCenter: parent.verticalCenter
                text: section.panneau.resumeCles
                color: PaletteCartes.textDim
                font.pixelSize: 10
            }
            Symbole {
                objectName: "chevronPli"
                anchors.verticalCenter: parent.verticalCenter
                nom: "chevron.right"
                taille: 9
                font.weight: Font.DemiBold
                color: PaletteCartes.textFaint
                rotation: section.panneau.clesDepliees ? 90 : 0
                Behavior on rotation { NumberAnimation { duration: 160; easing.type: Easing.OutQuad } }
            }
        }
        ZoneBouton {
            id: zonePli
            anchors.fill: parent
            hoverEnabled: true
            Accessible.name: section.panneau.resumeCles
            Accessible.description: OutilsCartes.texte("Déplier pour remplacer une clé posée")
            onActionne: section.panneau.basculerPli()
        }
        ToolTip.visible: zonePli.containsMouse
        ToolTip.delay: 600
        ToolTip.text: section.panneau.clesDepliees ? OutilsCartes.texte("Replier les clés posées")
                                                   : OutilsCartes.texte("Montrer les clés posées pour les remplacer")
    }

    NoteEnvVoix { panneau: section.panneau; section: "cles" }
}
