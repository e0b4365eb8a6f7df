import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Window
import Wexmoor.Cartes
import "qrc:/wexmoor/cards"

// The terminal-face row of the settings: "Suit le thème" then one button per face, each
// written in its own face. `rangee` is the row's model (ChoixPoliceRangee); the colours are
// the palette's, bound by the panel that shows the row (the night palette until then).
ColumnLayout {
    id: racine
    property QtObject rangee
    property color stroke: Qt.rgba(1, 1, 1, 0.08)
    property color accent: "#3fa7b5"
    property color fond: "#0b0b0f"
    property color carteHi: "#1c1c24"
    property color textePrincipal: Qt.rgba(1, 1, 1, 0.92)
    property color texteDim: Qt.rgba(1, 1, 1, 0.55)
    property color texteFaible: Qt.rgba(1, 1, 1, 0.35)
    property color avertissement: "#fab838"
    property color danger: "#e75a52"

    spacing: 10

    // Shown again (the row, or the window holding it): what the settings and the theme say now.
    function relire() { if (racine.rangee && racine.visible) racine.rangee.relire() }
    onVisibleChanged: relire()
    Component.onCompleted: relire()
    Connections {
        target: racine.Window.window
        function onVisibleChanged() { racine.relire() }
    }

    Rectangle {
        Layout.fillWidth: true
        implicitHeight: 1
        color: racine.stroke
    }

    ColumnLayout {
        spacing: 2
        Text {
            text: racine.rangee ? racine.rangee.titre : ""
            font.pointSize: PaletteCartes.pt(12)
            color: racine.textePrincipal
        }
        Text {
            objectName: "sousTitre"
            text: racine.rangee ? racine.rangee.sousTitre : ""
            font.pointSize: PaletteCartes.pt(10)
            color: racine.texteDim
        }
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: 6
        Repeater {
            model: racine.rangee ? racine.rangee.boutons : []
            delegate: AbstractButton {
                id: bouton
                required property var modelData
                required property int index
                objectName: "bouton" + index
                AnneauFocus { rayon: 8 }
                readonly property bool choisi: modelData.choisi
                // Equal shares of the row, whatever each title's own width.
                Layout.fillWidth: true
                Layout.preferredWidth: 100
                Layout.minimumWidth: 0
                Layout.alignment: Qt.AlignVCenter
                leftPadding: 10
                rightPadding: 10
                topPadding: 7
                bottomPadding: 7
                Accessible.name: modelData.titre
                Accessible.description: modelData.detail
                onClicked: racine.rangee.choisir(index)

                background: Rectangle {
                    radius: 8
                    color: bouton.choisi ? racine.accent : racine.carteHi
                    border.width: bouton.choisi ? 0 : 1
                    border.color: racine.stroke
                }
                contentItem: ColumnLayout {
                    spacing: 1
                    Text {
                        objectName: "titre"
                        Layout.fillWidth: true
                        text: bouton.modelData.titre
                        font: bouton.modelData.police
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        color: bouton.choisi ? racine.fond : racine.textePrincipal
                    }
                    Text {
                        Layout.fillWidth: true
                        text: bouton.modelData.detail
                        font: bouton.modelData.policeDetail
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        color: bouton.choisi ? Qt.rgba(racine.fond.r, racine.fond.g, racine.fond.b, 0.75)
                                             : racine.texteFaible
                    }
                }
            }
        }
    }

    Text {
        objectName: "noteCouverture"
        Layout.fillWidth: true
        visible: text !== ""
        text: racine.rangee ? racine.rangee.noteCouverture : ""
        wrapMode: Text.WordWrap
        font.pointSize: PaletteCartes.pt(10)
        color: racine.avertissement
    }

    Text {
        objectName: "noteManquante"
        Layout.fillWidth: true
        visible: text !== ""
        text: racine.rangee ? racine.rangee.noteManquante : ""
        wrapMode: Text.WordWrap
        font.pointSize: PaletteCartes.pt(10)
        color: racine.danger
    }
}
