#include "kit/guide/GuideConcepts.h"

#include "kit/guide/FichesEcrites.h"

using namespace FichesEcrites;

namespace GuideConcepts {

// Verbs, command lines and file names are quoted exactly: the reader types them. Paths are
// the ones this system uses.

const FicheGuide &porteDeCommande()
{
    static const FicheGuide f{
        .id = t("concept-porte-commande"),
        .titre = t("La porte et ses quatre visages"),
        .sousTitre = t("Une table de vérité, quatre façons de la parler : la voix, le CLI, MCP, le guide de l'agent."),
        .symbole = t("point.3.connected.trianglepath.dotted"),
        .section = SectionGuide::essentiels,
        .genre = GenreFiche::concept_,
        .auditoire = PublicFiche::aguerri,
        .conditions = {},
        .etapes = {etape("Une seule table",
                         "La table des verbes de contrôle (CommandeControle.outilsPorte) porte chaque verbe avec sa "
                         "description et ses paramètres ; rien d'autre ne définit ce que le cockpit sait faire. Les "
                         "outils MCP, l'aide de harlunectl, les fiches de commande du guide et la liste du guide de "
                         "l'agent en sont tous dérivés."),
                   etape("Le routeur canonique",
                         "CommandeControle.canonique normalise le nom de l'action (minuscules, tirets en soulignés), "
                         "puis replie les alias anglais sur les noms français (« state » vers « etat », « remember » "
                         "vers « retiens », « send_keys » vers « envoyer_touches »). Une action hors de la table ne "
                         "casse rien : elle se décode en inconnue et la porte le dit."),
                   etape("Le transport est local et éphémère",
                         "L'application ouvre un serveur interne sur « 127.0.0.1 », sur un port choisi par le "
                         "système, derrière un jeton bearer tiré à chaque lancement. Les clients postent un objet "
                         "action sur « /action ». L'adresse est publiée dans "
                         "« ~/.local/share/Harlune/porte-commande.json » ({host, pid, port, token}), le fichier que "
                         "le client en ligne de commande lit pour trouver l'application ; rien n'est exposé hors de "
                         "la machine."),
                   etape("Les quatre visages",
                         "La voix décode les mêmes verbes ; harlunectl les offre en sous-commandes avec « --json » "
                         "et un code de sortie non nul quand la porte refuse ; harlune-mcp les publie en outils MCP "
                         "préfixés « hrl_ » (protocole « 2024-11-05 ») ; le guide de l'agent écrit la doctrine "
                         "par-dessus. Un nouveau verbe entre d'abord dans la table, et les quatre visages le voient "
                         "ensuite."),
                   etape("La greffe dans un CLI lancé",
                         "InjectionPorte calcule ce qui s'ajoute au lancement d'un agent : « --mcp-config » avec un "
                         "fichier pour claude, une surcharge « -c mcp_servers.harlune.… » répétée pour codex (une "
                         "surcharge par invocation, le fichier de configuration codex de l'utilisateur intact). "
                         "Réglage coupé, ou pour un outil en ligne de commande qui ne parle pas MCP, aucun argument "
                         "ni aucune variable n'est ajouté et la commande de lancement reste octet pour octet ce "
                         "qu'elle était.")},
        .phrases = {phrase("harlunectl etat --json"),
                    phrase("harlunectl mcp-config", "la config à coller dans un autre CLI")},
        .actions = {},
    };
    return f;
}

const FicheGuide &memoireDuPlateau()
{
    static const FicheGuide f{
        .id = t("concept-memoire"),
        .titre = t("La mémoire du plateau"),
        .sousTitre = t("Une base SQLite locale, une recherche hybride, et une portée qui étiquette sans filtrer."),
        .symbole = t("archivebox"),
        .section = SectionGuide::memoire,
        .genre = GenreFiche::concept_,
        .auditoire = PublicFiche::aguerri,
        .conditions = {},
        .etapes = {etape("Un fichier SQLite, pas un journal de lignes",
                         "La mémoire est le fichier « memoire.db » du dossier de données de l'application "
                         "(« ~/.local/share/Wexmoor »), ouvert avec la bibliothèque SQLite du système, qui embarque "
                         "FTS5 et bm25. Une table « memoire » porte les données et une table virtuelle "
                         "« memoire_fts » l'index, avec le tokenizer « unicode61 remove_diacritics 2 » (le français "
                         "replié, accents ôtés)."),
                   etape("Trois surfaces de texte par fiche",
                         "artefact est le cas normalisé, dense en signal ; reformulations la paraphrase ; brut le "
                         "corps entier, qui garde trouvables les jetons exacts (un nombre que l'artefact a perdu). "
                         "Les trois partagent un index."),
                   etape("Le rappel est hybride",
                         "rappelle lance quatre classements (FTS5 sur chacune des trois colonnes, plus une sélection "
                         "lexicale morphologique), les fusionne par fusion des rangs réciproques, décote l'âge pour "
                         "les seules tâches, garde au plus deux résultats par source et rend les k premiers, 5 par "
                         "défaut."),
                   etape("La dédup et le verrou sont dans le schéma",
                         "« UNIQUE(source, source_id) » rend l'upsert idempotent ; une entrée corrigée à la main "
                         "devient human_locked et n'est jamais réécrite par une distillation ; une entrée périmée "
                         "devient stale et quitte la recherche sans être détruite."),
                   etape("La fiche est la vérité, la base est un index",
                         "retiens écrit d'abord un fichier markdown dans le dossier mémoire du projet "
                         "« .harlune/memoire/ » (front matter portee et scene, la note pour corps), puis l'indexe. Le "
                         "dossier est ignoré par git ; un fichier posé là à la main entre dans l'index à la "
                         "prochaine ouverture de la scène ; perdre « memoire.db » ne perd rien, elle se reconstruit "
                         "depuis les fichiers markdown."),
                   etape("La portée est un périmètre de lecture",
                         "retiens écrit une entrée de source note avec l'id « porte-<uuid> », et range portee "
                         "(« canvas » par défaut, ou « global ») et l'id de la scène courante dans ses métadonnées. "
                         "rappelle depuis une scène écarte les notes marquées pour une autre scène et classe celles "
                         "de cette scène devant le fonds commun, en bonus de classement et jamais en tri à deux "
                         "étages ; ce qui n'est pas marqué canvas (leçons, tâches, fichiers markdown) est commun et "
                         "lisible de partout.")},
        .phrases = {phrase("harlunectl retiens \"le port dev est 5173\""), phrase("harlunectl rappelle port --limite 3"),
                    phrase("retiens que le port dev est 5173", "à la voix")},
        .actions = {remplir("retiens que le port dev est 5173")},
    };
    return f;
}

const FicheGuide &hermes()
{
    static const FicheGuide f{
        .id = t("concept-hermes"),
        .titre = t("Ridaru, de bout en bout"),
        .sousTitre = t("Un tunnel SSH, une gateway OpenAI-compatible en SSE, une session qui vit là-bas — et un repli "
                       "qui ne rejoue jamais un acte."),
        .symbole = t("network"),
        .section = SectionGuide::conversation,
        .genre = GenreFiche::concept_,
        .auditoire = PublicFiche::aguerri,
        .conditions = {},
        .etapes = {etape("D'abord rendre la gateway joignable",
                         "Le tunnel est une redirection locale ssh vers le port distant sur « 127.0.0.1 », et "
                         "l'adresse de base est le port local redirigé avec le chemin « /v1 ». Le réveil distant est "
                         "« nohup … gateway run » (le mot gateway seul est un groupe de sous-commandes) ; rien n'est "
                         "réveillé quand « pgrep -f '[h]ermes gateway' » en trouve une qui tourne, car une seconde "
                         "gateway sur une machine partagée serait pire qu'aucune."),
                   etape("La route est OpenAI-compatible",
                         "Le client poste sur « chat/completions » en server-sent events, la clé dans l'en-tête "
                         "« X-Hermes-Session-Key » et le fil dans « X-Hermes-Session-Id » ; le découpage des "
                         "événements vit une seule fois dans le lecteur de flux partagé, et ce client n'y ajoute que "
                         "le sens."),
                   etape("Le fil entier ne voyage jamais",
                         "Le corps ne porte que le dernier message ; l'historique reste chez Ridaru et se retrouve "
                         "par l'identifiant de session."),
                   etape("Le premier tour passe par le CLI",
                         "La gateway ne connaît que des identifiants, et le nom d'un fil n'existe que pour la ligne "
                         "de commande distante : le premier tour d'une carte passe donc par la ligne de commande "
                         "pour résoudre ou nommer le fil et en rapporter l'identifiant, et les tours suivants "
                         "coulent dessus ; la gateway accepte un identifiant né de la ligne de commande."),
                   etape("Le repli refuse de rejouer un acte",
                         "Un flux qui s'arrête sans sa sentinelle « [DONE] » est une coupure, pas une fin ; "
                         "RepliApresCoupure.decider tranche alors : du texte déjà reçu ne bloque pas et la requête "
                         "est rejouée par la ligne de commande ; un appel d'outil vu, ou une approbation en attente, "
                         "bloque, et le cockpit l'annonce et laisse l'humain redemander.")},
        .phrases = {phrase("harlunectl ouvrir_chat"),
                    phrase("harlunectl message_chat \"où en est le déploiement ?\"")},
        .actions = {},
    };
    return f;
}

const FicheGuide &missions()
{
    static const FicheGuide f{
        .id = t("concept-missions"),
        .titre = t("Les missions et leur verdict"),
        .sousTitre = t("Un ledger à côté d'une machine à états : « done » exige deux preuves, le worker qui reporte et "
                       "le verify qui sort 0."),
        .symbole = t("gearshape.2"),
        .section = SectionGuide::agents,
        .genre = GenreFiche::concept_,
        .auditoire = PublicFiche::aguerri,
        .conditions = {},
        .etapes = {etape("Un ledger, pas un tableau à colonnes",
                         "pondre_agent ouvre une carte headless et inscrit la tâche au ledger de la porte, "
                         "LedgerPorte (id de carte, nom, outil en ligne de commande, commande verify, verdict du "
                         "verify) ; le ledger ne tient pas l'avancement, il le lit sur la carte."),
                   etape("La machine à états est celle du moteur headless",
                         "EtatHeadless a les états « lancee », « travaille », « attend_permission », « rend », "
                         "« finie_succes », « finie_echec » et « interrompue », les trois derniers terminaux ; "
                         "« attend_permission » est un vrai état : un hook PreToolUse a laissé une demande et l'outil "
                         "est suspendu dessus."),
                   etape("« done » exige deux preuves",
                         "Quand la carte atteint un état terminal, le verify ne tourne que si elle a réussi ; la "
                         "commande tourne sous « /bin/sh -lc » dans l'espace de travail et son code de sortie "
                         "décide, 0 donnant « done » et tout le reste « verify_echec » ; sans verify, le succès du "
                         "worker suffit."),
                   etape("Le vocabulaire de statut rendu par taches",
                         "« en_attente » (aucune carte connue), « en_cours », « attend_permission », "
                         "« interrompue », « echec », puis sur un succès « verification » jusqu'à ce que le verify "
                         "soit tranché, « verify_echec » ou « done » ; chaque ligne donne aussi le coût en dollars, "
                         "l'identifiant de session et la dernière ligne vue."),
                   etape("Un agent qui se tait n'a rien dit",
                         "fini et bloque sont les seuls signaux de fin et d'arrêt de la porte ; un agent qui s'oublie "
                         "dans sa propre déclaration voit agent rempli avec « HARLUNE_NODE_ID » ; une ponte est "
                         "limitée à cinq copies.")},
        .phrases = {phrase("harlunectl taches --json"), phrase("harlunectl fini --note \"lot C livré\""),
                    phrase("où en sont les tâches ?", "à la voix")},
        .actions = {remplir("où en sont les tâches ?")},
    };
    return f;
}

const FicheGuide &scenes()
{
    static const FicheGuide f{
        .id = t("concept-scenes"),
        .titre = t("Les scènes, un projet chacune"),
        .sousTitre = t("Une scène porte un dossier, parfois un hôte ; les agents y naissent, et ce qui n'est pas à "
                       "elle est masqué, jamais tué."),
        .symbole = t("square.grid.2x2"),
        .section = SectionGuide::plateau,
        .genre = GenreFiche::concept_,
        .auditoire = PublicFiche::intermediaire,
        .conditions = {},
        .etapes = {etape("Une scène-dossier est un projet",
                         "SceneWorkspace tient un dossier absolu dont elle prend le nom, ses fenêtres d'agents, ses "
                         "sessions de terminal, ses épingles, ses positions et son plan de fenêtres ; la « Scène "
                         "principale » est la seule à n'avoir jamais de dossier."),
                   etape("Les agents naissent dans la scène",
                         "Un terminal ouvert dans une scène démarre dans son dossier et lui appartient ; vu d'une "
                         "autre scène, il est masqué, jamais tué."),
                   etape("Une scène qui porte un hôte est distante",
                         "Le champ hote nomme une ligne de la table des hôtes SSH ; quand il est posé, chaque "
                         "terminal ouvert dans la scène naît là-bas, dans le dossier de la scène, par ssh et tmux, "
                         "et le chemin n'est pas ramené au dossier personnel de cette machine (le shell distant "
                         "développe le tilde)."),
                   etape("Basculer, c'est capturer puis reposer",
                         "aller_scene bascule de scène : la scène courante est capturée, la visite horodatée, les "
                         "identifiants des sessions mortes purgés, les fenêtres voulues rouvertes et tout le reste "
                         "masqué ; la vue suit quand la fenêtre qu'elle visait vient d'être masquée."),
                   etape("Ce qui survit à un quit",
                         "Les scènes sont enregistrées dans « session.json » du dossier d'état et relues avec "
                         "tolérance (un fichier d'une version plus ancienne ne perd que ce qui n'a plus de sens) ; "
                         "les processus ne survivent que par tmux : la scène garde ses noms de session, locaux et "
                         "distants, et « tmux new -A » les rattache ; l'écran d'accueil trie ses trois scènes "
                         "récentes par dernière visite.")},
        .phrases = {phrase("harlunectl aller_scene brelvo"),
                    phrase("harlunectl etat --json", "pour lire les noms de scènes exacts")},
        .actions = {ActionsGuide::MontrerScenes{}},
    };
    return f;
}

const FicheGuide &agentsDistants()
{
    static const FicheGuide f{
        .id = t("concept-agents-distants"),
        .titre = t("Les agents distants"),
        .sousTitre = t("Un hôte est une ligne de données ; l'agent vit dans un tmux qui lui survit, et le même tampon "
                       "texte fait tourner tout le reste du produit."),
        .symbole = t("server.rack"),
        .section = SectionGuide::agents,
        .genre = GenreFiche::concept_,
        .auditoire = PublicFiche::aguerri,
        .conditions = {},
        .etapes = {etape("Un hôte est une donnée, pas un embranchement",
                         "Les hôtes viennent de deux sources, les ajouts de « ~/.config/harlune/hotes.json » et "
                         "« ~/.ssh/config », dont seuls comptent les blocs Host sans joker (un bloc à joker est une "
                         "règle, pas une machine) ; aucun mot de passe n'est rangé ni tapé pour l'humain : ssh le "
                         "demande dans le terminal et l'humain répond."),
                   etape("Le spawn tient en une ligne",
                         "« ssh -t <destination> -- tmux new -A -s harlune-<cli>[-<rang>] <cli> » ; « new -A » est "
                         "toute la promesse de survie : l'agent survit à la fermeture de cette machine-ci, et "
                         "rouvrir le même nom rattache la session au lieu d'en lancer une seconde ; le rang ne sert "
                         "qu'à ouvrir un second agent du même outil sur la même machine."),
                   etape("Rien de la table ne part nu",
                         "ssh joint ses arguments distants et tend la chaîne au shell de connexion : ce qui part est "
                         "du texte shell, pas un vecteur d'arguments. Le nom tmux, le nom de l'outil et ses arguments "
                         "passent tous par CommandeSSH.guillemeter (guillemets simples, un guillemet simple écrit "
                         "comme les quatre caractères guillemet, barre oblique inverse, guillemet, guillemet), la "
                         "seule fonction de citation, qui empêche une donnée de devenir une commande sur l'autre "
                         "machine."),
                   etape("La Volière demande à tmux, pas à l'app",
                         "VoliereTmux lit « tmux ls -F » au format « #S », deux-points, « #{session_path} » : nom et "
                         "dossier en un échange. Les deux-points séparent parce que tmux les interdit dans un nom de "
                         "session (il les remplace par un souligné) : le premier deux-points d'une ligne est donc "
                         "toujours la frontière et aucune couche shell ne peut le manger (une tabulation s'est perdue "
                         "sur un hôte) ; le dossier vient de tmux et reste lisible pendant que l'application locale "
                         "est fermée."),
                   etape("Les sessions nées hors du plateau",
                         "SessionsExterieures lit les journaux que claude laisse dans "
                         "« ~/.claude/projects/<cwd encodé>/<uuid>.jsonl », pour que les agents lancés ailleurs "
                         "puissent être proposés ; « --resume » rattache une session et ne la duplique pas."),
                   etape("Le téléphone frappe à la même porte",
                         "L'app compagnon du téléphone, Ravinel, lit « porte-commande.json » par son tunnel SSH et "
                         "poste sur la porte locale de l'ordinateur : la voix du téléphone n'a pas plus de pouvoir "
                         "qu'un doigt sur le clavier, le même exécuteur, avec les mêmes approbations.")},
        .phrases = {phrase("harlunectl ouvrir_agent --cli claude --hote harlen-prod"),
                    phrase("harlunectl etat --json", "pour voir qui vit où")},
        .actions = {},
    };
    return f;
}

const QList<FicheGuide> &fiches()
{
    static const QList<FicheGuide> toutes{porteDeCommande(), memoireDuPlateau(), hermes(),
                                          missions(),        scenes(),           agentsDistants()};
    return toutes;
}

} // namespace GuideConcepts
