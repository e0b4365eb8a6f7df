#include "kit/guide/GuideParcours.h"

#include "kit/guide/FichesEcrites.h"

using namespace FichesEcrites;

namespace GuideParcours {

// Key caps are written as this keyboard reads them (Ctrl, Alt).

const FicheGuide &parlerAuCockpit()
{
    static const FicheGuide f{
        .id = t("parcours-parler-au-cockpit"),
        .titre = t("Parler au cockpit"),
        .sousTitre = t("Taper ou tenir une touche : la barre du bas écoute les deux."),
        .symbole = t("mic.circle"),
        .section = SectionGuide::demarrer,
        .genre = GenreFiche::parcours,
        .auditoire = PublicFiche::premierLancement,
        .conditions = {},
        .etapes = {etape("Taper dans la barre du bas",
                         "La barre en bas de la fenêtre prend la consigne : Ctrl+K y pose le curseur et déplie la "
                         "palette, Entrée envoie."),
                   etape("Ou tenir la touche pour parler",
                         "Maintiens Alt droit, la touche d'usine (Menu sur un clavier où Alt droit est AltGr), et "
                         "parle. Le micro se ferme quand tu relâches : "
                         "rien ne reste ouvert à ton insu."),
                   etape("Choisir sa touche et son mode",
                         "Réglages, Voix : quelle touche porte quel geste (commande, dictée, conversation), et si "
                         "elle se tient ou se bascule (un appui ouvre, le suivant ferme)."),
                   etape("Se retirer en cours de dictée",
                         "Échap est l'annulation universelle : il coupe le micro en cours, la question en attente "
                         "et la voix qui parle. Le bandeau de confirmation garde aussi un « annuler » pour le geste "
                         "qui vient de passer.")},
        .phrases = {phrase("où en est le crew ?"),
                    phrase("ouvre un agent claude", "pour voir tout de suite qu'il s'est passé quelque chose")},
        .actions = {remplir("ouvre un agent claude"), ActionsGuide::DemarrerTutoriel{}, reglages("voix")},
    };
    return f;
}

const FicheGuide &laVoixOuLeTexte()
{
    static const FicheGuide f{
        .id = t("parcours-voix-ou-texte"),
        .titre = t("Voix ou texte"),
        .sousTitre = t("Les mêmes consignes courtes, à condition de nommer sa cible."),
        .symbole = t("waveform"),
        .section = SectionGuide::demarrer,
        .genre = GenreFiche::parcours,
        .auditoire = PublicFiche::debutant,
        .conditions = {},
        .etapes = {etape("Une consigne courte, un verbe",
                         "« montre-moi Merlin » marche à la voix comme au clavier : le même routeur se tient "
                         "derrière la barre et derrière le micro."),
                   etape("Nommer sa cible",
                         "Un agent (Merlin, Milan), une carte (le navigateur, le document), une scène (« va sur "
                         "Sources ») — jamais le mot agent tout court."),
                   etape("Baptiser ce qui n'a pas de nom",
                         "nommer_zone pose une étiquette sur une fenêtre, et l'étiquette devient une cible valable "
                         "de focus et de capture."),
                   etape("Redire plutôt que rattraper",
                         "Échap pendant la dictée jette tout l'énoncé : redis la phrase entière, car une consigne "
                         "à moitié corrigée se route plus mal qu'une fausse.")},
        .phrases = {phrase("montre-moi Merlin"), phrase("va sur Sources", "une scène, pas une adresse"),
                    phrase("appelle cette fenêtre le tunnel de paiement",
                           "puis « montre-moi le tunnel de paiement »")},
        .actions = {remplir("montre-moi Merlin")},
    };
    return f;
}

const FicheGuide &faireTravaillerUnAgent()
{
    static const FicheGuide f{
        .id = t("parcours-faire-travailler-un-agent"),
        .titre = t("Faire travailler un agent"),
        .sousTitre = t("Ouvrir, dicter, monter la page, regarder : la boucle centrale."),
        .symbole = t("terminal"),
        .section = SectionGuide::agents,
        .genre = GenreFiche::parcours,
        .auditoire = PublicFiche::debutant,
        .conditions = {},
        .etapes = {etape("Ouvrir l'agent",
                         "ouvrir_agent lance un vrai agent en ligne de commande dans un terminal du plateau "
                         "(claude, codex, grok, gemini), dans la scène courante ou dans un dossier nommé. Il reçoit "
                         "un vrai nom (Merlin, Milan), et ce nom est sa cible dès lors."),
                   etape("Lui dicter la consigne",
                         "dicter tape le texte dans son terminal et l'envoie mot pour mot. Nomme l'agent (« envoie à "
                         "Merlin : … »), sinon c'est celui qui est au regard qui le reçoit."),
                   etape("Monter la page à côté",
                         "ouvrir_web pose une carte navigateur sur le serveur de développement ou la documentation, "
                         "pour comparer ce que l'agent produit avec ce qu'on voulait."),
                   etape("Regarder pour de vrai",
                         "capture photographie la fenêtre (ou une carte, recadrée) et capture_web la page telle que "
                         "le moteur web la peint : une question visuelle se tranche sur une image."),
                   etape("Relire ce qu'il a répondu",
                         "lire rend le bas de son écran mot pour mot, bon pour une erreur ; resumer rend le compte "
                         "rendu condensé, bon pour savoir où il en est.")},
        .phrases = {phrase("ouvre un agent claude dans Sources"), phrase("envoie à Merlin : relance les tests"),
                    phrase("ouvre la doc de swift-argument-parser", "la page à côté"),
                    phrase("montre-moi la page", "la page rendue, pas la fenêtre")},
        .actions = {remplir("ouvre un agent claude dans Sources")},
    };
    return f;
}

const FicheGuide &parlerAHermes()
{
    static const FicheGuide f{
        .id = t("parcours-parler-a-hermes"),
        .titre = t("Parler à Ridaru"),
        .sousTitre = t("La seule carte du plateau à qui l'on écrit au lieu de taper dedans."),
        .symbole = t("bubble.left.and.bubble.right"),
        .section = SectionGuide::conversation,
        .genre = GenreFiche::parcours,
        .auditoire = PublicFiche::debutant,
        .conditions = {},
        .etapes = {etape("Ouvrir la conversation",
                         "ouvrir_chat pose la carte du fil de messages sur le plateau ; quand une conversation "
                         "existe déjà pour cet hôte, elle revient au regard au lieu d'en faire naître une seconde."),
                   etape("Écrire, et non taper",
                         "message_chat poste un message dans le fil, alors que dans le terminal d'un agent on tape "
                         "avec dicter. S'adresser à Ridaru suffit à ouvrir la carte quand aucune n'est ouverte."),
                   etape("La réponse arrive plus tard, sur la carte",
                         "L'appel rend la main tout de suite ; Ridaru met de cinq à soixante secondes et la réponse "
                         "s'affiche sur la carte, jamais dans l'accusé d'envoi, pendant qu'un bandeau d'activité dit "
                         "qu'il travaille."),
                   etape("Nommer l'hôte, pas la carte",
                         "Avec plusieurs conversations ouvertes, la cible nomme la machine où tourne Ridaru ; vide, "
                         "c'est la dernière ouverte.")},
        .phrases = {phrase("Ridaru, résume le README"),
                    phrase("demande à Ridaru si le build passe", "autre adresse, même carte")},
        .actions = {remplir("Ridaru, résume le README")},
    };
    return f;
}

const FicheGuide &lancerUneMission()
{
    static const FicheGuide f{
        .id = t("parcours-lancer-une-mission"),
        .titre = t("Lancer une mission"),
        .sousTitre = t("Un chantier confié, vérifié par une commande, suivi dans un ledger."),
        .symbole = t("checklist"),
        .section = SectionGuide::agents,
        .genre = GenreFiche::parcours,
        .auditoire = PublicFiche::intermediaire,
        .conditions = {},
        .etapes = {etape("Découper avant de lancer",
                         "« lance une mission : … » fait découper le travail par le chef, qui propose le plan à voix "
                         "haute au lieu de le faire : rien ne part avant ton « pars »."),
                   etape("Amender le plan proposé",
                         "« ajoute une étape de tests », « retire la 2 » : le graphe est recalculé, les vagues "
                         "suivent et la carte se met à jour."),
                   etape("Confier un chantier tracké",
                         "pondre_agent prend un prompt, une commande de vérification (le verify) et un nombre de "
                         "copies, cinq au plus."),
                   etape("Suivre le ledger",
                         "taches liste chaque tâche pondue avec son état vivant : en cours, en attente d'une "
                         "permission, en échec, faite."),
                   etape("« Done » se mérite",
                         "Une tâche n'est faite que quand le worker a rapporté un succès et que son verify est sorti "
                         "à 0 ; sans verify il ne reste que la parole du worker, d'où l'intérêt d'en donner un.")},
        .phrases = {phrase("lance une mission : range le dossier Sources"),
                    phrase("pars", "le feu vert : le crew passe en autonome"), phrase("où en est la mission ?"),
                    phrase("où en sont les tâches ?", "le ledger des tâches pondues")},
        .actions = {remplir("lance une mission : range le dossier Sources")},
    };
    return f;
}

const FicheGuide &laMemoirePartagee()
{
    static const FicheGuide f{
        .id = t("parcours-memoire-partagee"),
        .titre = t("La mémoire partagée"),
        .sousTitre = t("Ce qu'un agent apprend, les autres le relisent au lieu de le redemander."),
        .symbole = t("brain.head.profile"),
        .section = SectionGuide::memoire,
        .genre = GenreFiche::parcours,
        .auditoire = PublicFiche::intermediaire,
        .conditions = {},
        .etapes = {etape("Relire avant de deviner",
                         "rappelle cherche dans la mémoire du plateau et rend les entrées les plus proches : le "
                         "premier réflexe d'un agent qui arrive sur un plateau chargé."),
                   etape("Retenir une ligne nette",
                         "retiens range un fait durable (une décision, un port, un piège, ce qu'on vient de finir), "
                         "une phrase complète par fait, lisible par quelqu'un d'autre des jours plus tard."),
                   etape("Le canvas d'abord, le global ensuite",
                         "La portée canvas, celle par défaut, lie la note à la scène courante et à son projet ; la "
                         "portée globale la rend visible partout, pour ce qui doit te suivre d'un projet à l'autre."),
                   etape("Pas de bavardage, pas de secrets",
                         "La narration au fil de l'eau n'y a pas sa place, et rien ne caviarde ce qui s'y écrit : un "
                         "jeton d'API rangé là est publié à chaque agent du plateau."),
                   etape("Un post-it, c'est autre chose",
                         "postit colle une note qui reste à l'écran à côté des agents, pour être regardée ; retiens "
                         "écrit dans la mémoire, pour être relu.")},
        .phrases = {phrase("retiens que le build passe par swift build"), phrase("rappelle-moi le port dev"),
                    phrase("qu'est-ce qu'on a déjà vu là-dessus ?", "la recherche, dite autrement")},
        .actions = {remplir("retiens que le build passe par swift build")},
    };
    return f;
}

const FicheGuide &voirCeQuOnAChange()
{
    static const FicheGuide f{
        .id = t("parcours-voir-ce-qu-on-a-change"),
        .titre = t("Voir le changement"),
        .sousTitre = t("Deux appareils photo — et c'est presque toujours le mauvais qu'on prend."),
        .symbole = t("camera.viewfinder"),
        .section = SectionGuide::vue,
        .genre = GenreFiche::parcours,
        .auditoire = PublicFiche::debutant,
        .conditions = {},
        .etapes = {etape("La fenêtre : capture",
                         "Photographie la fenêtre de l'application telle qu'elle est peinte à l'écran ; avec une "
                         "cible, seule cette carte reste, recadrée (un terminal, une carte, un agent nommé)."),
                   etape("La page rendue : capture_web",
                         "Photographie la zone visible de la carte navigateur, la page telle que le moteur web la "
                         "dessine, et rien d'autre du plateau."),
                   etape("Le piège, dit une fois pour toutes",
                         "Le contenu web sort blanc dans une capture de la fenêtre : une carte navigateur vide sur "
                         "l'image veut dire qu'on a pris le mauvais appareil, pas que la page est cassée."),
                   etape("Où atterrit le PNG",
                         "Par défaut, un fichier daté dans le dossier des captures ; on peut donner un chemin "
                         "précis, ou demander l'image en ligne pour qu'un agent la regarde dans sa propre réponse.")},
        .phrases = {phrase("montre-moi le canvas"),
                    phrase("à quoi ressemble la fenêtre de Merlin", "une seule carte, recadrée"),
                    phrase("montre-moi la page", "la page rendue, pas la fenêtre")},
        .actions = {remplir("montre-moi le canvas")},
    };
    return f;
}

const FicheGuide &attendreEtEtrePrevenu()
{
    static const FicheGuide f{
        .id = t("parcours-attendre-et-etre-prevenu"),
        .titre = t("Attendre et être prévenu"),
        .sousTitre = t("Le seul verbe qui prend son temps — et le relais qui vous réveille."),
        .symbole = t("hourglass"),
        .section = SectionGuide::agents,
        .genre = GenreFiche::parcours,
        .auditoire = PublicFiche::intermediaire,
        .conditions = {ConditionFiche::unAgentOuvert},
        .etapes = {etape("Ne pas sonder en boucle",
                         "attendre retient sa réponse jusqu'à ce qu'il se passe quelque chose chez un agent ; tous "
                         "les autres verbes rendent la main tout de suite."),
                   etape("Dire ce qu'on guette",
                         "« idle » (l'écran s'est calmé, par défaut), « besoin » (l'agent pose une question), "
                         "« fini » (il l'a déclaré), « mort » (le processus est sorti), « motif » (une expression "
                         "régulière apparaît à l'écran)."),
                   etape("Ça rend toujours quelque chose",
                         "Atteint, délai dépassé ou terminal disparu, la réponse porte la raison, la durée et l'état "
                         "final ; soixante secondes par défaut, cinq minutes au plus."),
                   etape("Au-delà, c'est un relais",
                         "« quand Merlin a fini, préviens-moi » arme un relais qui survit à la requête ; un relais "
                         "peut aussi enchaîner un envoi à un autre agent au lieu de te prévenir."),
                   etape("Encore faut-il qu'il déclare",
                         "Un relais armé sur fini attend que l'agent appelle fini (ou bloque quand il est coincé) ; "
                         "un agent qui s'arrête sans un mot laisse le cockpit dans le doute et le relais en "
                         "suspens.")},
        .phrases = {phrase("attends que Merlin ait fini"),
                    phrase("préviens-moi quand il pose une question", "l'attente sur « besoin »"),
                    phrase("quand Merlin a fini, préviens-moi", "le relais : il survit à la requête")},
        .actions = {remplir("quand Merlin a fini, préviens-moi")},
    };
    return f;
}

const QList<FicheGuide> &fiches()
{
    static const QList<FicheGuide> toutes{parlerAuCockpit(),   laVoixOuLeTexte(),   faireTravaillerUnAgent(),
                                          parlerAHermes(),     lancerUneMission(),  laMemoirePartagee(),
                                          voirCeQuOnAChange(), attendreEtEtrePrevenu()};
    return toutes;
}

} // namespace GuideParcours
