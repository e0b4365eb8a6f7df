import QtQuick
import QtQuick.Controls
import Wexmoor.Cartes
import Wexmoor.Fenetres
import "qrc:/wexmoor/cards"

// How the canvas windows are arranged: one live miniature per plan offered, a click applying
// it, and the stage switch. Shown while the window store says so; the veil or Escape closes it.
Item {
    id: overlay
    required property QtObject app
    readonly property alias modele: modele
    objectName: "selecteurPlan"
    visible: opacity > 0
    opacity: modele.ouvert ? 1 : 0
    Behavior on opacity { NumberAnimation { duration: 160; easing.type: Easing.OutQuad } }
    Accessible.role: Accessible.Dialog
    Accessible.name: OutilsCartes.texte("Organiser les fenêtres — grille, colonnes, scène ou aperçu + agents")

    ModeleSelecteurPlan {
        id: modele
        app: overlay.app
        onOuvertChanged: if (ouvert) panneau.forceActiveFocus()
    }

    Rectangle {
        objectName: "voileSelecteur"
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, PaletteCartes.zen ? 0.12 : 0.38)
        MouseArea {
            anchors.fill: parent
            enabled: modele.ouvert
            onClicked: modele.fermer()
        }
    }

    Item {
        id: panneau
        objectName: "panneauSelecteur"
        anchors.centerIn: parent
        width: colonne.implicitWidth + 44
        height: colonne.implicitHeight + 44
        focus: true
        Keys.onEscapePressed: event => {
            modele.fermer()
            event.accepted = true
        }

        Ombre {
            couleur: Qt.rgba(0, 0, 0, PaletteCartes.zen ? 0.12 : 0.5)
            flou: 26
            coins: 16
            decalageY: 8
        }
        Rectangle {
            anchors.fill: parent
            radius: 16
            color: PaletteCartes.cardFill
            border.color: PaletteCartes.stroke
            border.width: 1
        }
        // The panel takes clicks so that they do not reach the veil.
        MouseArea { anchors.fill: parent }

        Column {
            id: colonne
            anchors.centerIn: parent
            spacing: 14

            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: OutilsCartes.texte("Organiser les fenêtres")
                font.pixelSize: 16
                font.bold: true
                color: PaletteCartes.textPrimary
            }

            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 14
                Repeater {
                    model: modele.vignettes
                    Item {
                        id: vignette
                        required property var modelData
                        readonly property bool survolee: modele.survol === modelData.plan
                        readonly property bool allumee: modelData.actuel || survolee
                        objectName: "vignette:" + modelData.plan
                        width: contenuVignette.implicitWidth
                        height: contenuVignette.implicitHeight

                        Column {
                        id: contenuVignette
                        spacing: 8

                        Rectangle {
                            width: 132 + 18
                            height: 84 + 18
                            radius: 10
                            color: Qt.rgba(PaletteCartes.bg.r, PaletteCartes.bg.g, PaletteCartes.bg.b, 0.55)
                            border.width: vignette.modelData.actuel ? 1.5 : 1
                            border.color: vignette.modelData.actuel
                                          ? Qt.rgba(PaletteCartes.orchestrator.r, PaletteCartes.orchestrator.g,
                                                    PaletteCartes.orchestrator.b, 0.9)
                                          : Qt.rgba(PaletteCartes.stroke.r, PaletteCartes.stroke.g,
                                                    PaletteCartes.stroke.b,
                                                    PaletteCartes.stroke.a * (vignette.survolee ? 1 : 0.5))
                            Item {
                                objectName: "miniature"
                                x: 9
                                y: 9
                                width: 132
                                height: 84
                                clip: true
                                Repeater {
                                    // No tiles while nothing shows: a closed selector costs
                                    // nothing per window.
                                    model: overlay.visible && modele.fenetres >= 0
                                           ? modele.dalles(vignette.modelData.plan, 132, 84) : []
                                    Rectangle {
                                        required property var modelData
                                        objectName: "dalle"
                                        x: modelData.x
                                        y: modelData.y
                                        width: Math.max(modelData.width, 2)
                                        height: Math.max(modelData.height, 2)
                                        radius: 3
                                        color: vignette.allumee
                                               ? Qt.rgba(PaletteCartes.orchestrator.r, PaletteCartes.orchestrator.g,
                                                         PaletteCartes.orchestrator.b, 0.55)
                                               : Qt.rgba(PaletteCartes.textDim.r, PaletteCartes.textDim.g,
                                                         PaletteCartes.textDim.b, PaletteCartes.textDim.a * 0.176)
                                        border.width: 1
                                        border.color: Qt.rgba(PaletteCartes.bg.r, PaletteCartes.bg.g,
                                                              PaletteCartes.bg.b, 0.9)
                                    }
                                }
                            }
                        }
                        Text {
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: vignette.modelData.libelle
                            font.pixelSize: 12
                            font.weight: Font.DemiBold
                            color: PaletteCartes.textPrimary
                        }
                        Text {
                            objectName: "legende"
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: vignette.modelData.legende
                            font.pixelSize: 10
                            font.weight: Font.DemiBold
                            color: vignette.modelData.actuel ? PaletteCartes.orchestrator : PaletteCartes.textFaint
                        }
                        }
                        ZoneBouton {
                            id: zoneVignette
                            objectName: "zoneVignette"
                            anchors.fill: parent
                            hoverEnabled: true
                            Accessible.name: vignette.modelData.etiquette
                            Accessible.description: vignette.modelData.detail
                            onEntered: modele.survoler(vignette.modelData.plan, true)
                            onExited: modele.survoler(vignette.modelData.plan, false)
                            onActionne: modele.choisir(vignette.modelData.plan)
                            ToolTip.visible: containsMouse
                            ToolTip.delay: 600
                            ToolTip.text: vignette.modelData.detail
                        }
                    }
                }
            }

            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: OutilsCartes.texte("Au clic, ou à la voix : « en grille », « en colonnes », « sur scène », « aperçu + agents ». Échap garde l'auto.")
                font.pixelSize: 11
                color: PaletteCartes.textFaint
            }

            Rectangle {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 300
                height: 1
                color: PaletteCartes.stroke
                opacity: 0.6
            }

            Rectangle {
                id: stage
                objectName: "boutonStage"
                anchors.horizontalCenter: parent.horizontalCenter
                width: rangeeStage.implicitWidth + 24
                height: rangeeStage.implicitHeight + 16
                radius: 9
                color: Qt.rgba(PaletteCartes.bg.r, PaletteCartes.bg.g, PaletteCartes.bg.b, 0.55)
                border.width: 1
                border.color: modele.stageActif
                              ? Qt.rgba(PaletteCartes.orchestrator.r, PaletteCartes.orchestrator.g,
                                        PaletteCartes.orchestrator.b, 0.9)
                              : Qt.rgba(PaletteCartes.stroke.r, PaletteCartes.stroke.g, PaletteCartes.stroke.b,
                                        PaletteCartes.stroke.a * 0.5)
                Row {
                    id: rangeeStage
                    anchors.centerIn: parent
                    spacing: 9
                    Symbole {
                        objectName: "symboleStage"
                        nom: "rectangle.inset.filled.and.person.filled"
                        taille: 13
                        font.weight: Font.DemiBold
                        color: PaletteCartes.textPrimary
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    Column {
                        spacing: 1
                        Text {
                            text: OutilsCartes.texte("Stage — un nœud plein cadre")
                            font.pixelSize: 12
                            font.weight: Font.DemiBold
                            color: PaletteCartes.textPrimary
                        }
                        Text {
                            objectName: "sousTitreStage"
                            text: OutilsCartes.texte(modele.stageActif ? "actif — Échap pour sortir"
                                                                       : "les autres en rail vivant · le canvas ne bouge pas")
                            font.pixelSize: 10
                            font.weight: Font.DemiBold
                            color: modele.stageActif ? PaletteCartes.orchestrator : PaletteCartes.textFaint
                        }
                    }
                }
                ZoneBouton {
                    anchors.fill: parent
                    Accessible.name: OutilsCartes.texte("Stage — le nœud regardé plein cadre, les autres en rail. Le canvas ne bouge pas.")
                    onActionne: modele.basculerStage()
                }
            }
        }
    }
}
