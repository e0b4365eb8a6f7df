import QtQuick
import Wexmoor.Cartes
import "qrc:/wexmoor/cards"

// The command palette's list: the capped rows, the one Return would run marked, a footer when
// rows were cut, and the keyboard shortcuts while nothing is typed. Hover reaches the store only
// once the pointer has really moved since the list was armed.
Item {
    id: liste
    required property QtObject surface
    property bool ouverte: false
    objectName: "paletteSuggestions"
    implicitWidth: 400
    implicitHeight: Math.min(320, contenu.implicitHeight)

    property point dernierPoint: Qt.point(-1, -1)
    property bool sourisEnScene: false
    readonly property bool mouvementReduit: OutilsCartes.reduit
    function armer() { dernierPoint = Qt.point(-1, -1); sourisEnScene = false }
    onOuverteChanged: if (ouverte) armer()
    Component.onCompleted: armer()

    // The row the keyboard highlights is scrolled into view, where it can be seen and read: Up
    // from the field enters the list at its last row.
    readonly property int surligne: surface.surligne
    onSurligneChanged: if (surligne >= 0) Qt.callLater(montrerRetenue)
    function montrerRetenue() {
        const r = surface.rangees
        for (let i = 0; i < r.length; ++i) {
            if (!r[i].retenue)
                continue
            colonneRangees.forceLayout()
            contenu.forceLayout()
            const item = lignes.itemAt(i)
            if (!item)
                return
            const haut = item.mapToItem(defilement.contentItem, 0, 0).y
            if (haut < defilement.contentY)
                defilement.contentY = Math.max(0, haut - 8)
            else if (haut + item.height > defilement.contentY + defilement.height)
                defilement.contentY = Math.min(Math.max(0, defilement.contentHeight - defilement.height),
                                               haut + item.height - defilement.height + 8)
            return
        }
    }

    Accessible.role: Accessible.List
    Accessible.name: OutilsCartes.texte("Suggestions de consignes")

    Flickable {
        id: defilement
        anchors.fill: parent
        contentWidth: width
        contentHeight: contenu.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        HoverHandler {
            onPointChanged: {
                const p = point.scenePosition
                if (liste.dernierPoint.x >= 0 && Math.abs(p.x - liste.dernierPoint.x) + Math.abs(p.y - liste.dernierPoint.y) > 1)
                    liste.sourisEnScene = true
                liste.dernierPoint = p
            }
        }

        Column {
            id: contenu
            x: 16
            y: 12
            width: defilement.width - 32
            spacing: 14
            bottomPadding: 24

            Column {
                id: colonneRangees
                width: parent.width
                spacing: 1
                Repeater {
                    id: lignes
                    model: liste.surface.rangees
                    delegate: Rectangle {
                        id: rangee
                        required property var modelData
                        required property int index
                        objectName: "rangee." + index
                        width: parent.width
                        height: ligne.implicitHeight + 10
                        radius: 7
                        color: modelData.retenue ? Qt.rgba(PaletteCartes.orchestrator.r, PaletteCartes.orchestrator.g, PaletteCartes.orchestrator.b, 0.2) : "transparent"
                        border.width: 1
                        border.color: modelData.retenue ? Qt.rgba(PaletteCartes.orchestrator.r, PaletteCartes.orchestrator.g, PaletteCartes.orchestrator.b, 0.7) : "transparent"
                        // Rows rise 6 points into place as the list opens, the last ones first
                        // so the row nearest the field leads; reduce motion keeps only the fade.
                        property real apparition: liste.ouverte ? 1 : 0
                        opacity: apparition
                        transform: Translate { y: (1 - rangee.apparition) * (liste.mouvementReduit ? 0 : 6) }
                        Component.onCompleted: apparition = liste.ouverte ? 1 : 0
                        Connections {
                            target: liste
                            function onOuverteChanged() {
                                ouvrir.stop(); fermer.stop(); adoucir.stop()
                                if (liste.mouvementReduit)
                                    adoucir.start()
                                else if (liste.ouverte)
                                    ouvrir.start()
                                else
                                    fermer.start()
                            }
                        }
                        SequentialAnimation {
                            id: ouvrir
                            PauseAnimation { duration: Math.min(liste.surface.rangees.length - 1 - rangee.index, 3) * 8 }
                            NumberAnimation {
                                target: rangee; property: "apparition"; to: 1; duration: 140
                                easing.type: Easing.BezierSpline; easing.bezierCurve: [0.3, 0.9, 0.3, 1.0, 1, 1]
                            }
                        }
                        NumberAnimation {
                            id: fermer
                            target: rangee; property: "apparition"; to: 0; duration: 160; easing.type: Easing.InQuad
                        }
                        NumberAnimation {
                            id: adoucir
                            target: rangee; property: "apparition"; to: liste.ouverte ? 1 : 0; duration: 200; easing.type: Easing.OutQuad
                        }


                        Row {
                            id: ligne
                            x: 8
                            y: 5
                            width: parent.width - 16
                            spacing: 8
                            Column {
                                width: ligne.width - chip.width - retour.width - 16
                                spacing: 2
                                Text {
                                    objectName: "titreRangee"
                                    width: parent.width
                                    text: rangee.modelData.titre
                                    font.pixelSize: 13
                                    font.weight: Font.DemiBold
                                    color: rangee.modelData.actif ? PaletteCartes.textPrimary : PaletteCartes.textFaint
                                    elide: Text.ElideRight
                                }
                                Text {
                                    objectName: "detailRangee"
                                    width: parent.width
                                    text: rangee.modelData.detail
                                    font.pointSize: PaletteCartes.pt(11.5)
                                    color: rangee.modelData.actif ? PaletteCartes.textDim : PaletteCartes.textFaint
                                    wrapMode: Text.WordWrap
                                }
                            }
                            Rectangle {
                                id: chip
                                width: libelleChip.implicitWidth + 12
                                height: libelleChip.implicitHeight + 2
                                radius: height / 2
                                color: Qt.rgba(PaletteCartes.textFaint.r, PaletteCartes.textFaint.g, PaletteCartes.textFaint.b, 0.1)
                                Accessible.ignored: true
                                Text {
                                    id: libelleChip
                                    objectName: "chipRangee"
                                    anchors.centerIn: parent
                                    text: rangee.modelData.chip
                                    font.pixelSize: 10
                                    font.weight: Font.DemiBold
                                    color: rangee.modelData.actif ? PaletteCartes.textMuted : PaletteCartes.textFaint
                                }
                            }
                            Symbole {
                                id: retour
                                nom: "return"
                                taille: 10
                                color: PaletteCartes.orchestrator
                                opacity: rangee.modelData.retenue ? 0.9 : 0
                            }
                        }
                        ZoneBouton {
                            anchors.fill: parent
                            hoverEnabled: true
                            enabled: rangee.modelData.actif
                            Accessible.name: OutilsCartes.textef("Lancer : %@", [rangee.modelData.titre])
                            Accessible.description: OutilsCartes.textef("%@ — %@", [rangee.modelData.chip, rangee.modelData.detail])
                            Accessible.selected: rangee.modelData.retenue || rangee.modelData.survolee
                            onEntered: if (liste.sourisEnScene) liste.surface.survolerRangee(rangee.index, -1)
                            onExited: if (liste.sourisEnScene) liste.surface.survolerRangee(-1, rangee.index)
                            onActionne: liste.surface.lancerRangee(rangee.index)
                        }
                    }
                }
            }

            Text {
                objectName: "autresPalette"
                visible: liste.surface.masquees >= 1
                leftPadding: 8
                text: OutilsCartes.textef("+%lld autres — précisez votre recherche", [liste.surface.masquees])
                font.pixelSize: 10
                font.weight: Font.Medium
                color: PaletteCartes.textFaint
            }

            Column {
                objectName: "raccourcisPalette"
                visible: liste.surface.texteVide
                width: parent.width
                spacing: 6
                Row {
                    spacing: 7
                    Symbole { nom: "keyboard"; taille: 11; width: 16; color: PaletteCartes.orchestrator }
                    Text {
                        text: OutilsCartes.texte("Raccourcis clavier").toUpperCase()
                        font.pixelSize: 12
                        font.bold: true
                        color: PaletteCartes.textDim
                    }
                }
                Repeater {
                    model: liste.surface.texteVide ? liste.surface.raccourcis() : []
                    delegate: Row {
                        required property var modelData
                        spacing: 10
                        Item {
                            width: Math.max(110, cap.width)
                            height: cap.height
                            Rectangle {
                                id: cap
                                width: touche.implicitWidth + 14
                                height: touche.implicitHeight + 4
                                radius: 5
                                color: Qt.rgba(PaletteCartes.cardFill.r, PaletteCartes.cardFill.g, PaletteCartes.cardFill.b, 0.8)
                                border.color: PaletteCartes.stroke
                                Text {
                                    id: touche
                                    objectName: "toucheRaccourci"
                                    anchors.centerIn: parent
                                    text: modelData.touche
                                    font.pixelSize: 11
                                    font.weight: Font.ExtraBold
                                    color: PaletteCartes.textPrimary
                                }
                            }
                        }
                        Text {
                            objectName: "actionRaccourci"
                            text: modelData.action
                            font.pointSize: PaletteCartes.pt(11.5)
                            color: PaletteCartes.textDim
                        }
                    }
                }
            }
        }
    }
}
