import QtQuick
import QtQuick.Controls
import Wexmoor.Cartes

// The welcome card of every launch: the name and tagline, and how many sessions kept running
// while the cockpit was closed. A click beside the card and Escape close it. The ways to start
// (new scene, remote scene, microphone) and the recent scenes join with their subsystems.
Item {
    id: accueil
    required property QtObject app
    required property QtObject vueRacine
    required property QtObject survivants
    readonly property real largeur: 400
    objectName: "accueilOverlay"
    focus: true

    // A click anywhere beside the card closes the welcome.
    MouseArea {
        anchors.fill: parent
        onClicked: accueil.vueRacine.fermerAccueil()
    }
    Keys.onEscapePressed: accueil.vueRacine.fermerAccueil()

    Rectangle {
        id: carte
        objectName: "carteAccueil"
        x: 72
        anchors.verticalCenter: parent.verticalCenter
        width: accueil.largeur
        height: contenu.implicitHeight + 68
        radius: 22
        // A background only over a wallpaper.
        readonly property bool fond: accueil.app.apparence.wallpaperURL.toString() !== ""
        color: fond ? Qt.rgba(PaletteCartes.bg.r, PaletteCartes.bg.g, PaletteCartes.bg.b, 0.42) : "transparent"
        border.width: fond ? 1 : 0
        border.color: PaletteCartes.strokeHi
        MouseArea { anchors.fill: parent } // clicks on the card stay on it

        Column {
            id: contenu
            x: 32
            y: 34
            width: parent.width - 64
            spacing: 0
            Text {
                objectName: "titreAccueil"
                text: "HARLUNE"
                font.family: "serif"
                font.pixelSize: 46
                font.letterSpacing: 4
                color: PaletteCartes.textPrimary
            }
            Item { width: 1; height: 10 }
            Text {
                text: OutilsCartes.texte("un crew qui code, et qui se souvient")
                font.family: "serif"
                font.pixelSize: 14
                font.italic: true
                color: PaletteCartes.textDim
            }
            Item { width: 1; height: 20; visible: ligneNuit.visible }
            Row {
                id: ligneNuit
                objectName: "ligneNuit"
                visible: accueil.survivants && accueil.survivants.nombre > 0
                spacing: 7
                Text {
                    text: OutilsCartes.symbole("moon")
                    font.family: OutilsCartes.familleSymboles
                    font.pixelSize: 14
                    color: PaletteCartes.textFaint
                }
                Text {
                    readonly property int n: accueil.survivants ? accueil.survivants.nombre : 0
                    text: n === 1 ? OutilsCartes.texte("1 session a continué sans vous")
                                  : OutilsCartes.textef("%lld sessions ont continué sans vous", [n])
                    font.pixelSize: 11
                    color: PaletteCartes.textDim
                }
            }
        }
    }
}
