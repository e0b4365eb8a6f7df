import QtQuick
import Wexmoor.Cartes
import "qrc:/wexmoor/cards"

// How agents are asked to answer: direct answers (claude, and codex through AGENTS.md) and the
// terse caveman mode. Each switch is stored at once for the next agents started.
Column {
    id: bloc
    required property QtObject modele
    spacing: 10

    Text {
        text: OutilsCartes.texte("COMMUNICATION")
        color: PaletteCartes.textFaint
        font.pixelSize: 9
        font.weight: Font.DemiBold
        font.letterSpacing: 1.2
    }
    BasculeReglage {
        width: bloc.width
        titre: OutilsCartes.texte("Réponses directes")
        detail: OutilsCartes.texte("L'action d'abord : pas de préambule, cinq points au maximum, le prochain geste à la fin. S'applique à tout le crew et aux prochains terminaux Claude Code. Les demandes d'approbation et les actions irréversibles gardent leurs phrases complètes.")
        valeur: bloc.modele.directes
        onBascule: function (v) { bloc.modele.directes = v }
    }
    // Without direct answers a codex launch takes the block away: the row waits, its value kept.
    Item {
        width: bloc.width
        height: codex.height
        BasculeReglage {
            id: codex
            x: 18
            width: parent.width - 18
            enabled: bloc.modele.directes
            opacity: enabled ? 1 : 0.45
            titre: OutilsCartes.texte("Étendre aux terminaux codex")
            detail: OutilsCartes.texte("Codex n'a pas de prise en ligne de commande : la seule façon de l'atteindre est d'écrire un bloc dans le fichier AGENTS.md du dossier de travail. Décochez et le bloc est retiré ; le reste du fichier n'est jamais touché.")
            valeur: bloc.modele.codex
            onBascule: function (v) { bloc.modele.codex = v }
        }
    }
    BasculeReglage {
        width: bloc.width
        titre: OutilsCartes.texte("Mode caveman")
        detail: OutilsCartes.texte("Les agents répondent en télégraphique — la substance technique reste exacte, le remplissage meurt. Ne change que la façon de parler, pas le travail. S'applique aux prochains terminaux Claude Code (les autres CLIs n'ont pas de prise documentée).")
        valeur: bloc.modele.caveman
        onBascule: function (v) { bloc.modele.caveman = v }
    }
}
