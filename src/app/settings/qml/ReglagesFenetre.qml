import QtQuick
import QtQuick.Controls
import QtQuick.Window
import Wexmoor.Cartes
import "qrc:/wexmoor/cards"

// The settings window: the sidebar of sections on the left, the page of the chosen section on
// the right. Closing only hides it; Escape closes it while it is the active window.
Window {
    id: fenetre
    objectName: "fenetreReglages"
    required property QtObject navigation
    title: navigation.titreFenetre
    width: 860
    height: 620
    minimumWidth: 720
    minimumHeight: 480
    color: PaletteCartes.bg

    readonly property var fichiersPages: ({
        "voix": "PageVoix.qml", "ssh": "PageSsh.qml", "ravinel": "PageRavinel.qml",
        "agents": "PageAgents.qml", "apparence": "PageApparence.qml", "son": "PageSon.qml",
        "raccourcis": "PageRaccourcis.qml", "resumes": "PageResumes.qml", "veilleuse": "PageVeilleuse.qml",
        "majs": "PageMajs.qml", "langue": "PageLangue.qml"
    })

    // A control of the page that the keyboard (or a screen reader) brings the focus to is
    // scrolled into view, through every view that clips it: the reader leaves out what a page
    // clips, and the user sees where the focus went. A click focuses what is already seen, and
    // the window coming back to the front leaves the page where the user left it.
    onActiveFocusItemChanged: Qt.callLater(fenetre.montrerLeFocus)
    function montrerLeFocus() {
        const item = fenetre.activeFocusItem
        if (!item || item.focusReason === Qt.MouseFocusReason || item.focusReason === Qt.ActiveWindowFocusReason)
            return
        let dansLaPage = false
        for (let p = item.parent; p && !dansLaPage; p = p.parent)
            dansLaPage = p === colonnePage
        if (!dansLaPage)
            return
        // A control inside a setting's row brings the whole row, its texts with it, when the row
        // fits.
        let rangee = null
        for (let p = item.parent; p && p !== colonnePage && !rangee; p = p.parent)
            if (p.montrerAvecLeFocus === true)
                rangee = p
        for (let p = item.parent; p; p = p.parent) {
            if (!(p instanceof Flickable))
                continue
            const cible = rangee && rangee.height + 16 <= p.height ? rangee : item
            const coin = cible.mapToItem(p.contentItem, 0, 0)
            if (coin.y < p.contentY)
                p.contentY = Math.max(0, coin.y - 8)
            else if (coin.y + cible.height > p.contentY + p.height)
                p.contentY = Math.max(0, Math.min(p.contentHeight - p.height,
                                                  coin.y + cible.height - p.height + 8))
            if (p.contentWidth > p.width) {
                const x = item.mapToItem(p.contentItem, 0, 0).x
                if (x < p.contentX)
                    p.contentX = Math.max(0, x - 8)
                else if (x + item.width > p.contentX + p.width)
                    p.contentX = Math.max(0, Math.min(p.contentWidth - p.width,
                                                      x + item.width - p.width + 8))
            }
            if (p === page.contentItem)
                return
        }
    }

    EscToClose {
        anchors.fill: parent
        onEsc: function () { fenetre.close() }

        Row {
            anchors.fill: parent

            Rectangle {
                id: barreLaterale
                objectName: "barreLaterale"
                width: 186
                height: parent.height
                color: Qt.rgba(PaletteCartes.cardFill.r, PaletteCartes.cardFill.g, PaletteCartes.cardFill.b,
                               PaletteCartes.cardFill.a * 0.4)

                Text {
                    id: entete
                    x: 14
                    y: 14
                    text: fenetre.navigation.titreFenetre
                    font: PaletteCartes.cardTitle(15, PaletteCartes.zenT)
                    color: PaletteCartes.textPrimary
                }
                ScrollView {
                    anchors.top: entete.bottom
                    anchors.topMargin: 10
                    anchors.bottom: parent.bottom
                    width: parent.width
                    clip: true
                    Column {
                        width: barreLaterale.width
                        spacing: 2
                        bottomPadding: 12
                        Repeater {
                            model: fenetre.navigation.lignes
                            delegate: Loader {
                                required property var modelData
                                width: barreLaterale.width
                                sourceComponent: modelData.genre === "section" ? ligneSection : ligneSous
                            }
                        }
                    }
                }
            }
            Rectangle { width: 1; height: parent.height; color: PaletteCartes.stroke }

            ScrollView {
                id: page
                objectName: "pageReglages." + fenetre.navigation.section
                width: parent.width - barreLaterale.width - 1
                height: parent.height
                clip: true
                // The column's margins scroll with it, so the page's last row comes fully into view.
                contentHeight: colonnePage.implicitHeight + 48
                Column {
                    id: colonnePage
                    x: 24
                    y: 24
                    width: page.width - 48
                    spacing: 16
                    // The voice page opens on its own first section, with no heading above it.
                    Column {
                        objectName: "entetePage"
                        visible: fenetre.navigation.section !== "voix"
                        spacing: 3
                        width: parent.width
                        Text {
                            objectName: "titrePage"
                            text: fenetre.navigation.titre
                            font: PaletteCartes.cardTitle(20, PaletteCartes.zenT)
                            color: PaletteCartes.textPrimary
                        }
                        Text {
                            width: parent.width
                            text: fenetre.navigation.sousTitre
                            font.pixelSize: 10
                            color: PaletteCartes.textDim
                            wrapMode: Text.Wrap
                        }
                    }
                    // Each section's page lives in its own file, so pages grow apart.
                    Loader {
                        id: contenuPage
                        objectName: "contenuPage"
                        width: parent.width
                        source: fenetre.fichiersPages[fenetre.navigation.section] || ""
                        onLoaded: item.navigation = fenetre.navigation
                        Connections {
                            target: fenetre.navigation
                            function onLangueChangee() { contenuPage.active = false; contenuPage.active = true }
                        }
                    }
                }
            }
        }
    }

    Component {
        id: ligneSection
        Item {
            readonly property var ligne: parent ? parent.modelData : ({})
            height: 34
            Row {
                x: 8
                y: 2
                Item {
                    width: 24
                    height: 30
                    Symbole {
                        anchors.centerIn: parent
                        nom: ligne.chevron || ""
                        taille: 9
                        font.weight: Font.DemiBold
                        color: PaletteCartes.textFaint
                    }
                    ZoneBouton {
                        id: zoneChevron
                        anchors.fill: parent
                        hoverEnabled: true
                        Accessible.name: (ligne.bulleChevron || "") + " " + (ligne.titre || "")
                        onActionne: fenetre.navigation.basculerGroupeRaw(ligne.id)
                    }
                    ToolTip.visible: zoneChevron.containsMouse
                    ToolTip.delay: 600
                    ToolTip.text: ligne.bulleChevron || ""
                }
                Rectangle {
                    objectName: "ligneSection." + ligne.id
                    width: barreLaterale.width - 16 - 24
                    height: 30
                    radius: 8
                    color: ligne.choisie ? PaletteCartes.cardFillHi : "transparent"
                    Row {
                        x: 10
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 9
                        Symbole {
                            width: 18
                            nom: ligne.glyphe || ""
                            taille: 11
                            font.weight: Font.Medium
                            color: ligne.choisie ? PaletteCartes.orchestrator : PaletteCartes.textDim
                        }
                        Text {
                            text: ligne.titre || ""
                            font.pixelSize: 12
                            font.weight: Font.DemiBold
                            color: ligne.choisie ? PaletteCartes.textPrimary : PaletteCartes.textDim
                        }
                    }
                    ZoneBouton {
                        id: zoneSection
                        anchors.fill: parent
                        hoverEnabled: true
                        rayonAnneau: 8
                        Accessible.name: ligne.titre || ""
                        Accessible.description: ligne.sousTitre || ""
                        Accessible.selected: !!ligne.choisie
                        onActionne: fenetre.navigation.allerRaw(ligne.id)
                    }
                    ToolTip.visible: zoneSection.containsMouse
                    ToolTip.delay: 600
                    ToolTip.text: ligne.sousTitre || ""
                }
            }
        }
    }

    Component {
        id: ligneSous
        Item {
            readonly property var ligne: parent ? parent.modelData : ({})
            height: 28
            Rectangle {
                objectName: "ligneSous." + ligne.id
                x: 8
                width: barreLaterale.width - 16
                height: parent.height
                radius: 7
                color: ligne.choisie ? Qt.rgba(PaletteCartes.cardFillHi.r, PaletteCartes.cardFillHi.g,
                                               PaletteCartes.cardFillHi.b, PaletteCartes.cardFillHi.a * 0.7)
                                     : "transparent"
                Row {
                    x: 32
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 9
                    Rectangle { width: 1; height: 18; color: PaletteCartes.stroke }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: ligne.titre || ""
                        font.pixelSize: 11
                        font.weight: Font.Medium
                        color: ligne.choisie ? PaletteCartes.textPrimary : PaletteCartes.textDim
                    }
                }
                ZoneBouton {
                    anchors.fill: parent
                    rayonAnneau: 6
                    Accessible.name: ligne.titre || ""
                    Accessible.selected: !!ligne.choisie
                    onActionne: fenetre.navigation.allerARaw(ligne.id)
                }
            }
        }
    }
}
