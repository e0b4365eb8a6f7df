import QtQuick
import QtQuick.Controls
import Wexmoor.Cartes
import "qrc:/wexmoor/canvas"
import "qrc:/wexmoor/mainwindow"
import "qrc:/wexmoor/missions"
import Wexmoor.Missions

// The console bar: pushed to the foot of the window, the stack of what waits for the user, then
// the bottom row: the toolbar (and the zen chip) behind the console, both centred on the input
// row. The console's field is also the command palette's search field; its list unfolds upward.
// The state dot, the listening status, the microphone and the scene and aviary buttons join
// with their subsystems.
Item {
    id: barre
    required property QtObject app
    required property QtObject surface
    required property QtObject guide
    property var attentes: []
    objectName: "voiceOverlay"

    // Rail clearance: the row keeps clear of a right-hand rail, except in zen mode.
    readonly property real degagement: app.apparence.zenMode ? 0 : Math.max(0, 1564 - width)

    Column {
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        width: parent.width - 36
        spacing: 12
        PileAttenteLayer {
            anchors.horizontalCenter: parent.horizontalCenter
            width: implicitWidth
            height: implicitHeight
            attentes: barre.attentes
            cartes: ({ "card.approbations": carteApprobations })
        }

        // The bottom row.
        Item {
            id: rangeeBas
            width: parent.width
            height: consoleCol.height + 16

            Row {
                id: outils
                x: 0
                width: parent.width
                anchors.verticalCenter: undefined
                y: consoleCol.y + consoleCol.height - ligne.height / 2 - height / 2
                height: 34
                OutilsBarre {
                    id: outilsBarre
                    app: barre.app
                    surface: barre.surface
                    guide: barre.guide
                    dansLaConsole: barre.surface.outilsDansLaConsole
                }
            }
            Loader {
                anchors.right: parent.right
                y: outils.y
                active: barre.app.apparence.zenMode
                sourceComponent: ZenChip { app: barre.app; surface: barre.surface }
            }

            // The console column: suggestions above the input row, on one pill background.
            Rectangle {
                id: consoleCol
                objectName: "consoleColonne"
                width: Math.min(760, rangeeBas.width - 2 * (outilsBarre.width + 24) - barre.degagement)
                x: (rangeeBas.width - barre.degagement - width) / 2
                height: colonne.height + ligne.height
                radius: ligne.height / 2
                color: Qt.rgba(PaletteCartes.cardFill.r, PaletteCartes.cardFill.g, PaletteCartes.cardFill.b, 0.9)
                border.width: champ.activeFocus ? 1.5 : 1
                border.color: champ.activeFocus
                              ? Qt.rgba(PaletteCartes.orchestrator.r, PaletteCartes.orchestrator.g, PaletteCartes.orchestrator.b, 0.8)
                              : PaletteCartes.stroke
                Behavior on border.color { ColorAnimation { duration: 200; easing.type: Easing.OutQuad } }

                // The suggestions column, unrolling upward out of the input row.
                Item {
                    id: colonne
                    objectName: "colonneSuggestions"
                    width: parent.width
                    readonly property bool montre: barre.surface.montre
                    height: montre ? suggestions.implicitHeight + 1 : 0
                    clip: true
                    enabled: montre
                    Behavior on height {
                        NumberAnimation {
                            duration: colonne.montre ? 340 : 220
                            easing.type: colonne.montre ? Easing.OutCubic : Easing.InQuad
                        }
                    }
                    PaletteSuggestions {
                        id: suggestions
                        anchors.bottom: parent.bottom
                        anchors.bottomMargin: 1
                        width: parent.width
                        height: implicitHeight
                        surface: barre.surface
                        ouverte: colonne.montre
                    }
                    Rectangle {
                        anchors.bottom: parent.bottom
                        x: 12
                        width: parent.width - 24
                        height: 1
                        color: PaletteCartes.stroke
                    }
                }

                // The input row.
                Item {
                    id: ligne
                    anchors.top: colonne.bottom
                    width: parent.width
                    height: 46
                    Row {
                        anchors.fill: parent
                        anchors.leftMargin: 16
                        anchors.rightMargin: 18
                        spacing: 10
                        TextInput {
                            id: champ
                            objectName: "champConsole"
                            width: parent.width - boutonPalette.width - boutonGuide.width - outilsDedans.width - 3 * parent.spacing
                            anchors.verticalCenter: parent.verticalCenter
                            text: barre.surface.texte
                            font.pixelSize: 13
                            color: PaletteCartes.textPrimary
                            selectionColor: PaletteCartes.orchestrator
                            clip: true
                            onTextEdited: barre.surface.editer(text)
                            Keys.onReturnPressed: (e) => { barre.surface.toucheEntree() }
                            Keys.onEnterPressed: (e) => { barre.surface.toucheEntree() }
                            Keys.onDownPressed: (e) => { e.accepted = barre.surface.toucheBas() }
                            Keys.onUpPressed: (e) => { e.accepted = barre.surface.toucheHaut() }
                            Keys.onTabPressed: (e) => { e.accepted = barre.surface.toucheTab() }
                            Keys.onEscapePressed: (e) => { e.accepted = barre.surface.toucheEchap() }
                            Text {
                                objectName: "invitationConsole"
                                anchors.verticalCenter: parent.verticalCenter
                                visible: champ.text.length === 0
                                text: OutilsCartes.texte("Écrivez ou parlez…")
                                font.family: "serif"
                                font.italic: true
                                font.pixelSize: 13
                                color: PaletteCartes.textDim
                            }
                            Connections {
                                target: barre.surface
                                function onDemandeFocusChanged() { champ.forceActiveFocus() }
                            }
                        }
                        Rectangle {
                            id: boutonPalette
                            objectName: "boutonPalette"
                            anchors.verticalCenter: parent.verticalCenter
                            width: libellePalette.implicitWidth + 14
                            height: libellePalette.implicitHeight + 6
                            radius: 6
                            color: "transparent"
                            border.color: PaletteCartes.stroke
                            Text {
                                id: libellePalette
                                anchors.centerIn: parent
                                text: barre.surface.touches("⌘K")
                                font.pixelSize: 11
                                font.weight: Font.Medium
                                color: PaletteCartes.textMuted
                            }
                            MouseArea {
                                id: zonePalette
                                anchors.fill: parent
                                hoverEnabled: true
                                onClicked: barre.surface.basculerDepuisBouton()
                            }
                            ToolTip.visible: zonePalette.containsMouse
                            ToolTip.delay: 600
                            ToolTip.text: barre.surface.touches(OutilsCartes.texte("Ouvrir la palette (⌘K)"))
                            Accessible.role: Accessible.Button
                            Accessible.name: OutilsCartes.texte("Ouvrir la palette de commandes")
                        }
                        BoutonGuide {
                            id: boutonGuide
                            anchors.verticalCenter: parent.verticalCenter
                            surface: barre.surface
                            guide: barre.guide
                            bare: false
                            compact: true
                            entree: "boutonConsole"
                        }
                        Row {
                            id: outilsDedans
                            visible: barre.surface.outilsDansLaConsole
                            width: visible ? implicitWidth : 0
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 10
                            Rectangle { width: 1; height: 18; color: PaletteCartes.stroke; anchors.verticalCenter: parent.verticalCenter }
                            OutilsBarreContenu { surface: barre.surface; guide: barre.guide }
                        }
                    }
                }
            }
        }
    }

    // The waiting cards this bar knows how to draw.
    ModeleApprobations { id: approbations; app: barre.app }
    Component {
        id: carteApprobations
        ApprobationsCard {
            modele: approbations
            taille: Qt.size(380, Math.min(46 * Math.max(1, approbations.nombre) + 96, 420))
        }
    }
}
