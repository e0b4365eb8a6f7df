import QtQuick
import QtQuick.Controls
import Wexmoor.Cartes
import "qrc:/wexmoor/cards"

// What the last command changed, in one line, with an undo while it can still be undone.
// A view over the effects bus's confirmation; no state and no timer of its own.
Item {
    id: bandeau
    property var app
    readonly property var fx: app ? app.fxVocal : null
    readonly property bool annulable: fx ? fx.confirmationAnnulable : false
    readonly property bool zen: app ? app.apparence.zenMode : false

    visible: fx ? fx.confirmationVisible : false
    implicitWidth: rangee.implicitWidth + 32
    implicitHeight: rangee.implicitHeight + 20

    // One element for assistive technologies, its sentence and its undo reachable inside.
    Accessible.role: Accessible.Grouping
    Accessible.name: bandeau.fx ? bandeau.fx.confirmation : ""

    Ombre {
        objectName: "ombreBandeau"
        sansCentre: true
        couleur: Qt.rgba(0, 0, 0, bandeau.zen ? 0.06 : 0.25)
        flou: 10
        coins: bandeau.height / 2
        decalageY: 4
    }
    Rectangle {
        id: capsule
        objectName: "capsule"
        anchors.fill: parent
        radius: height / 2
        color: Qt.rgba(PaletteCartes.cardFill.r, PaletteCartes.cardFill.g, PaletteCartes.cardFill.b, 0.96)
        border.width: 1
        border.color: bandeau.zen ? PaletteCartes.stroke
                                  : Qt.rgba(PaletteCartes.ok.r, PaletteCartes.ok.g, PaletteCartes.ok.b, 0.45)
    }

    Row {
        id: rangee
        anchors.centerIn: parent
        spacing: 8
        Symbole {
            nom: "checkmark.circle.fill"
            taille: 11
            color: PaletteCartes.ok
            anchors.verticalCenter: parent.verticalCenter
        }
        Text {
            objectName: "texte"
            text: bandeau.fx ? bandeau.fx.confirmation : ""
            font.pixelSize: 13
            font.weight: Font.Medium
            color: PaletteCartes.textPrimary
            maximumLineCount: 2
            elide: Text.ElideRight
            wrapMode: Text.Wrap
            width: Math.min(implicitWidth, 420)
            anchors.verticalCenter: parent.verticalCenter
        }
        Text {
            objectName: "point"
            visible: bandeau.annulable
            text: "·"
            font.pixelSize: 13
            color: PaletteCartes.textFaint
            anchors.verticalCenter: parent.verticalCenter
        }
        Text {
            id: annuler
            objectName: "annuler"
            visible: bandeau.annulable
            text: OutilsCartes.texte("annuler")
            font.pixelSize: 13
            font.weight: Font.DemiBold
            color: PaletteCartes.orchestrator
            anchors.verticalCenter: parent.verticalCenter
            ZoneBouton {
                id: zone
                anchors.fill: parent
                anchors.margins: -4
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
                Accessible.name: OutilsCartes.texte("Annuler")
                Accessible.description: OutilsCartes.texte("Annuler ce geste — rejoue l'inverse")
                onActionne: bandeau.app.performToastUndo()
            }
            ToolTip.visible: zone.containsMouse
            ToolTip.delay: 600
            ToolTip.text: OutilsCartes.texte("Annuler ce geste")
        }
    }
}
