import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Wexmoor.Cartes
import Wexmoor.Atelier
import "qrc:/wexmoor/cards"

// The body of a card being composed: the blocks streamed so far, each revealed as it comes,
// and the band that tells the workshop's latest step, its seconds and, unfolded, its journal.
Flickable {
    id: site
    property var modele // ModeleCarteGeneree
    property real zenT: PaletteCartes.zenT
    property bool logExpanded: false
    signal intent(string phrase)
    signal action(var action, string repli)
    readonly property var journal: modele ? modele.journal : []

    objectName: "chantier"
    contentWidth: width
    contentHeight: pile.implicitHeight + 24
    boundsBehavior: Flickable.StopAtBounds
    clip: true

    Column {
        id: pile
        x: 14
        y: 12
        width: site.width - 28
        spacing: 12

        GhostAmorce {
            readonly property bool present: !!site.modele && site.modele.blocsSite.count === 0
            visible: present
            opacity: present ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: 200 } }
            width: pile.width
        }
        Repeater {
            model: site.modele ? site.modele.blocsSite : null
            delegate: Item {
                id: entree
                required property var bloc
                width: pile.width
                height: revele.height
                // Coming in: up from 10 points below, fading in and growing from 92 %.
                transform: [
                    Translate { id: montee; y: 0 },
                    Scale { id: croissance; origin.x: entree.width / 2; origin.y: entree.height / 2 }
                ]
                Component.onCompleted: if (!OutilsCartes.mouvementReduit()) arrivee.start()
                ParallelAnimation {
                    id: arrivee
                    readonly property int duree: OutilsAtelier.dureeRessort(450, 85)
                    NumberAnimation { target: montee; property: "y"; from: 10; to: 0; duration: arrivee.duree; easing: OutilsAtelier.ressort(450, 85) }
                    NumberAnimation { target: croissance; properties: "xScale,yScale"; from: 0.92; to: 1; duration: arrivee.duree; easing: OutilsAtelier.ressort(450, 85) }
                    NumberAnimation { target: entree; property: "opacity"; from: 0; to: 1; duration: 200 }
                }
                BirthReveal {
                    id: revele
                    width: pile.width
                    instant: false
                    bloc: entree.bloc
                    GenBlockView {
                        width: pile.width
                        bloc: entree.bloc
                        snapshot: false
                        onIntent: (p) => site.intent(p)
                        onAction: (a, p) => site.action(a, p)
                    }
                }
            }
        }
        Column {
            width: pile.width
            spacing: 8
            RowLayout {
                width: parent.width
                spacing: 7
                PulsingGlyph { accent: PaletteCartes.orchestrator; taille: 11; Layout.alignment: Qt.AlignVCenter }
                Text {
                    objectName: "bandeChantier"
                    text: site.modele ? site.modele.texteBande : ""
                    textFormat: Text.PlainText
                    font: PaletteCartes.mono(11, Font.Normal, PaletteCartes.zenT)
                    color: PaletteCartes.textFaint
                    maximumLineCount: 1
                    elide: Text.ElideRight
                    Layout.fillWidth: true
                }
                Symbole {
                    objectName: "basculeJournal"
                    visible: site.journal.length >= 2
                    nom: site.logExpanded ? "chevron.up" : "chevron.down"
                    taille: 9
                    font.bold: true
                    color: PaletteCartes.textFaint
                    HoverHandler { id: survolBascule }
                    ToolTip.visible: survolBascule.hovered
                    ToolTip.text: OutilsCartes.texte("Journal du chantier")
                    ZoneBouton {
                        anchors.fill: parent
                        anchors.margins: -4
                        Accessible.name: OutilsCartes.texte("Journal du chantier")
                        onActionne: site.logExpanded = !site.logExpanded
                    }
                }
                Text {
                    objectName: "secondesChantier"
                    text: OutilsCartes.textef("%lld s", [site.modele ? site.modele.secondes : 0])
                    font: PaletteCartes.mono(10, Font.Normal, PaletteCartes.zenT)
                    color: PaletteCartes.textFaint
                    opacity: 0.7
                }
            }
            Column {
                objectName: "journalChantier"
                readonly property bool present: site.logExpanded && site.journal.length >= 2
                // It comes and goes by its opacity, with the fold's 0.2 s ease.
                visible: opacity > 0
                opacity: present ? 1 : 0
                Behavior on opacity { enabled: !OutilsCartes.mouvementReduit(); NumberAnimation { duration: 200; easing.type: Easing.InOutQuad } }
                height: present ? implicitHeight : 0
                Behavior on height { enabled: !OutilsCartes.mouvementReduit(); NumberAnimation { duration: 200; easing.type: Easing.InOutQuad } }
                clip: true
                width: parent.width
                spacing: 3
                Repeater {
                    model: parent.present ? site.journal : []
                    delegate: Row {
                        required property var modelData
                        spacing: 6
                        Text { objectName: "glypheJournal"; text: modelData.glyph; textFormat: Text.PlainText; font: PaletteCartes.mono(10, Font.Normal, PaletteCartes.zenT); color: PaletteCartes.textFaint }
                        Text { objectName: "ligneJournal"; text: modelData.text; textFormat: Text.PlainText; font: PaletteCartes.mono(10, Font.Normal, PaletteCartes.zenT); color: PaletteCartes.textFaint; elide: Text.ElideRight; maximumLineCount: 1; width: pile.width - 20 }
                    }
                }
            }
        }
    }
}
