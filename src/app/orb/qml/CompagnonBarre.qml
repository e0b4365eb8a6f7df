import QtQuick
import QtQuick.Controls
import Wexmoor.Cartes
import Wexmoor.Orbe
import "qrc:/wexmoor/cards"
import Wexmoor.Console

// The companion at the end of the console bar, in the microphone button's place: the orb of
// the cockpit's mood, the point the spoken gestures' trace starts from, and a cross that
// cancels listening while the microphone is open.
Item {
    id: barre
    required property QtObject app
    objectName: "compagnonBarre"
    width: 60
    height: 76
    transform: Translate { y: -6 }

    ModeleCompagnon {
        id: modele
        objectName: "modeleCompagnon"
        app: barre.app
        taille: 60
    }

    CompagnonSpherique {
        anchors.centerIn: parent
        modele: modele
        cote: 60
        regimeCompagnon: modele.regime
    }


    Rectangle {
        id: croix
        objectName: "annulerEcoute"
        x: barre.width - width - 8
        y: 8
        width: 22; height: 22; radius: 11
        color: PaletteCartes.danger
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.55)
        visible: scale > 0.001
        scale: modele.enregistre ? 1 : 0.00001
        opacity: modele.enregistre ? 1 : 0
        Behavior on scale { NumberAnimation { duration: 250; easing.type: Easing.InOutQuad } }
        Behavior on opacity { NumberAnimation { duration: 250; easing.type: Easing.InOutQuad } }
        Ombre {
            objectName: "ombreAnnulerEcoute"
            z: -1
            sansCentre: true
            couleur: Qt.rgba(0, 0, 0, 0.25)
            flou: 4
            coins: croix.radius
            decalageY: 1
        }
        Symbole {
            anchors.centerIn: parent
            nom: "xmark"
            taille: 11
            font.bold: true
            color: "white"
        }
        ZoneBouton {
            id: zoneCroix
            anchors.fill: parent
            hoverEnabled: true
            enabled: modele.enregistre
            Accessible.name: OutilsCartes.texte("Annuler l'écoute")
            onActionne: modele.annuler()
        }
        ToolTip.visible: zoneCroix.containsMouse
        ToolTip.delay: 600
        ToolTip.text: OutilsCartes.texte("Annuler (Échap)")
    }
    Accessible.description: OutilsCartes.textef("Maintenir %@ ou %@ pour parler", [VoixConsole.toucheCommande, VoixConsole.toucheDictee])
}
