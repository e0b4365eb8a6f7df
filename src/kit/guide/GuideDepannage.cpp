#include "kit/guide/GuideDepannage.h"

#include "kit/guide/FichesEcrites.h"

using namespace FichesEcrites;

namespace {

FicheGuide depannage(const char *id, const char *titre, const char *sousTitre, const char *symbole,
                     QList<EtapeGuide> etapes, QList<PhraseGuide> phrases, QList<ActionGuide> actions)
{
    return FicheGuide{
        .id = t(id),
        .titre = t(titre),
        .sousTitre = t(sousTitre),
        .symbole = t(symbole),
        .section = SectionGuide::depannage,
        .genre = GenreFiche::depannage,
        .auditoire = PublicFiche::debutant,
        .conditions = {},
        .etapes = std::move(etapes),
        .phrases = std::move(phrases),
        .actions = std::move(actions),
    };
}

} // namespace

namespace GuideDepannage {

// Key caps are written as this keyboard reads them; the folders, keys and prompts are this
// system's own.

const FicheGuide &voixMuette()
{
    static const FicheGuide f = depannage(
        "depannage-voix-muette", "La voix ne répond pas",
        "Tapez d'abord la même phrase : la réponse dit de quel côté est la panne.", "waveform.slash",
        {etape("Tapez la même phrase",
               "Tapez « fais le point » dans la barre de commande. Si ça marche, le routage et l'exécution sont sains "
               "et la panne est à l'entrée audio, que couvrent les trois étapes suivantes ; si ça échoue aussi, ce "
               "n'est pas une panne de voix et la fiche « Un agent ne trouve pas la porte » en dit plus."),
         etape("Le micro, côté système",
               "Ici, aucune autorisation à accorder : le cockpit écoute l'entrée par défaut du serveur de son "
               "(PipeWire ou PulseAudio) et rien ne vous le demandera. Vérifiez plutôt, dans les réglages du son du "
               "bureau ou avec pavucontrol, que l'entrée choisie est la bonne, qu'elle n'est pas coupée et que son "
               "volume n'est pas à zéro."),
         etape("La touche, et le mode qui va avec",
               "Dans Réglages, Voix, les touches d'usine sont trois modificateurs de droite : Alt droit pour la "
               "commande vocale (la touche Menu sur un clavier où Alt droit est AltGr), Ctrl droit pour la dictée "
               "et Super droit pour la conversation ; l'activation est "
               "« maintenir » (le micro vit le temps de l'appui) ou « appuyer/appuyer ». Pendant qu'un agent tient le "
               "clavier, une touche nue (Espace, une lettre) va à l'agent et seuls Ctrl+Shift et les modificateurs "
               "seuls passent : une touche réassignée sans Ctrl ne part jamais tant qu'un terminal est devant."),
         etape("Le niveau d'entrée, puis la clé",
               "Dans les mêmes réglages, « Tester » ouvre le micro huit secondes et dit son verdict, et « silence — le "
               "micro n'entend rien » désigne le périphérique, pas la reconnaissance ; un micro débranché depuis le "
               "dernier lancement retombe sans bruit sur l'entrée par défaut. Les modes Conversationnel et Fusion "
               "exigent une clé de fournisseur temps réel ; sans elle le mode retombe sur Local (la tuile a l'air "
               "choisie, le modèle ne démarre jamais).")},
        {phrase("fais le point", "à taper d'abord, pour trancher")}, {remplir("fais le point"), reglages("voix")});
    return f;
}

const FicheGuide &plateauEnDesordre()
{
    static const FicheGuide f = depannage(
        "depannage-plateau-encombre", "Le plateau est en désordre",
        "Dites « organise » : un plan bien choisi règle la plupart des cas en un geste.", "rectangle.3.group",
        {etape("Rangez d'abord",
               "« organise » ouvre le choix du plan ; un plan connu se nomme d'emblée : « organise en grille », "
               "« organise en colonnes », « mets tout en mode aperçu » (le navigateur en grand, les agents en rail à "
               "côté) ; « remets en automatique » rend le choix au produit."),
         etape("Ctrl+L range sans défaire votre travail",
               "Ctrl+L range en respectant les épingles : une fenêtre placée à la main reste où elle est. « remets "
               "tout en place » vide les épingles et réarrange tout ; Ctrl+L vient d'abord parce qu'il ne perd rien."),
         etape("Ne regardez plus qu'une chose",
               "« mets Merlin sur le stage » met un nœud plein cadre et les autres en rail sans toucher au canvas, et "
               "Échap (ou Ctrl+Shift+S) en sort avec tout à sa place ; « agrandis Merlin » laisse une fenêtre prendre "
               "toute la place et « remets les fenêtres » rétablit le plan."),
         etape("Puis fermez ce qui est fini",
               "« ferme Merlin » ferme une fenêtre par son nom, le seul geste de la fiche qui perd quelque chose, "
               "d'où sa dernière place. Pour retrouver le cadre sans rien fermer, « Tout voir » dans la palette "
               "recule la caméra jusqu'à ce que toutes les cartes tiennent, et « Recadrer le canvas » revient à "
               "100 % au centre.")},
        {phrase("organise en grille"), phrase("mets Merlin sur le stage", "un seul nœud en grand"),
         phrase("ferme Merlin", "quand c'est fini")},
        {remplir("organise en grille")});
    return f;
}

const FicheGuide &mauvaiseCible()
{
    static const FicheGuide f = depannage(
        "depannage-mauvaise-cible", "Le cockpit a visé la mauvaise fenêtre",
        "Demandez les noms exacts avant de viser : « fais le point » les donne tous.", "scope",
        {etape("Demandez les noms",
               "« fais le point » (le verbe etat) dit quels agents sont ouverts, dans quel état et sur quelle scène ; "
               "les noms qu'il donne sont les seules cibles valables des autres verbes (focus, dicter, souffler, "
               "capture). Un nom approximatif n'est pas repêché : quand deux terminaux correspondent aussi bien, rien "
               "n'est envoyé."),
         etape("Nommez la cible dans la phrase",
               "Dites « dis à Merlin de lancer les tests » plutôt que « dis à l'agent ». La résolution des noms "
               "pardonne la casse et les accents, puis essaie un préfixe (« Mer » marche tant qu'un seul nom commence "
               "ainsi) ; sans nom la consigne va à la fenêtre au regard, la cause la plus fréquente d'une consigne "
               "mal livrée."),
         etape("Posez un alias durable",
               "« appelle cette fenêtre le tunnel de paiement » étiquette une fenêtre ; l'étiquette (nommer_zone) "
               "devient aussitôt une cible valable de focus et de capture. Ce n'est pas un renommage : le nom que la "
               "fenêtre avait avant marche toujours."),
         etape("Ne confondez pas les trois verbes de visée",
               "focus amène au regard une fenêtre de la scène visible et ne change rien d'autre ; aller_scene change "
               "d'espace de travail ; ouvrir_agent ajoute un nouvel agent. Un « montre-moi Merlin » qui ouvre un "
               "second agent veut presque toujours dire que le nom n'a pas été reconnu : revenez à l'étape 1.")},
        {phrase("fais le point", "les noms exacts, d'abord"), phrase("appelle cette fenêtre le tunnel de paiement"),
         phrase("focus le tunnel de paiement", "une fois l'alias posé")},
        {lancer("fais le point")});
    return f;
}

const FicheGuide &agentSourd()
{
    static const FicheGuide f = depannage(
        "depannage-agent-sourd", "L'agent ignore ce que je lui dis",
        "Regardez son écran avant de répéter : il attend presque toujours une réponse, pas une consigne.",
        "ear.trianglebadge.exclamationmark",
        {etape("Lisez son écran avant de re-dicter",
               "« qu'est-ce que Merlin a répondu ? » (le verbe lire) rend le bas de l'écran de l'agent mot pour mot, "
               "le geste le moins cher ; pour ne lire que ce qui est sorti depuis la dernière consigne, lire_terminal "
               "avec depuis_prompt."),
         etape("La pastille le disait déjà : « besoin de vous »",
               "Le bas de l'écran de chaque agent est surveillé, et dès que l'agent pose une question sa fenêtre "
               "affiche « besoin de vous » au lieu de « travaille ». Le cas typique est le premier lancement de "
               "claude dans un nouveau dossier, qui demande « Do you trust the files in this folder? » : tant que ce "
               "dialogue s'affiche il n'y a pas de champ de saisie et tout ce qui est dicté est perdu."),
         etape("Un menu se répond par une TOUCHE, jamais par un texte",
               "dicter colle un texte, envoyer_touches presse des touches : « 1 entree » pour choisir dans un menu, "
               "« esc » pour quitter un dialogue, « ctrl+c » pour interrompre, « bas bas entree » pour se déplacer. "
               "Les touches sont séparées par des espaces et envoyées dans l'ordre, et une touche hors du vocabulaire "
               "refuse toute la séquence sans rien taper ; un « esc » dicté ne fait rien, car le texte collé est "
               "débarrassé de ses caractères de contrôle et arrive en trois lettres."),
         etape("En dernier recours seulement, relancez-le",
               "relancer_agent (« relance Merlin ») redémarre le même outil dans le même dossier avec un nouveau "
               "processus, et le travail en cours est perdu : le seul verbe destructeur du produit, d'où sa dernière "
               "place.")},
        {phrase("qu'est-ce que Merlin a répondu ?", "regarder avant d'agir"),
         phrase("envoie à Merlin la touche esc", "sortir d'un dialogue"),
         phrase("envoie à Merlin les touches 1 entree", "répondre à un menu")},
        {remplir("qu'est-ce que Merlin a répondu ?")});
    return f;
}

const FicheGuide &porteFermee()
{
    static const FicheGuide f = depannage(
        "depannage-porte-fermee", "Un agent ne trouve pas la porte",
        "Un seul fichier tranche : s'il n'est pas là, la porte n'est pas ouverte.", "door.left.hand.closed",
        {etape("Harlune tourne-t-il ?",
               "La porte n'existe que pendant que l'application tourne ; son adresse et son jeton sont réécrits à "
               "chaque lancement (un port choisi par le système, un jeton neuf) : application fermée, il n'y a rien "
               "à joindre."),
         etape("L'interrupteur",
               "En bas de Réglages, Voix, « Ouvrir la porte de commande » ; il est allumé par défaut, n'écoute que "
               "sur « 127.0.0.1 » et exige un jeton local. L'interrupteur agit tout de suite : le recocher rouvre la "
               "porte sans redémarrer."),
         etape("Le fichier témoin",
               "L'application publie son adresse dans « ~/.local/share/Harlune/porte-commande.json », un objet {host, "
               "pid, port, token} ; c'est le fichier que lit harlunectl, et son absence est exactement ce que veut "
               "dire « Porte introuvable ». Fichier présent et erreur quand même : le pid qu'il porte n'est plus "
               "celui de l'application vivante, et couper puis rallumer la porte le réécrit."),
         etape("L'agent, lui, l'a reçue AU LANCEMENT",
               "La porte est greffée sur un agent quand son terminal s'ouvre, avec les variables "
               "« HARLUNE_CONTROL_URL », « HARLUNE_CONTROL_TOKEN » et « HARLUNE_NODE_ID », et la configuration MCP "
               "quand l'outil parle MCP. Un agent ouvert avant la porte n'a rien et rien ne l'atteint plus tard : "
               "relancez-le. Depuis son terminal, « echo $HARLUNE_CONTROL_URL » qui imprime une ligne vide tranche "
               "le diagnostic.")},
        {phrase("harlunectl etat", "à taper dans le terminal d'un agent"),
         phrase("echo $HARLUNE_CONTROL_URL", "l'agent a-t-il reçu la porte ?")},
        {reglages("voix")});
    return f;
}

const FicheGuide &cliAbsent()
{
    static const FicheGuide f = depannage(
        "depannage-cli-absent", "Rien ne démarre quand je demande un agent",
        "Une carte par lanceur dit s'il est installé — et où on l'a cherché.", "terminal.fill",
        {etape("Regardez si le binaire est là",
               "Réglages, Agents & CLIs, montre une carte par lanceur (Claude Code, Codex, Grok, Gemini, Hermes) avec "
               "le chemin trouvé sous son nom, ou « Introuvable » ; « Re-sonder » relit le disque, utile juste après "
               "avoir installé un outil."),
         etape("Sachez OÙ on a cherché",
               "Seuls quelques dossiers sont regardés pour chaque outil : les siens propres, puis « ~/.local/bin », "
               "« /usr/local/bin », « /usr/bin », « ~/.npm-global/bin » et « ~/.bun/bin », et le fichier doit être "
               "exécutable. Le PATH du shell ne compte pas : un outil installé ailleurs marche dans un terminal et "
               "reste « Introuvable » ici ; un lien symbolique depuis l'un de ces dossiers règle le cas."),
         etape("La tuile s'ouvre puis meurt aussitôt",
               "Alors l'exécutable est là et a refusé un argument. Le cas type : une version de codex qui n'acceptait "
               "plus « --mcp-config » (« error: unexpected argument '--mcp-config' found ») et sortait aussitôt, la "
               "tuile s'ouvrant, le processus mourant et « terminé » s'affichant sans un mot ; codex reçoit désormais "
               "la porte par « -c mcp_servers.… ». Si un outil mis à jour recommence, ouvrez-le une fois à la main "
               "dans un terminal pour lire sa plainte."),
         etape("Vos propres flags, en dernier",
               "Les flags ajoutés à un lanceur dans les mêmes réglages partent au lancement de chaque terminal "
               "suivant, local, tmux et SSH ; un flag que l'outil ne connaît pas le tue au démarrage exactement comme "
               "ci-dessus. Videz le champ et relancez : si la tuile tient, le flag était la cause.")},
        {phrase("which claude codex grok gemini hermes",
                "à taper dans un terminal — le chemin doit être dans l'un des dossiers cherchés")},
        {reglages("agents")});
    return f;
}

const FicheGuide &hoteDistantMuet()
{
    static const FicheGuide f = depannage(
        "depannage-hote-distant", "Un agent distant ne répond plus",
        "Trois questions dans l'ordre : la machine répond-elle, la session existe-t-elle, l'a-t-on rebranchée ?",
        "network.slash",
        {etape("L'hôte répond-il SANS rien demander ?",
               "Chaque hôte est sondé sans interaction (« BatchMode=yes », un délai de trois secondes) : un hôte grisé "
               "dans la palette veut dire injoignable sans interaction (une clé non chargée dans l'agent ssh, une "
               "phrase de passe ou un mot de passe demandé), pas une machine morte. Le cockpit ne tape jamais de mot "
               "de passe pour vous : chargez la clé (« ssh-add ») ou connectez-vous une fois à la main, puis "
               "réessayez."),
         etape("L'hôte est-il seulement connu ?",
               "Réglages, Serveurs SSH, liste les hôtes et d'où vient chaque ligne ; il n'y a que deux sources, les "
               "blocs Host sans joker de « ~/.ssh/config » et « ~/.config/harlune/hotes.json » pour ce qui y est "
               "ajouté. Une machine absente des deux fichiers n'existe pas pour le cockpit."),
         etape("La session vit-elle encore là-bas ?",
               "Les sessions tmux distantes du cockpit portent toutes le préfixe « harlune- » (« harlune-claude », "
               "puis « harlune-claude-2 » pour un second agent du même outil sur la même machine) ; « tmux ls » sur "
               "l'hôte les liste avec leur dossier de travail, une information qui vient de tmux et reste vraie "
               "pendant que l'application locale est fermée."),
         etape("Rebranchez — n'ouvrez pas une seconde fois",
               "Redemander « ouvre un agent claude sur harlen-prod » ne crée pas de doublon : le lancement est "
               "« tmux new -A -s harlune-claude claude », et « new -A » rattache la session existante, n'en créant "
               "une que quand il n'y en a pas. Fermer la fenêtre ou éteindre cet ordinateur ne tue pas l'agent "
               "là-bas.")},
        {phrase("ouvre un agent claude sur harlen-prod", "rebranche la session existante"),
         phrase("ssh harlen-prod tmux ls", "à taper dans un terminal — les sessions qui vivent là-bas")},
        {reglages("ssh")});
    return f;
}

const QList<FicheGuide> &fiches()
{
    static const QList<FicheGuide> toutes{voixMuette(),  plateauEnDesordre(), mauvaiseCible(), agentSourd(),
                                          porteFermee(), cliAbsent(),         hoteDistantMuet()};
    return toutes;
}

} // namespace GuideDepannage
