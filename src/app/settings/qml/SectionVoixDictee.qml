import QtQuick
import Wexmoor.Cartes
import "qrc:/wexmoor/cards"

// Where dictated words land, and whether typing outside the bar is possible here.
Column {
    id: section
    required property QtObject panneau
    spacing: 10

    TitreVoix {
        width: parent.width
        titre: OutilsCartes.texte("Destination de la dictée")
        sousTitre: OutilsCartes.texte("Où atterrissent les mots quand vous dictez.")
    }
    BasculeReglage {
        width: parent.width
        titre: OutilsCartes.texte("Dicter dans le champ au focus")
        detail: OutilsCartes.texte("Les mots sont tapés dans ce qui a le focus — le champ d'un agent, un terminal, le navigateur, ou une autre app. Éteint, tout va dans la barre de commande.")
        valeur: section.panneau.dicteeVersLeFocus
        onBascule: function (v) { section.panneau.basculerDictee(v) }
    }
    Row {
        objectName: "rangeeAccessibilite"
        visible: section.panneau.dicteeVersLeFocus
        x: 2
        width: parent.width - 2
        spacing: 8
        Symbole {
            nom: section.panneau.axAutorise ? "checkmark.circle.fill" : "exclamationmark.triangle.fill"
            taille: 10
            color: section.panneau.axAutorise ? PaletteCartes.ok : PaletteCartes.warn
        }
        Text {
            width: parent.width - 30
            // Nothing can be granted from here: typing needs an X11 session with XTEST.
            text: section.panneau.axAutorise
                  ? OutilsCartes.texte("Frappe possible — la dictée écrit dans le champ au focus.")
                  : OutilsCartes.texte("Frappe impossible ici (il faut une session X11 avec XTEST). La dictée retombe dans la barre de commande.")
            color: PaletteCartes.textDim
            font.pixelSize: 10
            wrapMode: Text.Wrap
        }
    }
}
