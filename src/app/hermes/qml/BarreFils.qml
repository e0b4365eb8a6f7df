import QtQuick
import QtQuick.Controls
import QtQuick.Window
import Wexmoor.Cartes
import "qrc:/wexmoor/cards"

// The host's threads beside the conversation: a new one, resume one, delete one on the host
// once the user confirmed.
Rectangle {
    id: barre
    property var lignes: []
    property bool enCours: false
    property color accent: PaletteCartes.orchestrator
    signal neuf()
    signal choisir(string id)
    signal supprimer(string id)

    // Where the deletion's confirmation stands, centred: the conversation beside the bar.
    property Item cadreDialogue: parent
    // The current row's name, while its new title eases in.
    property real opaciteTitre: 1
    property string survol: ""
    property var aSupprimer: null
    // The row that holds the keyboard: the rows are made again when the list changes (a thread
    // resumed), and the keyboard stays on that row rather than falling back to the card.
    property string auClavier: ""
    function clavierRetombe() {
        for (let p = barre; p; p = p.parent)
            if (p === barre.Window.activeFocusItem)
                return true
        return !barre.Window.activeFocusItem
    }

    objectName: "barreFils"
    width: 176
    color: Qt.rgba(PaletteCartes.bg.r, PaletteCartes.bg.g, PaletteCartes.bg.b, 0.35)

    Column {
        anchors.fill: parent
        spacing: 0
        Item {
            width: parent.width
            height: 36
            Text {
                anchors.left: parent.left
                anchors.leftMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                objectName: "titreBarreFils"
                text: OutilsCartes.texte("Fils").toUpperCase()
                color: PaletteCartes.textMuted
                font.pointSize: PaletteCartes.pt(10); font.weight: Font.Medium
            }
            Row {
                anchors.right: parent.right
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                spacing: 6
                BusyIndicator {
                    visible: barre.enCours
                    running: visible
                    width: 12; height: 12
                    anchors.verticalCenter: parent.verticalCenter
                }
                Item {
                    objectName: "nouveauFil"
                    width: 18; height: 18
                    Symbole { anchors.centerIn: parent; nom: "plus"; taille: 11; font.bold: true; color: barre.accent }
                    HoverHandler { id: survolNeuf; cursorShape: Qt.PointingHandCursor }
                    ZoneBouton {
                        anchors.fill: parent
                        rayonAnneau: 9
                        Accessible.name: OutilsCartes.texte("Nouvelle conversation")
                        onActionne: barre.neuf()
                    }
                    ToolTip.visible: survolNeuf.hovered
                    ToolTip.text: OutilsCartes.texte("Ouvrir une conversation neuve. Ridaru la nommera après le premier échange.")
                    ToolTip.delay: 600
                }
            }
        }
        Flickable {
            width: parent.width
            height: parent.height - 36
            contentHeight: pile.implicitHeight + 12
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            Column {
                id: pile
                x: 6; y: 6
                width: parent.width - 12
                spacing: 2
                Text {
                    visible: barre.lignes.length === 0
                    leftPadding: 10; rightPadding: 10; topPadding: 6
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: barre.enCours ? OutilsCartes.texte("Je demande la liste…")
                                        : OutilsCartes.texte("Aucun fil sur cette machine")
                    color: PaletteCartes.textFaint
                    font.pointSize: PaletteCartes.pt(10); font.weight: Font.Medium
                }
                Repeater {
                    model: barre.lignes
                    delegate: Rectangle {
                        id: ligne
                        required property var modelData
                        readonly property bool survolee: barre.survol === modelData.id
                        objectName: "ligneFil." + modelData.id
                        width: pile.width
                        height: textes.implicitHeight + 12
                        radius: 7
                        color: modelData.courant ? Qt.rgba(barre.accent.r, barre.accent.g, barre.accent.b, 0.16)
                             : survolee ? PaletteCartes.cardFillHi : "transparent"
                        Column {
                            id: textes
                            x: 8; y: 6
                            width: ligne.width - 16 - (croix.visible ? 20 : 0)
                            spacing: 1
                            Text {
                                objectName: "nomLigneFil"
                                width: parent.width
                                text: ligne.modelData.nom
                                opacity: ligne.modelData.courant ? barre.opaciteTitre : 1
                                color: ligne.modelData.courant ? PaletteCartes.textPrimary : PaletteCartes.textDim
                                font.pointSize: PaletteCartes.pt(12)
                                font.weight: ligne.modelData.courant ? Font.Medium : Font.Normal
                                elide: Text.ElideRight
                                maximumLineCount: 1
                            }
                            Text {
                                visible: ligne.modelData.quand !== ""
                                width: parent.width
                                text: ligne.modelData.quand
                                color: PaletteCartes.textFaint
                                font.pointSize: PaletteCartes.pt(10); font.weight: Font.Medium
                                elide: Text.ElideRight
                                maximumLineCount: 1
                            }
                        }
                        HoverHandler {
                            onHoveredChanged: {
                                if (hovered)
                                    barre.survol = ligne.modelData.id
                                else if (barre.survol === ligne.modelData.id)
                                    barre.survol = ""
                            }
                        }
                        // The current thread is read like the others, and pressing it does nothing.
                        ZoneBouton {
                            id: zoneLigne
                            anchors.fill: parent
                            rayonAnneau: 7
                            Accessible.name: ligne.modelData.accessible
                            Accessible.description: ligne.modelData.courant ? "" : OutilsCartes.texte("Reprendre cette conversation.")
                            onActionne: if (!ligne.modelData.courant) barre.choisir(ligne.modelData.id)
                            onActiveFocusChanged: {
                                if (activeFocus)
                                    barre.auClavier = ligne.modelData.id
                                else if (barre.auClavier === ligne.modelData.id && !barre.clavierRetombe())
                                    barre.auClavier = ""
                            }
                            function reprendre() {
                                if (barre.auClavier === ligne.modelData.id && barre.clavierRetombe())
                                    forceActiveFocus()
                            }
                            // Once the rows it replaces are gone.
                            Component.onCompleted: Qt.callLater(reprendre)
                        }
                        // Shown under the pointer, and to the keyboard while the row or it holds the focus.
                        Item {
                            id: croix
                            objectName: "supprimerFil"
                            visible: (ligne.survolee || zoneLigne.activeFocus || zoneCroix.activeFocus) && !ligne.modelData.neuf
                            anchors.right: parent.right
                            anchors.rightMargin: 6
                            anchors.top: parent.top
                            anchors.topMargin: 6
                            width: 16; height: 16
                            Symbole { anchors.centerIn: parent; nom: "xmark"; taille: 9; font.bold: true; color: PaletteCartes.textMuted }
                            HoverHandler { id: survolCroix }
                            ZoneBouton {
                                id: zoneCroix
                                anchors.fill: parent
                                rayonAnneau: 8
                                Accessible.name: ligne.modelData.supprimer
                                onActionne: barre.aSupprimer = ligne.modelData
                            }
                            ToolTip.visible: survolCroix.hovered
                            ToolTip.text: OutilsCartes.texte("Supprimer cette conversation chez Ridaru.")
                            ToolTip.delay: 600
                        }
                    }
                }
            }
        }
    }

    // The deletion is for good on the host: it is confirmed first.
    Popup {
        id: confirmation
        objectName: "confirmationSuppression"
        parent: barre.cadreDialogue
        visible: barre.aSupprimer !== null
        modal: true
        // Opened from the keyboard, the keyboard goes with it to its two buttons.
        focus: true
        anchors.centerIn: parent
        width: Math.min(320, parent ? parent.width - 24 : 320)
        padding: 14
        onClosed: barre.aSupprimer = null
        background: Rectangle {
            radius: 10
            color: PaletteCartes.cardFill
            border.color: PaletteCartes.stroke
        }
        contentItem: Column {
            spacing: 10
            Text {
                width: parent.width
                text: barre.aSupprimer ? barre.aSupprimer.confirmation : ""
                color: PaletteCartes.textPrimary
                font.pixelSize: 15; font.weight: Font.DemiBold
                wrapMode: Text.Wrap
            }
            Text {
                width: parent.width
                text: OutilsCartes.texte("La conversation est effacée sur la machine, pas seulement à l'écran. C'est définitif.")
                color: PaletteCartes.textMuted
                font.pixelSize: 13
                wrapMode: Text.Wrap
            }
            Row {
                anchors.right: parent.right
                spacing: 8
                BoutonPoussoir {
                    objectName: "annulerSuppression"
                    text: OutilsCartes.texte("Annuler")
                    onClicked: barre.aSupprimer = null
                }
                BoutonPoussoir {
                    objectName: "confirmerSuppression"
                    text: OutilsCartes.texte("Supprimer chez Ridaru")
                    palette.buttonText: PaletteCartes.danger
                    onClicked: {
                        const id = barre.aSupprimer ? barre.aSupprimer.id : ""
                        barre.aSupprimer = null
                        if (id !== "")
                            barre.supprimer(id)
                    }
                }
            }
        }
    }
}
