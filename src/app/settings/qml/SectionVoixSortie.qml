import QtQuick
import Wexmoor.Cartes
import "qrc:/wexmoor/cards"

// What the cockpit says aloud, and with which voice.
Column {
    id: section
    required property QtObject panneau
    spacing: 10

    TitreVoix {
        width: parent.width
        titre: OutilsCartes.texte("Sortie voix")
        sousTitre: OutilsCartes.texte("Ce que le cockpit dit, et avec quelle voix.")
    }
    CarteVoix {
        Item {
            width: parent.width
            height: parole.height + 20
            BasculeReglage {
                id: parole
                x: 12; y: 10
                width: parent.width - 24
                titre: OutilsCartes.texte("Dire les réponses")
                detail: OutilsCartes.texte("Les confirmations sont lues à voix haute après chaque commande. Coupée, la voix se tait — l'Historique, lui, garde tout.")
                valeur: section.panneau.parole
                onBascule: function (v) { section.panneau.basculerParole(v) }
            }
        }
        SeparateurVoix {}
        Item {
            width: parent.width
            height: annonces.height + 20
            BasculeReglage {
                id: annonces
                x: 12; y: 10
                width: parent.width - 24
                titre: OutilsCartes.texte("Annonces de tâches")
                detail: OutilsCartes.texte("Quand un agent finit ou vous demande quelque chose, le cockpit le dit — par le modèle en conversation, par Grok TTS ou la voix du système sinon. Coupée, le cockpit se tait — l'appel Ravinel n'en dépend pas.")
                valeur: section.panneau.annoncesActives
                onBascule: function (v) { section.panneau.basculerAnnonces(v) }
            }
        }
        SeparateurVoix {}
        Item {
            width: parent.width
            height: moteur.height + 20
            BasculeReglage {
                id: moteur
                x: 12; y: 10
                width: parent.width - 24
                titre: OutilsCartes.texte("Moteur d'intentions")
                detail: section.panneau.detailMoteurIntentions
                valeur: section.panneau.moteurIntentions
                onBascule: function (v) { section.panneau.basculerMoteurIntentions(v) }
            }
        }
        SeparateurVoix {}
        RangeeCarteVoix {
            titre: OutilsCartes.texte("Voix")
            detail: section.panneau.cleXai
                    ? OutilsCartes.texte("Grok TTS quand elle est choisie — sinon la voix intégrée du système.")
                    : OutilsCartes.texte("La voix intégrée du système. Grok TTS demande la clé xAI — choisissez-la pour la poser.")
            ChoixVoix {
                objectName: "choixVoixParlee"
                width: 280
                choix: [{ valeur: false, libelle: OutilsCartes.texte("Système") },
                        { valeur: true, libelle: section.panneau.cleXai ? "Grok TTS" : OutilsCartes.texte("Grok TTS — clé requise") }]
                selection: section.panneau.voixParleeGrok
                onChoisi: function (v) { section.panneau.choisirVoixParlee(v) }
            }
        }
        SeparateurVoix { visible: section.panneau.montrerTimbre }
        RangeeCarteVoix {
            visible: section.panneau.montrerTimbre
            titre: OutilsCartes.texte("Timbre de Grok TTS")
            detail: OutilsCartes.texte("La voix des confirmations et des annonces. Indépendante de celle du mode conversation.")
            SelecteurVoixBouton {
                objectName: "selecteurTimbre"
                provider: "grok"
                valeur: section.panneau.store.voixTTS
                onChoisi: function (id) { section.panneau.store.choisirVoixTTS(id) }
            }
        }
    }
    NoteEnvVoix { panneau: section.panneau; section: "sortie" }
}
