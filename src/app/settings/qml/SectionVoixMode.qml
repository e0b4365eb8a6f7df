import QtQuick
import QtQuick.Controls
import Wexmoor.Cartes
import "qrc:/wexmoor/cards"

// Which engine listens, decides and answers: one tile per control mode.
Column {
    id: section
    required property QtObject panneau
    spacing: 10

    readonly property var symboles: ({ "local": "desktopcomputer", "conversationnel": "waveform.circle",
                                       "fusion": "arrow.triangle.merge" })

    Item {
        width: parent.width
        height: Math.max(titre.implicitHeight, badge.height)
        TitreVoix {
            id: titre
            width: parent.width - badge.width - 12
            titre: OutilsCartes.texte("Mode de contrôle")
            sousTitre: OutilsCartes.texte("Ce qui écoute, ce qui décide, ce qui répond.")
        }
        Rectangle {
            id: badge
            objectName: "badgeVoix"
            anchors.right: parent.right
            width: ligneBadge.implicitWidth + 18
            height: ligneBadge.implicitHeight + 8
            radius: height / 2
            color: PaletteCartes.cardFill
            border.color: PaletteCartes.stroke
            border.width: 1
            Row {
                id: ligneBadge
                anchors.centerIn: parent
                spacing: 6
                Rectangle {
                    objectName: "pointBadgeVoix"
                    width: 6; height: 6; radius: 3
                    anchors.verticalCenter: parent.verticalCenter
                    color: section.panneau.ecouteSourde ? PaletteCartes.warn : PaletteCartes.ok
                }
                Text {
                    objectName: "texteBadgeVoix"
                    text: section.panneau.badge
                    color: PaletteCartes.textBody
                    font.pointSize: PaletteCartes.pt(10.5)
                    font.weight: Font.Medium
                }
            }
            Accessible.name: OutilsCartes.texte("Voix active : %@").replace("%@", section.panneau.badge)
        }
    }

    Row {
        id: rangee
        width: parent.width
        spacing: 10
        readonly property real hauteur: {
            let h = 108
            for (let i = 0; i < repeteur.count; ++i)
                h = Math.max(h, repeteur.itemAt(i) ? repeteur.itemAt(i).hauteurNaturelle : 0)
            return h
        }
        Repeater {
            id: repeteur
            // Kept while their texts change: a tile made again would drop the click it was in the middle of.
            model: section.panneau.tuiles.length
            delegate: Item {
                id: tuile
                required property int index
                readonly property var modelData: section.panneau.tuiles[index]
                readonly property real hauteurNaturelle: contenu.implicitHeight + 24
                objectName: "tuileMode." + modelData.mode
                width: (rangee.width - 20) / 3
                height: rangee.hauteur
                Rectangle {
                    objectName: "fondTuile." + tuile.modelData.mode
                    anchors.fill: parent
                    opacity: tuile.modelData.disponible ? 1 : 0.62
                    radius: 12
                    color: tuile.modelData.choisie ? PaletteCartes.cardFillHi : PaletteCartes.cardFill
                    border.color: tuile.modelData.choisie ? PaletteCartes.orchestrator : PaletteCartes.stroke
                    border.width: tuile.modelData.choisie ? 1.5 : 1
                    Column {
                        id: contenu
                        objectName: "contenuTuile." + tuile.modelData.mode
                        x: 12
                        y: 12
                        width: parent.width - 24
                        spacing: 7
                        // The title row, its three items on one centre line, the check mark at
                        // the trailing edge.
                        Item {
                            objectName: "titreTuile." + tuile.modelData.mode
                            width: parent.width
                            height: Math.max(symboleMode.height, titreMode.height, coche.height)
                            Symbole {
                                id: symboleMode
                                objectName: "symboleMode." + tuile.modelData.mode
                                anchors.verticalCenter: parent.verticalCenter
                                nom: section.symboles[tuile.modelData.mode]
                                taille: 11
                                color: tuile.modelData.choisie ? PaletteCartes.orchestrator : PaletteCartes.textDim
                            }
                            Text {
                                id: titreMode
                                objectName: "texteTitreTuile." + tuile.modelData.mode
                                x: symboleMode.width + 6
                                width: parent.width - x - (coche.visible ? coche.width + 6 : 0)
                                anchors.verticalCenter: parent.verticalCenter
                                text: tuile.modelData.titre
                                color: PaletteCartes.textPrimary
                                font.pixelSize: 11
                                font.weight: Font.DemiBold
                            }
                            Symbole {
                                id: coche
                                objectName: "cocheTuile." + tuile.modelData.mode
                                anchors.right: parent.right
                                anchors.verticalCenter: parent.verticalCenter
                                visible: tuile.modelData.choisie
                                nom: "checkmark.circle.fill"
                                taille: 11
                                color: PaletteCartes.orchestrator
                            }
                        }
                        Text {
                            objectName: "sousTitreTuile." + tuile.modelData.mode
                            width: parent.width
                            text: tuile.modelData.sousTitre
                            color: PaletteCartes.textDim
                            font.pixelSize: 10
                            wrapMode: Text.Wrap
                        }
                        // The engine chips, two to a line, under one label naming them all. Counted
                        // rather than listed: the chips are kept while their texts change, so the
                        // tile's height holds when the page scrolls to a section below it.
                        Column {
                            id: moteurs
                            objectName: "pastilles." + tuile.modelData.mode
                            readonly property var noms: tuile.modelData.pastilles
                            spacing: 3
                            Accessible.role: Accessible.StaticText
                            Accessible.name: OutilsCartes.texte("Moteurs : %@").replace("%@", noms.join(", "))
                            Repeater {
                                model: Math.ceil(moteurs.noms.length / 2)
                                delegate: Row {
                                    id: paire
                                    required property int index
                                    spacing: 4
                                    Repeater {
                                        model: Math.min(2, moteurs.noms.length - 2 * paire.index)
                                        delegate: Rectangle {
                                            objectName: "pastilleMoteur"
                                            required property int index
                                            readonly property string modelData: moteurs.noms[2 * paire.index + index] || ""
                                            anchors.verticalCenter: parent.verticalCenter
                                            width: nomMoteur.implicitWidth + 12
                                            height: nomMoteur.implicitHeight + 4
                                            radius: height / 2
                                            color: Qt.rgba(PaletteCartes.bg.r, PaletteCartes.bg.g, PaletteCartes.bg.b, 0.5)
                                            border.color: PaletteCartes.stroke
                                            border.width: 1
                                            Text {
                                                id: nomMoteur
                                                anchors.centerIn: parent
                                                text: parent.modelData
                                                color: PaletteCartes.textMuted
                                                font.pixelSize: 10
                                                font.weight: Font.Medium
                                            }
                                        }
                                    }
                                }
                            }
                        }
                        Text {
                            objectName: "reserveTuile." + tuile.modelData.mode
                            visible: tuile.modelData.reserve !== ""
                            width: parent.width
                            text: tuile.modelData.reserve
                            color: PaletteCartes.warn
                            font.pixelSize: 10
                            font.weight: Font.Medium
                            wrapMode: Text.Wrap
                        }
                    }
                }
                // The claim's outline stays at full strength on a dimmed tile.
                Rectangle {
                    objectName: "reclameTuile." + tuile.modelData.mode
                    anchors.fill: parent
                    radius: 12
                    color: "transparent"
                    border.color: tuile.modelData.reclamee ? PaletteCartes.warn : "transparent"
                    border.width: 1.5
                }
                ZoneBouton {
                    id: zoneTuile
                    anchors.fill: parent
                    hoverEnabled: true
                    rayonAnneau: 12
                    Accessible.name: tuile.modelData.titre
                    Accessible.description: tuile.modelData.aide
                    Accessible.selected: tuile.modelData.choisie
                    onActionne: section.panneau.cliquerTuile(tuile.modelData.mode)
                    ToolTip.visible: containsMouse
                    ToolTip.delay: 600
                    ToolTip.text: tuile.modelData.aide
                }
            }
        }
    }

    // What local listening lacks to hear the language, where it goes and how to get it.
    Text {
        objectName: "avertissementEcoute"
        visible: text !== ""
        width: parent.width
        text: section.panneau.avertissementEcoute
        color: PaletteCartes.warn
        font.pixelSize: 11
        font.weight: Font.Medium
        wrapMode: Text.WrapAtWordBoundaryOrAnywhere
    }
}
