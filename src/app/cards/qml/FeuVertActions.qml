import QtQuick
import Wexmoor.Cartes

// The guarded go-ahead row: "Annuler", then the confirm pill. A click (or Escape) in the
// first 0.3 s after the row shows does nothing; the keyboard go-ahead is Ctrl+Return held half
// a second through the one shared hold, whose fill sweeps across the confirm pill. The row
// shown last owns the hold; any row leaving the screen disarms it.
FocusScope {
    id: rangee
    property string confirmTitle: ""
    property color accent: PaletteCartes.warn
    property real zenT: PaletteCartes.zenT
    signal confirm()
    signal cancel()

    // When the row came on screen, on the hold's clock; below zero until then.
    property real appearedAt: -1
    property int jeton: 0

    objectName: "feuVertActions"
    implicitWidth: ligne.implicitWidth
    implicitHeight: ligne.implicitHeight
    width: implicitWidth
    height: implicitHeight

    function guarded(action) {
        if (rangee.appearedAt >= 0 && FeuVertHold.garde(rangee.appearedAt))
            action()
    }

    Component.onCompleted: {
        // The focus moves to "Annuler" inside the row; the window's keyboard stays where it
        // was, so what the user is typing in the console goes on.
        annuler.focus = true
        rangee.appearedAt = FeuVertHold.maintenant()
        rangee.jeton = FeuVertHold.activer(rangee.appearedAt)
    }
    Component.onDestruction: FeuVertHold.deactivate()
    Connections {
        target: FeuVertHold
        function onConfirme(jeton) {
            if (jeton === rangee.jeton)
                rangee.confirm()
        }
    }
    Keys.onEscapePressed: rangee.guarded(rangee.cancel)

    Row {
        id: ligne
        spacing: 10
        SecondaryPillButton {
            id: annuler
            objectName: "feuVertAnnuler"
            title: OutilsCartes.texte("Annuler")
            activeFocusOnTab: true
            onAction: rangee.guarded(rangee.cancel)
            Keys.onSpacePressed: rangee.guarded(rangee.cancel)
            Anneau { visible: !confirmer.activeFocus }
        }
        Item {
            width: confirmer.width
            height: confirmer.height
            PrimaryPillButton {
                id: confirmer
                objectName: "feuVertConfirmer"
                accent: rangee.accent
                activeFocusOnTab: true
                Accessible.name: rangee.confirmTitle
                onClicked: rangee.guarded(rangee.confirm)
                Keys.onSpacePressed: rangee.guarded(rangee.confirm)
                Row {
                    spacing: 6
                    Symbole {
                        objectName: "cocheFeuVert"
                        nom: "checkmark.circle.fill"
                        taille: 12
                        font.bold: true
                        color: confirmer.encre
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    Text {
                        text: rangee.confirmTitle
                        font.pixelSize: 12
                        font.bold: true
                        color: confirmer.encre
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
            }
            // The hold's fill, from the left, clipped to the capsule's left part.
            Item {
                objectName: "remplissageTenue"
                visible: FeuVertHold.progress > 0
                width: confirmer.width * FeuVertHold.progress
                height: confirmer.height
                clip: true
                Rectangle {
                    width: confirmer.width
                    height: confirmer.height
                    radius: confirmer.radius
                    color: Qt.rgba(1, 1, 1, 0.35)
                }
            }
            Anneau { visible: confirmer.activeFocus }
        }
    }

    component Anneau: Rectangle {
        objectName: "anneauFocus"
        anchors.fill: parent
        anchors.margins: -2
        radius: height / 2
        color: "transparent"
        border.width: 2
        border.color: PaletteCartes.orchestrator
    }
}
