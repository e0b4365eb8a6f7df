import QtQuick
import QtQuick.Controls
import Wexmoor.Cartes
import Wexmoor.Fenetres
import "qrc:/wexmoor/cards"

// A crew window's activity stream: the role's last 300 log lines, following the newest one.
// A scroll by the user's hand (drag, flick, wheel) takes it off the newest line; the stream's
// own scrolls never do. "suivre" brings it back.
Rectangle {
    id: flux
    required property QtObject app
    required property string role
    property color accent: PaletteCartes.orchestrator
    property bool paused: false
    readonly property alias modeleFlux: modele
    objectName: "fluxTerminal"
    color: PaletteCartes.bg

    ModeleFlux {
        id: modele
        app: flux.app
        role: flux.role
        onDefiler: duree => flux.allerEnBas(duree)
    }

    // The foot, bottom margin included, once the new rows are laid out.
    function allerEnBas(duree) {
        descente.stop()
        liste.forceLayout()
        const fin = Math.max(-liste.topMargin,
                             liste.originY + liste.contentHeight + liste.bottomMargin - liste.height)
        descente.duration = duree
        descente.to = fin
        descente.start()
    }

    // The hand's scroll takes the stream off the newest line, and stops its way down there.
    function debrayer() {
        descente.stop()
        modele.debrayer()
    }

    NumberAnimation {
        id: descente
        objectName: "descenteFlux"
        target: liste
        property: "contentY"
        easing.type: Easing.OutQuad
    }

    Text {
        objectName: "fluxEnAttente"
        visible: modele.vide
        x: 14
        y: 14
        text: OutilsCartes.texte("… en attente")
        font: PaletteCartes.mono(11, Font.Normal, PaletteCartes.zenT)
        color: PaletteCartes.textFaint
    }

    ListView {
        id: liste
        objectName: "listeFlux"
        anchors.fill: parent
        topMargin: 10
        bottomMargin: 10
        leftMargin: 14
        rightMargin: 14
        spacing: 2
        clip: true
        model: modele
        boundsBehavior: Flickable.StopAtBounds
        delegate: LigneFluxView {
            width: liste.width - liste.leftMargin - liste.rightMargin
            accent: flux.accent
            paused: flux.paused
        }
        // Only the user's hand moves a Flickable through these; our animation does not.
        onMovementStarted: flux.debrayer()
        onFlickStarted: flux.debrayer()
        ScrollBar.vertical: ScrollBar {
            objectName: "barreFlux"
            // Its bar taken in hand is the user's scroll too.
            onPressedChanged: if (pressed) flux.debrayer()
        }
    }

    Rectangle {
        objectName: "boutonSuivre"
        visible: opacity > 0
        opacity: modele.colle ? 0 : 1
        Behavior on opacity { NumberAnimation { duration: 150 } }
        anchors { right: parent.right; bottom: parent.bottom; margins: 10 }
        width: contenuSuivre.implicitWidth + 18
        height: contenuSuivre.implicitHeight + 10
        radius: height / 2
        color: PaletteCartes.cardFillHi
        border.color: PaletteCartes.strokeHi
        border.width: 1
        Row {
            id: contenuSuivre
            anchors.centerIn: parent
            spacing: 5
            Symbole {
                objectName: "symboleSuivre"
                nom: "arrow.down"
                taille: 10
                font.weight: Font.DemiBold
                color: PaletteCartes.textPrimary
                anchors.verticalCenter: parent.verticalCenter
            }
            Text {
                text: OutilsCartes.texte("suivre")
                font.pixelSize: 10
                font.weight: Font.DemiBold
                color: PaletteCartes.textPrimary
                anchors.verticalCenter: parent.verticalCenter
            }
        }
        ZoneBouton {
            anchors.fill: parent
            enabled: !modele.colle
            rayonAnneau: height / 2
            Accessible.name: OutilsCartes.texte("suivre")
            onActionne: modele.suivre()
        }
    }
}
