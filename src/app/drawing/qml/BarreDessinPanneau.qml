import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Wexmoor.Cartes
import "qrc:/wexmoor/cards"
import Wexmoor.Dessin

// The canvas and window settings: the drawing bar, the grid magnet, semantic zoom, keeping the
// tool, window tidying, and where the bottom tools sit.
ColumnLayout {
    id: panneau
    objectName: "barreDessinPanneau"
    spacing: 12
    // Kept by the view that shows the panel, each under its own key.
    property bool outilsDansLaConsole: false
    property bool rangerALOuverture: true
    property bool rangerALaFermeture: true
    property bool zoomSemantique: true

    component Titre: Text {
        font.pixelSize: 9
        font.weight: Font.DemiBold
        font.letterSpacing: 1.2
        color: PaletteCartes.textFaint
    }
    component Bascule: RowLayout {
        id: bascule
        property string titre
        property string detail
        property bool valeur
        signal bascule(bool v)
        Layout.fillWidth: true
        spacing: 12
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Text { text: OutilsCartes.texte(bascule.titre); color: PaletteCartes.textPrimary; font.pixelSize: 12; font.weight: Font.Medium }
            Text {
                Layout.fillWidth: true
                text: OutilsCartes.texte(bascule.detail)
                color: PaletteCartes.textDim
                font.pixelSize: 10
                wrapMode: Text.WordWrap
            }
        }
        Switch {
            objectName: "bascule." + bascule.titre
            AnneauFocus {}
            checked: bascule.valeur
            onToggled: bascule.bascule(checked)
        }
    }

    Titre { text: "CANVAS" }
    Bascule {
        titre: "Barre d'outils de dessin"
        detail: "Les outils de dessin au bord gauche du canvas. Rangée, les formes déjà posées restent visibles."
        valeur: StoreDessin.barreVisible
        onBascule: (v) => StoreDessin.barreVisible = v
    }
    Bascule {
        titre: "Aimanter à la grille"
        detail: "Les formes se posent sur la trame de points du canvas. Le crayon reste libre."
        valeur: StoreDessin.aimantGrille
        onBascule: (v) => StoreDessin.aimantGrille = v
    }
    Bascule {
        titre: "Zoom sémantique"
        detail: "En dézoomant, une fenêtre passe au sujet et au résumé vivant, puis à une simple pastille d'état — c'est ce qui permet de descendre jusqu'à 8 % et de voir toute la flotte. Éteint, le canvas ne descend plus sous 40 %."
        valeur: panneau.zoomSemantique
        onBascule: (v) => panneau.zoomSemantique = v
    }
    Bascule {
        titre: "Garder l'outil en main"
        detail: "Après un tracé, l'outil reste choisi au lieu de rendre la main à la sélection — trois rectangles sans re-choisir trois fois."
        valeur: StoreDessin.outilEnMain
        onBascule: (v) => StoreDessin.outilEnMain = v
    }
    ColumnLayout {
        Layout.fillWidth: true
        spacing: 12
        Rectangle { Layout.fillWidth: true; height: 1; color: PaletteCartes.stroke }
        Titre { text: OutilsCartes.texte("FENÊTRES") }
        Bascule {
            titre: "Ranger quand une fenêtre s'ouvre"
            detail: "Re-pave les fenêtres ouvertes en grille dès qu'une nouvelle s'ouvre."
            valeur: panneau.rangerALOuverture
            onBascule: (v) => panneau.rangerALOuverture = v
        }
        Bascule {
            titre: "Ranger quand une fenêtre se ferme"
            detail: "Les survivantes reprennent la place libérée. Maintenez ⌘ en cliquant le bouton fermer pour inverser une fois."
            valeur: panneau.rangerALaFermeture
            onBascule: (v) => panneau.rangerALaFermeture = v
        }
    }
    RowLayout {
        Layout.fillWidth: true
        spacing: 12
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Text { text: OutilsCartes.texte("Outils du bas"); color: PaletteCartes.textPrimary; font.pixelSize: 12; font.weight: Font.Medium }
            Text {
                Layout.fillWidth: true
                text: OutilsCartes.texte("Leur propre pilule à gauche, ou dockés dans la barre de commande.")
                color: PaletteCartes.textDim
                font.pixelSize: 10
                wrapMode: Text.WordWrap
            }
        }
        Row {
            Repeater {
                model: [[false, "Pilule"], [true, "Dans la barre"]]
                delegate: Button {
                    required property var modelData
                    text: OutilsCartes.texte(modelData[1])
                    checkable: true
                    checked: panneau.outilsDansLaConsole === modelData[0]
                    onClicked: panneau.outilsDansLaConsole = modelData[0]
                    AnneauFocus { rayon: 2 }
                }
            }
        }
    }
}
