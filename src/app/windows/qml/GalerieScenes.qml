import QtQuick
import QtQuick.Controls
import Wexmoor.Cartes
import "qrc:/wexmoor/cards"
import Wexmoor.Fenetres

// Every scene as a card with a miniature of its windows in their real arrangement, the current
// one marked, one click to enter a scene, and a last card that creates one from a folder.
// Drawn only while the layout store says the gallery is shown.
Item {
    id: galerie
    required property QtObject app
    readonly property alias modele: modele
    objectName: "galerieScenes"
    visible: opacity > 0
    opacity: modele.visible ? 1 : 0
    Behavior on opacity { NumberAnimation { duration: 180; easing.type: Easing.OutQuad } }

    ModeleGalerieScenes {
        id: modele
        app: galerie.app
        onVisibleChanged: if (visible) planche.forceActiveFocus()
    }

    Rectangle {
        anchors.fill: parent
        color: PaletteCartes.bg
        opacity: PaletteCartes.zen ? 0.88 : 0.82
    }
    // The board takes every click, so that none reaches the canvas; a click beside the cards
    // closes nothing.
    MouseArea {
        anchors.fill: parent
        enabled: modele.visible
        hoverEnabled: true
        acceptedButtons: Qt.AllButtons
        onWheel: wheel => wheel.accepted = false
    }

    FocusScope {
        id: planche
        objectName: "plancheGalerie"
        anchors { fill: parent; leftMargin: 44; rightMargin: 44; topMargin: 34; bottomMargin: 20 }
        activeFocusOnTab: false
        Keys.onEscapePressed: event => {
            modele.fermer()
            event.accepted = true
        }
        Accessible.role: Accessible.Grouping
        Accessible.name: OutilsCartes.texte("Toutes les scènes")

        Row {
            id: entete
            width: parent.width
            spacing: 10
            Text {
                id: titre
                text: OutilsCartes.texte("Toutes les scènes")
                font.pixelSize: 16
                font.bold: true
                color: PaletteCartes.textPrimary
            }
            Text {
                id: compteLigne
                objectName: "compteGalerie"
                anchors.baseline: titre.baseline
                text: modele.compte
                font.pixelSize: 11
                color: PaletteCartes.textFaint
            }
            Item {
                width: Math.max(8, entete.width - titre.width - compteLigne.width - fermer.width - 3 * entete.spacing)
                height: 1
            }
            Rectangle {
                id: fermer
                objectName: "fermerGalerie"
                anchors.verticalCenter: titre.verticalCenter
                width: contenuFermer.implicitWidth + 18
                height: contenuFermer.implicitHeight + 8
                radius: height / 2
                color: "transparent"
                border.color: PaletteCartes.stroke
                border.width: 1
                Row {
                    id: contenuFermer
                    anchors.centerIn: parent
                    spacing: 5
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: OutilsCartes.symbole("xmark")
                        font.family: OutilsCartes.familleSymboles
                        font.pixelSize: 9
                        font.weight: Font.DemiBold
                        color: PaletteCartes.textFaint
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: OutilsCartes.texte("Échap referme")
                        font.pixelSize: 10
                        font.weight: Font.DemiBold
                        color: PaletteCartes.textFaint
                    }
                }
                ZoneBouton {
                    anchors.fill: parent
                    Accessible.name: OutilsCartes.texte("Fermer la galerie")
                    onActionne: modele.fermer()
                }
            }
        }

        Flickable {
            id: defile
            anchors { top: entete.bottom; topMargin: 20; left: parent.left; right: parent.right; bottom: parent.bottom }
            contentHeight: grille.height + 24
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}

            // As many columns as fit, each 248 to 320 wide, 22 apart; at most 1320 wide, centred.
            readonly property real largeurBloc: Math.min(width, 1320)
            readonly property int colonnes: Math.max(1, Math.floor((largeurBloc + 22) / (248 + 22)))
            readonly property real largeurCarte: Math.min(320, (largeurBloc - 22 * (colonnes - 1)) / colonnes)

            Grid {
                id: grille
                x: (defile.width - defile.largeurBloc) / 2
                columns: defile.colonnes
                columnSpacing: 22
                rowSpacing: 24

                Repeater {
                    model: modele.cartes
                    delegate: Item {
                        id: carte
                        required property var modelData
                        readonly property bool courante: modelData.courante
                        objectName: "carteScene_" + modelData.id
                        width: defile.largeurCarte
                        height: pile.implicitHeight

                        Column {
                            id: pile
                            width: parent.width
                            spacing: 9
                            Item {
                                id: miniature
                                objectName: "miniature"
                                width: parent.width
                                height: 156
                                Rectangle {
                                    anchors.fill: parent
                                    radius: 11
                                    color: Qt.rgba(PaletteCartes.bg.r, PaletteCartes.bg.g, PaletteCartes.bg.b, 0.55)
                                    border.width: carte.courante ? 1.6 : 1
                                    border.color: carte.courante ? PaletteCartes.orchestrator
                                                  : modele.survolee === carte.modelData.id
                                                    ? Qt.rgba(PaletteCartes.stroke.r, PaletteCartes.stroke.g, PaletteCartes.stroke.b, 0.9 * PaletteCartes.stroke.a)
                                                    : PaletteCartes.stroke
                                }
                                Repeater {
                                    id: cadres
                                    model: modele.visible ? modele.cadres(carte.modelData.id, miniature.width, miniature.height) : []
                                    delegate: Rectangle {
                                        required property var modelData
                                        x: modelData.x
                                        y: modelData.y
                                        width: modelData.width
                                        height: modelData.height
                                        radius: 2.5
                                        color: PaletteCartes.orchestrator
                                        opacity: carte.courante ? 0.45 : 0.26
                                    }
                                }
                                Text {
                                    anchors.centerIn: parent
                                    visible: cadres.count === 0
                                    text: OutilsCartes.texte("vide")
                                    font.pixelSize: 10
                                    font.weight: Font.DemiBold
                                    color: PaletteCartes.textFaint
                                }
                                Rectangle {
                                    objectName: "badgeIci"
                                    visible: carte.courante
                                    x: 7
                                    y: 7
                                    width: ici.implicitWidth + 12
                                    height: ici.implicitHeight + 4
                                    radius: height / 2
                                    color: Qt.rgba(PaletteCartes.bg.r, PaletteCartes.bg.g, PaletteCartes.bg.b, 0.85)
                                    border.width: 1
                                    border.color: Qt.rgba(PaletteCartes.orchestrator.r, PaletteCartes.orchestrator.g,
                                                          PaletteCartes.orchestrator.b, 0.6)
                                    Text {
                                        id: ici
                                        anchors.centerIn: parent
                                        text: OutilsCartes.texte("ICI")
                                        font.pixelSize: 9
                                        font.weight: Font.DemiBold
                                        color: PaletteCartes.orchestrator
                                    }
                                }
                            }
                            Column {
                                width: parent.width
                                spacing: 2
                                Row {
                                    spacing: 5
                                    Text {
                                        anchors.verticalCenter: parent.verticalCenter
                                        visible: carte.modelData.distant
                                        text: OutilsCartes.symbole("network")
                                        font.family: OutilsCartes.familleSymboles
                                        font.pixelSize: 9
                                        font.weight: Font.DemiBold
                                        color: PaletteCartes.orchestrator
                                    }
                                    Text {
                                        objectName: "titreCarte"
                                        anchors.verticalCenter: parent.verticalCenter
                                        width: Math.min(implicitWidth, carte.width - 16)
                                        elide: Text.ElideRight
                                        text: carte.modelData.titre
                                        font.pixelSize: 13
                                        font.weight: Font.DemiBold
                                        color: carte.courante ? PaletteCartes.orchestrator : PaletteCartes.textPrimary
                                    }
                                }
                                Item {
                                    width: parent.width
                                    height: sousTitre.implicitHeight
                                    Text {
                                        id: sousTitre
                                        width: parent.width - age.implicitWidth - 6
                                        elide: Text.ElideLeft
                                        text: carte.modelData.sousTitre
                                        font.pixelSize: 10
                                        font.weight: Font.DemiBold
                                        color: PaletteCartes.textFaint
                                    }
                                    Text {
                                        id: age
                                        anchors.right: parent.right
                                        text: carte.modelData.age
                                        font.pixelSize: 10
                                        font.weight: Font.DemiBold
                                        color: PaletteCartes.textFaint
                                    }
                                }
                            }
                        }
                        ZoneBouton {
                            anchors.fill: parent
                            hoverEnabled: true
                            Accessible.name: carte.modelData.etiquette
                            Accessible.description: carte.modelData.sousTitre
                            onEntered: modele.survoler(carte.modelData.id, true)
                            onExited: modele.survoler(carte.modelData.id, false)
                            onActionne: modele.entrer(carte.modelData.id)
                        }
                    }
                }

                // The last card: a new scene from a folder.
                Item {
                    objectName: "carteNouvelleScene"
                    width: defile.largeurCarte
                    height: pileNouvelle.implicitHeight
                    Column {
                        id: pileNouvelle
                        width: parent.width
                        spacing: 9
                        Item {
                            width: parent.width
                            height: 156
                            Canvas {
                                id: tirets
                                objectName: "tiretsNouvelleScene"
                                anchors.fill: parent
                                // Painted once: drawn again in the new colours at a theme change.
                                readonly property color couleur: PaletteCartes.stroke
                                property color peinte: "transparent"
                                onCouleurChanged: requestPaint()
                                onPaint: {
                                    const c = getContext("2d")
                                    c.reset()
                                    peinte = couleur
                                    c.strokeStyle = couleur
                                    c.lineWidth = 1
                                    c.setLineDash([5, 4])
                                    c.roundedRect(0.5, 0.5, width - 1, height - 1, 11, 11)
                                    c.stroke()
                                }
                                onWidthChanged: requestPaint()
                            }
                            Column {
                                anchors.centerIn: parent
                                spacing: 7
                                Text {
                                    anchors.horizontalCenter: parent.horizontalCenter
                                    text: OutilsCartes.symbole("folder.badge.plus")
                                    font.family: OutilsCartes.familleSymboles
                                    font.pixelSize: 14
                                    font.weight: Font.DemiBold
                                    color: PaletteCartes.textDim
                                }
                                Text {
                                    anchors.horizontalCenter: parent.horizontalCenter
                                    text: OutilsCartes.texte("Nouvelle scène")
                                    font.pixelSize: 12
                                    font.weight: Font.Medium
                                    color: PaletteCartes.textDim
                                }
                            }
                        }
                        Text {
                            text: OutilsCartes.texte("choisir un dossier")
                            font.pixelSize: 10
                            font.weight: Font.DemiBold
                            color: PaletteCartes.textFaint
                        }
                    }
                    ZoneBouton {
                        anchors.fill: parent
                        Accessible.name: OutilsCartes.texte("Nouvelle scène — choisir un dossier")
                        onActionne: modele.nouvelleScene()
                    }
                }
            }
        }
    }
}
