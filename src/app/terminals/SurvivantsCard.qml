import QtQuick
import QtQuick.Controls
import Wexmoor.Cartes
import "qrc:/wexmoor/cards"

// "Sessions retrouvées": the tmux sessions of a previous run still alive here, each to
// reattach or to end (after a confirmation), or all put off until the next launch.
Rectangle {
    id: carte
    objectName: "carteSurvivants"
    required property QtObject store
    // The theme's colours: the card stands on the canvas's card chrome, light in a light theme.
    readonly property color accent: PaletteCartes.orchestrator
    readonly property color encre: PaletteCartes.textPrimary
    readonly property color pale: PaletteCartes.textFaint
    readonly property color trait: PaletteCartes.stroke
    readonly property color danger: PaletteCartes.danger

    width: 380
    height: Math.min(420, entete.height + 1 + liste.contentHeight + 16 + pied.height)
    radius: 14
    color: PaletteCartes.cardFill
    border.color: trait
    border.width: 1
    clip: true

    Column {
        anchors.fill: parent
        spacing: 0

        Item {
            id: entete
            width: parent.width
            height: 40
            HeaderBand { objectName: "bandeSurvivants"; anchors.fill: parent; accent: carte.accent; intensite: 0.1 }
            Row {
                anchors.left: parent.left
                anchors.leftMargin: 14
                anchors.verticalCenter: parent.verticalCenter
                spacing: 9
                Text { text: "⟳"; color: carte.accent; font.pixelSize: 12; font.bold: true; anchors.verticalCenter: parent.verticalCenter }
                Text {
                    objectName: "titre"
                    text: carte.store.textes.titre
                    color: carte.encre
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                    anchors.verticalCenter: parent.verticalCenter
                }
                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: compte.implicitWidth + 12
                    height: compte.implicitHeight + 4
                    radius: height / 2
                    color: Qt.rgba(carte.accent.r, carte.accent.g, carte.accent.b, 0.15)
                    Text { id: compte; objectName: "nombre"; anchors.centerIn: parent; text: carte.store.nombre; color: carte.accent; font.pixelSize: 10; font.weight: Font.DemiBold }
                }
            }
            Text {
                objectName: "plusTard"
                anchors.right: parent.right
                anchors.rightMargin: 14
                anchors.verticalCenter: parent.verticalCenter
                text: carte.store.textes.plusTard
                color: carte.pale
                font.pixelSize: 10
                font.weight: Font.Medium
                ToolTip.visible: zonePlusTard.containsMouse
                ToolTip.text: carte.store.textes.plusTardAide
                ZoneBouton {
                    id: zonePlusTard
                    anchors.fill: parent
                    hoverEnabled: true
                    Accessible.name: parent.text
                    onActionne: carte.store.plusTard()
                }
            }
        }
        Rectangle { width: parent.width; height: 1; color: carte.trait }

        ListView {
            id: liste
            width: parent.width
            height: carte.height - entete.height - 1 - pied.height
            topMargin: 8
            bottomMargin: 8
            leftMargin: 12
            rightMargin: 12
            spacing: 6
            clip: true
            interactive: contentHeight > height
            model: carte.store.lignes
            delegate: Item {
                id: ligne
                required property var modelData
                objectName: "ligne." + modelData.nom
                width: liste.width - 24
                height: 34
                readonly property bool aConfirmer: carte.store.aConfirmer === modelData.nom

                Item {
                    id: signe
                    width: 16
                    height: 16
                    anchors.verticalCenter: parent.verticalCenter
                    MarqueCLI { anchors.centerIn: parent; width: 13; height: 13; cote: 13; cli: ligne.modelData.marque; monochrome: PaletteCartes.textDim; visible: ligne.modelData.marque !== "" }
                    Text { anchors.centerIn: parent; text: "›_"; color: PaletteCartes.textDim; font.pixelSize: 11; font.family: "monospace"; visible: ligne.modelData.marque === "" }
                }
                // Up to the buttons: a long name is cut with an ellipsis, never drawn under them.
                Column {
                    anchors.left: signe.right
                    anchors.leftMargin: 8
                    anchors.right: boutons.left
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 1
                    Text { objectName: "titreLigne"; width: parent.width; elide: Text.ElideRight; text: ligne.modelData.titre; color: carte.encre; font.pixelSize: 10 }
                    Text { objectName: "nomLigne"; width: parent.width; elide: Text.ElideMiddle; text: ligne.modelData.nom; color: carte.pale; font.pixelSize: 10; font.weight: Font.Medium }
                    // Its tool ended while nobody looked: said, so it never passes for a live agent.
                    Text { objectName: "finLigne"; width: parent.width; elide: Text.ElideRight; visible: ligne.modelData.fin !== ""; text: ligne.modelData.fin; color: carte.danger; font.pixelSize: 10; font.weight: Font.Medium }
                }
                Row {
                    id: boutons
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 8
                    Rectangle {
                        objectName: "terminerVraiment." + ligne.modelData.nom
                        visible: ligne.aConfirmer
                        width: texteFin.implicitWidth + 14
                        height: texteFin.implicitHeight + 6
                        radius: height / 2
                        color: Qt.rgba(carte.danger.r, carte.danger.g, carte.danger.b, 0.15)
                        Text { id: texteFin; anchors.centerIn: parent; text: carte.store.textes.terminerVraiment; color: carte.danger; font.pixelSize: 10; font.weight: Font.Medium }
                        ZoneBouton {
                            anchors.fill: parent
                            rayonAnneau: height / 2
                            Accessible.name: ligne.modelData.etiquetteTerminerVraiment
                            onActionne: carte.store.confirmerFin(ligne.modelData.nom)
                        }
                    }
                    Rectangle {
                        objectName: "rebrancher." + ligne.modelData.nom
                        visible: !ligne.aConfirmer
                        enabled: ligne.modelData.connu
                        opacity: enabled ? 1 : 0.4
                        width: texteRebrancher.implicitWidth + 14
                        height: texteRebrancher.implicitHeight + 6
                        radius: height / 2
                        color: Qt.rgba(carte.accent.r, carte.accent.g, carte.accent.b, 0.18)
                        ToolTip.visible: zoneRebrancher.containsMouse
                        ToolTip.text: carte.store.textes.rebrancherAide
                        Text { id: texteRebrancher; anchors.centerIn: parent; text: carte.store.textes.rebrancher; color: carte.encre; font.pixelSize: 10; font.weight: Font.Medium }
                        ZoneBouton {
                            id: zoneRebrancher
                            anchors.fill: parent
                            hoverEnabled: true
                            rayonAnneau: height / 2
                            Accessible.name: ligne.modelData.etiquetteRebrancher
                            onActionne: carte.store.rebrancher(ligne.modelData.nom)
                        }
                    }
                    Text {
                        objectName: "terminer." + ligne.modelData.nom
                        visible: !ligne.aConfirmer
                        anchors.verticalCenter: parent.verticalCenter
                        text: "✕"
                        color: carte.pale
                        font.pixelSize: 9
                        font.bold: true
                        ToolTip.visible: zoneTerminer.containsMouse
                        ToolTip.text: carte.store.textes.terminerAide
                        ZoneBouton {
                            id: zoneTerminer
                            anchors.fill: parent
                            anchors.margins: -4
                            hoverEnabled: true
                            Accessible.name: ligne.modelData.etiquetteTerminer
                            onActionne: carte.store.demanderFin(ligne.modelData.nom)
                        }
                    }
                }
            }
        }

        Rectangle {
            id: pied
            width: parent.width
            height: colonnePied.implicitHeight + 14
            color: Qt.rgba(carte.trait.r, carte.trait.g, carte.trait.b, 0.25)
            Column {
                id: colonnePied
                anchors.left: parent.left
                anchors.leftMargin: 14
                anchors.right: parent.right
                anchors.rightMargin: 14
                anchors.verticalCenter: parent.verticalCenter
                spacing: 3
                // The sessions past those a listing offers, said as a count.
                Text {
                    objectName: "autres"
                    width: parent.width
                    visible: text !== ""
                    text: carte.store.autres
                    color: carte.encre
                    font.pixelSize: 10
                    font.weight: Font.Medium
                    wrapMode: Text.Wrap
                }
                Text {
                    id: textePied
                    objectName: "pied"
                    width: parent.width
                    text: carte.store.textes.pied
                    color: carte.pale
                    font.pixelSize: 10
                    font.weight: Font.Medium
                    wrapMode: Text.Wrap
                }
            }
        }
    }
}
