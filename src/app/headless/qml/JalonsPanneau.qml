import QtQuick
import QtQuick.Controls
import Wexmoor.Cartes
import Wexmoor.Headless
import "qrc:/wexmoor/cards"
import "qrc:/wexmoor/settings"

// The checkpoints' switch and what it does, for the agents' section of the settings.
Column {
    id: panneau
    objectName: "jalonsPanneau"
    spacing: 10
    width: 420
    property JalonsPanneau modele: JalonsPanneau {}

    Text {
        objectName: "titreJalons"
        text: OutilsCartes.texte("DIFFS PAR AGENT")
        color: PaletteCartes.textMuted
        font.pixelSize: 9
        font.weight: Font.DemiBold
        font.letterSpacing: 1.2
    }
    BasculeReglage {
        objectName: "basculeJalons"
        width: panneau.width
        titre: OutilsCartes.texte("Mesurer ce que chaque agent a changé")
        detail: OutilsCartes.texte("Sans ça, le badge d'une fenêtre compte tout le dossier depuis le dernier commit — donc le travail des autres agents et vos modifications non commitées, et il affiche le même chiffre pour tout le monde. Armé, l'app photographie le chantier à la naissance de chaque agent et à chaque tour, et le badge ne compte plus que lui.")
        valeur: panneau.modele.actifs
        onBascule: function (oui) { panneau.modele.actifs = oui }
    }
    Column {
        x: 2
        width: parent.width - 2
        spacing: 4
        Repeater {
            model: [
                { symbole: "externaldrive", texte: "Les photos vivent dans votre dépôt, sous refs/harlune/jalons — pas dans vos branches, pas dans vos tags, jamais dans votre index." },
                { symbole: "scalemass", texte: "Le coût est presque nul : une photo ne référence que des fichiers déjà présents dans le dépôt." },
                { symbole: "questionmark.folder", texte: "Hors dépôt git, ou pour un agent rebranché dont l'app n'a pas vu la naissance, le badge reste celui du dossier — et le dit, avec une icône de dossier." }
            ]
            delegate: Row {
                required property var modelData
                width: parent.width
                spacing: 6
                Symbole { width: 14; nom: modelData.symbole; taille: 10; color: PaletteCartes.textDim }
                Text {
                    objectName: "ligneJalons." + modelData.symbole
                    width: parent.width - 20
                    text: OutilsCartes.texte(modelData.texte)
                    color: PaletteCartes.textDim
                    font.pixelSize: 10
                    wrapMode: Text.Wrap
                }
            }
        }
    }
}
