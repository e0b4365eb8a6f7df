#include "kit/socle/Verbes.h"

#include "kit/socle/Texte.h"

#include <algorithm>
#include <charconv>

namespace SocleVerbes {

namespace {

// Each verb: its name, its description in French then in English, its parameters (name,
// kind, required, description in French then in English).
constexpr Parametre p_etat[] = {
    {"format", Genre::texte, false, "texte (défaut) ou json.", "texte (default) or json."},
};

constexpr Parametre p_focus[] = {
    {"cible", Genre::texte, true, "Le nom de l'agent, du membre du crew ou de la fenêtre",
     "The name of the agent, of the crew member or of the window"},
};

constexpr Parametre p_aller_scene[] = {
    {"nom", Genre::texte, true, "Le nom de la scène (ou de son dossier)",
     "The name of the scene (or of its folder)"},
};

constexpr Parametre p_dicter[] = {
    {"texte", Genre::texte, true, "La consigne à taper, VERBATIM, sans l'adresse",
     "The instruction to type, VERBATIM, without the address"},
    {"agent", Genre::texte, false, "Le nom de l'agent visé. Vide = celui qu'on regarde.",
     "The name of the agent meant. Empty = the one being looked at."},
    {"valider", Genre::booleen, false, "false pour poser sans envoyer. Défaut true.",
     "false to put it in without sending. Default true."},
};

constexpr Parametre p_ouvrir_agent[] = {
    {"cli", Genre::texte, false, "Le CLI à lancer : claude, codex, grok, gemini. Vide = le premier installé.",
     "The CLI to start: claude, codex, grok, gemini. Empty = the first one installed."},
    {"dossier", Genre::texte, false, "Le dossier de travail. Vide = la scène courante.",
     "The working folder. Empty = the current scene."},
    {"hote", Genre::texte, false, "L'hôte distant. Vide = cette machine.",
     "The remote host. Empty = this machine."},
};

constexpr Parametre p_ouvrir_web[] = {
    {"cible", Genre::texte, true, "L'adresse ou la recherche, telle que dite",
     "The address or the search, as said"},
    {"externe", Genre::booleen, false, "true pour le navigateur système. Défaut false.",
     "true for the system browser. Default false."},
};

constexpr Parametre p_lire[] = {
    {"agent", Genre::texte, false, "Le nom de l'agent à lire. Vide = celui qu'on regarde.",
     "The name of the agent to read. Empty = the one being looked at."},
};

constexpr Parametre p_resumer[] = {
    {"agent", Genre::texte, false, "Le nom de l'agent à résumer. Vide = celui qu'on regarde.",
     "The name of the agent to sum up. Empty = the one being looked at."},
};

constexpr Parametre p_retiens[] = {
    {"texte", Genre::texte, true, "La note à retenir, fidèle et complète",
     "The note to remember, faithful and complete"},
    {"portee", Genre::texte, false, "canvas (défaut) ou global.", "canvas (default) or global."},
};

constexpr Parametre p_rappelle[] = {
    {"requete", Genre::texte, false, "Ce qu'on cherche. Vide = les plus récentes.",
     "What is searched for. Empty = the most recent."},
    {"limite", Genre::texte, false, "Combien de fiches au plus. Défaut 5.",
     "How many notes at most. Default 5."},
};

constexpr Parametre p_commande[] = {
    {"texte", Genre::texte, true, "La demande, fidèle et complète, en français",
     "The request, faithful and complete, in French"},
};

constexpr Parametre p_pondre_agent[] = {
    {"cli", Genre::texte, true, "Le CLI à lancer", "The CLI to start"},
    {"prompt", Genre::texte, true, "La consigne de fond de l'agent", "The agent's standing instruction"},
    {"verify", Genre::texte, false,
     "La commande shell qui atteste la réussite (exit 0). Vide = pas de verify.",
     "The shell command that attests success (exit 0). Empty = no verify."},
    {"nom", Genre::texte, false, "Le nom à donner. Vide = attribué.", "The name to give. Empty = assigned."},
    {"nombre", Genre::texte, false, "Combien d'exemplaires. Défaut 1.", "How many copies. Default 1."},
};

constexpr Parametre p_souffler[] = {
    {"agent", Genre::texte, true, "Le nom de l'agent visé", "The name of the agent meant"},
    {"texte", Genre::texte, true, "Le message à souffler", "The message to send"},
};

constexpr Parametre p_lire_terminal[] = {
    {"agent", Genre::texte, true, "Le nom de l'agent", "The name of the agent"},
    {"depuis_prompt", Genre::booleen, false, "true pour ne lire que depuis le dernier prompt. Défaut false.",
     "true to read only since the last prompt. Default false."},
};

constexpr Parametre p_shell[] = {
    {"commande", Genre::texte, true, "La commande shell à exécuter", "The shell command to run"},
    {"cible", Genre::texte, false, "Le node/terminal où l'exécuter. Vide = un terminal dédié.",
     "The node/terminal to run it in. Empty = a dedicated terminal."},
};

constexpr Parametre p_capture[] = {
    {"cible", Genre::texte, false,
     "Le nom d'un agent, d'une session ou d'une carte. Vide = la fenêtre entière.",
     "The name of an agent, a session or a card. Empty = the whole window."},
    {"chemin", Genre::texte, false,
     "Où écrire le PNG (fichier .png, ou dossier). Vide = un fichier daté dans le dossier de captures.",
     "Where to write the PNG (a .png file, or a folder). Empty = a dated file in the captures folder."},
    {"inline", Genre::booleen, false,
     "true pour recevoir le PNG en base64 dans la réponse au lieu d'un chemin. Défaut false.",
     "true to get the PNG in base64 in the reply instead of a path. Default false."},
};

constexpr Parametre p_capture_web[] = {
    {"chemin", Genre::texte, false,
     "Où écrire le PNG (fichier .png, ou dossier). Vide = un fichier daté dans le dossier de captures.",
     "Where to write the PNG (a .png file, or a folder). Empty = a dated file in the captures folder."},
    {"inline", Genre::booleen, false,
     "true pour recevoir le PNG en base64 dans la réponse au lieu d'un chemin. Défaut false.",
     "true to get the PNG in base64 in the reply instead of a path. Default false."},
};

constexpr Parametre p_diffuser[] = {
    {"texte", Genre::texte, true, "Le message à diffuser, MOT POUR MOT, sans adresse",
     "The message to broadcast, WORD FOR WORD, without address"},
    {"scene_seulement", Genre::booleen, false,
     "true pour ne viser que les agents de la scène visible. Défaut false (tous les agents ouverts).",
     "true to aim only at the agents of the visible scene. Default false (all open agents)."},
};

constexpr Parametre p_fini[] = {
    {"note", Genre::texte, false,
     "Ce qui a été fait, en une phrase. Facultatif — c'est le journal qui la porte.",
     "What was done, in one sentence. Optional — the log carries it."},
    {"agent", Genre::texte, false, "Qui déclare. Vide = l'agent du terminal appelant (HARLUNE_NODE_ID).",
     "Who declares. Empty = the agent of the calling terminal (HARLUNE_NODE_ID)."},
};

constexpr Parametre p_bloque[] = {
    {"raison", Genre::texte, true,
     "Ce qui bloque, en une phrase : la question posée, la permission attendue, l'erreur rencontrée",
     "What blocks, in one sentence: the question asked, the permission awaited, the error met"},
    {"agent", Genre::texte, false, "Qui déclare. Vide = l'agent du terminal appelant (HARLUNE_NODE_ID).",
     "Who declares. Empty = the agent of the calling terminal (HARLUNE_NODE_ID)."},
};

constexpr Parametre p_postit[] = {
    {"texte", Genre::texte, true, "Ce qui est écrit sur la note, tel quel",
     "What is written on the note, as it is"},
};

constexpr Parametre p_nommer_zone[] = {
    {"nom", Genre::texte, true, "L'étiquette à poser, en clair : « le tunnel de paiement », « le front »",
     "The label to put, in plain words: “the payment funnel”, “the front”"},
    {"cible", Genre::texte, false,
     "La fenêtre à étiqueter (nom d'agent, de session ou de carte). Vide = celle au regard.",
     "The window to label (an agent's, session's or card's name). Empty = the one being looked at."},
};

constexpr Parametre p_relancer_agent[] = {
    {"agent", Genre::texte, true,
     "Le nom de l'agent à relancer. Exigé : on ne relance jamais « celui qu'on regarde » par défaut.",
     "The name of the agent to restart. Required: “the one being looked at” is never restarted by default."},
};

constexpr Parametre p_script[] = {
    {"genre", Genre::texte, true, "test (jouer les tests) ou install (installer les dépendances)",
     "test (run the tests) or install (install the dependencies)"},
    {"dossier", Genre::texte, false, "Le dossier du chantier. Vide = celui de la scène courante.",
     "The project's folder. Empty = the current scene's."},
};

constexpr Parametre p_ouvrir_chat[] = {
    {"hote", Genre::texte, false,
     "La machine où Ridaru tourne. Vide = celle que le cockpit a présentie (session ouverte, puis réglage, "
     "puis hôte joignable).",
     "The machine Ridaru runs on. Empty = the one the cockpit sensed (open session, then setting, then "
     "reachable host)."},
    {"texte", Genre::texte, false,
     "Une première demande à envoyer tout de suite. Vide = la carte s'ouvre et attend.",
     "A first request to send at once. Empty = the card opens and waits."},
};

constexpr Parametre p_message_chat[] = {
    {"texte", Genre::texte, true, "Le message à écrire à Ridaru, fidèle et complet, sans l'adresse",
     "The message to write to Ridaru, faithful and complete, without the address"},
    {"cible", Genre::texte, false,
     "L'hôte de la conversation visée, quand plusieurs sont ouvertes. Vide = la dernière ouverte.",
     "The host of the conversation meant, when several are open. Empty = the last one opened."},
};

constexpr Parametre p_attendre[] = {
    {"agent", Genre::texte, true, "Le nom de l'agent à observer", "The name of the agent to watch"},
    {"jusqu_a", Genre::texte, false,
     "idle (l'écran s'est calmé, défaut), besoin (il pose une question), fini (il a déclaré avoir fini), "
     "mort (le processus est sorti) ou motif (une expression régulière paraît à l'écran).",
     "idle (the screen calmed down, default), besoin (it asks a question), fini (it declared it has "
     "finished), mort (the process exited) or motif (a regular expression shows on screen)."},
    {"motif", Genre::texte, false,
     "L'expression régulière à guetter dans l'écran (200 caractères au plus). La donner suffit à choisir "
     "jusqu_a: motif.",
     "The regular expression to watch for on the screen (200 characters at most). Giving it is enough to "
     "choose jusqu_a: motif."},
    {"timeout_s", Genre::texte, false, "Combien de secondes au plus. Défaut 60, plafond 300.",
     "How many seconds at most. Default 60, ceiling 300."},
};

constexpr Parametre p_envoyer_touches[] = {
    {"agent", Genre::texte, true, "Le nom de l'agent visé", "The name of the agent meant"},
    {"touches", Genre::texte, true,
     "La séquence, séparée par des espaces : « esc », « 1 entree », « ctrl+c »",
     "The sequence, separated by spaces: “esc”, “1 enter”, “ctrl+c”"},
};

constexpr Parametre p_ranger[] = {
    {"plan", Genre::texte, false,
     "grille, colonnes, scene, apercu_agents ou auto. Vide = apercu_agents si une vedette est nommée, sinon "
     "auto.",
     "grille, colonnes, scene, apercu_agents or auto. Empty = apercu_agents if a vedette is named, else "
     "auto."},
    {"vedette", Genre::texte, false,
     "La fenêtre qui prend la grande place (nom d'agent, de session, ou étiquette posée par nommer_zone). "
     "Vide = le cockpit la déduit.",
     "The window that takes the big place (an agent's or session's name, or a label put by nommer_zone). "
     "Empty = the cockpit works it out."},
};

constexpr Parametre p_nommage[] = {
    {"noms", Genre::texte, true,
     "Les indicatifs séparés par des virgules, dans l'ordre où ils seront distribués : « Mal, Zoe, Wash ». "
     "Un tableau JSON ([\"Mal\",\"Zoe\"]) est accepté aussi. Une chaîne VIDE demande explicitement le retour "
     "au roster d'usine.",
     "The call signs separated by commas, in the order they will be handed out: “Mal, Zoe, Wash”. A JSON "
     "array ([\"Mal\",\"Zoe\"]) is accepted too. An EMPTY string explicitly asks for the factory roster "
     "back."},
};

constexpr Parametre p_fermer[] = {
    {"cible", Genre::texte, false,
     "Le nom de l'agent, de la conversation ou de la fenêtre. Vide = celle qu'on regarde.",
     "The name of the agent, of the conversation or of the window. Empty = the one being looked at."},
};

constexpr Parametre p_fermer_tout[] = {
    {"sauf", Genre::texte, false,
     "Les noms à ÉPARGNER, séparés par des virgules : « Merlin, Milan ». Vide = on ferme tout.",
     "The names to SPARE, separated by commas: “Merlin, Milan”. Empty = everything is closed."},
};

constexpr Verbe lignes[] = {
    {"etat",
     "Dit ce qui se passe sur TOUT le plateau : quels agents sont ouverts, dans quel état (travaille, attend "
     "une réponse, au repos) et sur quelle scène. À appeler pour « où on en est ? », « qui travaille ? », « "
     "fais le point ».",
     "Tells what is going on across the WHOLE board: which agents are open, in which state (working, waiting "
     "for an answer, at rest) and on which scene. Call it for “where are we?”, “who is working?”, “take "
     "stock”.",
     p_etat},
    {"focus",
     "Met une fenêtre EN GRAND sur la scène visible : un agent de terminal, un membre du crew, ou une "
     "fenêtre nommée. « mets Harfang sur scène », « montre-moi Merlin ». Ne change PAS de scène "
     "(aller_scene) et n'ouvre aucun terminal (ouvrir_agent).",
     "Makes a window BIG on the visible scene: a terminal agent, a crew member, or a named window. “put "
     "Harfang on stage”, “show me Merlin”. Does NOT change scene (aller_scene) and opens no terminal "
     "(ouvrir_agent).",
     p_focus},
    {"aller_scene",
     "Bascule vers une autre SCÈNE de travail, nommée d'après un projet ou un dossier (« Sources », « "
     "Atelier »). « va sur la scène Sources », « change de scène ». Un SITE ou une adresse n'est PAS une "
     "scène : c'est ouvrir_web.",
     "Switches to another work SCENE, named after a project or a folder (“Sources”, “Atelier”). “go to the "
     "Sources scene”, “change scene”. A SITE or an address is NOT a scene: that is ouvrir_web.",
     p_aller_scene},
    {"dicter",
     "Tape un texte DANS le terminal d'un agent (Merlin, Milan…) et l'envoie — ou l'envoie à la CONVERSATION "
     "Ridaru qui porte ce nom, c'est le même geste. C'est l'outil de TOUTE consigne adressée à un agent "
     "visible. Tu transmets la consigne MOT POUR MOT, débarrassée de la seule adresse (« dis à Merlin de »). "
     "Ce n'est PAS le repli des demandes sans terminal cible — celles-là, commande.",
     "Types a text INTO an agent's terminal (Merlin, Milan…) and sends it — or sends it to the Ridaru "
     "CONVERSATION of that name, the same gesture. It is the tool for EVERY instruction addressed to a "
     "visible agent. You pass the instruction on WORD FOR WORD, stripped of the address alone (“tell Merlin "
     "to”). It is NOT the fallback for requests with no target terminal — those go to commande.",
     p_dicter},
    {"ouvrir_agent",
     "Ouvre un NOUVEAU terminal d'agent : « ouvre un agent claude », « lance un codex dans Sources », « "
     "ouvre un grok sur harlen-prod ». Le nouvel agent reçoit un nom propre. Pour parler à un agent DÉJÀ "
     "ouvert, c'est dicter.",
     "Opens a NEW agent terminal: “open a claude agent”, “start a codex in Sources”, “open a grok on "
     "harlen-prod”. The new agent gets a proper name. For talking to an agent ALREADY open, that is dicter.",
     p_ouvrir_agent},
    {"ouvrir_web",
     "Ouvre une page WEB dans la carte navigateur : une adresse (« va sur exemple.fr ») ou une recherche. "
     "Tranche la confusion « va sur … » : un nom de scène → aller_scene ; un domaine, une URL ou une "
     "recherche → ouvrir_web.",
     "Opens a WEB page in the browser card: an address (“go to example.com”) or a search. Settles the “go to "
     "…” confusion: a scene name → aller_scene; a domain, a URL or a search → ouvrir_web.",
     p_ouvrir_web},
    {"lire",
     "Lit le BAS DE L'ÉCRAN d'un agent et te le rend TEL QUEL : « qu'est-ce que Merlin a répondu ? », « "
     "lis-moi l'erreur ». Pour un compte rendu condensé, préfère resumer.",
     "Reads the BOTTOM OF an agent's SCREEN and gives it back AS IT IS: “what did Merlin answer?”, “read me "
     "the error”. For a condensed report, prefer resumer.",
     p_lire},
    {"resumer",
     "Donne le RÉSUMÉ du travail d'un agent, déjà condensé par le cockpit : « où en est Merlin ? », « résume "
     "les résultats ». Moins bavard que lire.",
     "Gives the SUMMARY of an agent's work, already condensed by the cockpit: “how is Merlin doing?”, “sum "
     "up the results”. Less wordy than lire.",
     p_resumer},
    {"retiens",
     "Écrit une note dans la mémoire CANONIQUE du canvas — la seule mémoire durable partagée : « retiens que "
     "le port dev est 5173 », « note que la démo est jeudi ». La portee canvas (défaut) rattache la note à "
     "la scène courante ; global la rend visible partout.",
     "Writes a note into the canvas's CANONICAL memory — the only lasting shared memory: “remember that the "
     "dev port is 5173”, “note that the demo is on Thursday”. The canvas portee (default) ties the note to "
     "the current scene; global makes it visible everywhere.",
     p_retiens},
    {"rappelle",
     "Cherche dans la mémoire canonique du canvas : « rappelle-moi le port dev », « qu'est-ce que je sais "
     "sur la démo ? ». Rend les fiches les plus pertinentes.",
     "Searches the canvas's canonical memory: “remind me of the dev port”, “what do I know about the demo?”. "
     "Returns the most relevant notes.",
     p_rappelle},
    {"commande",
     "LE REPLI : transmet la demande au cockpit quand AUCUN verbe dédié ne convient — missions et plans, "
     "musique, documents, thèmes, jobs, connexions. « lance une mission pour refaire la page de prix », « "
     "coupe la musique ». Tu transmets la demande TELLE QUE DITE.",
     "THE FALLBACK: hands the request to the cockpit when NO dedicated verb fits — missions and plans, "
     "music, documents, themes, jobs, connections. “start a mission to redo the pricing page”, “stop the "
     "music”. You pass the request on AS SAID.",
     p_commande},
    {"pondre_agent",
     "Pond un agent TRACKÉ : un chantier avec prompt, une commande de vérification (verify) et un nombre "
     "d'exemplaires. La tâche passe à « done » seulement si le worker a reporté ET que verify exite 0. "
     "Différent de souffler (simple messagerie).",
     "Hatches a TRACKED agent: a job with a prompt, a check command (verify) and a number of copies. The "
     "task turns “done” only if the worker reported AND verify exits 0. Different from souffler (plain "
     "messaging).",
     p_pondre_agent},
    {"souffler",
     "Envoie un message NON tracké à un agent déjà ouvert (messagerie, pas machine à états). Pour une "
     "consigne de travail suivie, c'est pondre_agent ; pour taper dans le terminal visible, c'est dicter.",
     "Sends an UNTRACKED message to an agent already open (messaging, not a state machine). For a followed "
     "work instruction, that is pondre_agent; for typing into the visible terminal, that is dicter.",
     p_souffler},
    {"lire_terminal",
     "Lit le tampon d'un agent, éventuellement DEPUIS le dernier prompt (depuis_prompt) — pour ne relire que "
     "ce qui a été produit depuis la dernière consigne.",
     "Reads an agent's buffer, optionally SINCE the last prompt (depuis_prompt) — to read back only what "
     "came out since the last instruction.",
     p_lire_terminal},
    {"taches",
     "Le ledger des tâches trackées (pondre_agent) : chacune avec son état (en cours, done, unknown). À "
     "appeler pour « où en sont les tâches ? ».",
     "The ledger of tracked tasks (pondre_agent): each with its state (running, done, unknown). Call it for "
     "“how are the tasks doing?”.",
     {}},
    {"shell",
     "Lance une commande shell dans un terminal dédié du plateau : « lance les tests », « fais un git status "
     "». La commande s'exécute dans un nouveau terminal (ou celui nommé par cible).",
     "Runs a shell command in a dedicated terminal on the board: “run the tests”, “do a git status”. The "
     "command runs in a new terminal (or the one named by cible).",
     p_shell},
    {"capture",
     "Prend une PHOTO de la fenêtre Harlune telle qu'elle est peinte à l'écran, et la rend en PNG. C'est "
     "l'outil pour VOIR ce qu'on vient de changer : « montre-moi le canvas », « à quoi ressemble la fenêtre "
     "de Merlin », « fais une capture ». Avec cible, on ne photographie QUE cette carte, recadrée. Le "
     "contenu WEB d'une carte navigateur sort BLANC ici — pour la page rendue, c'est capture_web.",
     "Takes a PHOTO of the Harlune window as it is painted on screen, and returns it as a PNG. It is the "
     "tool for SEEING what you just changed: “show me the canvas”, “what does Merlin's window look like”, "
     "“take a capture”. With cible, ONLY that card is photographed, cropped. The WEB content of a browser "
     "card comes out BLANK here — for the rendered page, that is capture_web.",
     p_capture},
    {"capture_web",
     "Prend une photo du VIEWPORT RENDU de la carte navigateur — la page telle que le moteur web la peint, "
     "ce que capture ne sait pas voir. À appeler pour « montre-moi la page », « à quoi ressemble le site », "
     "« capture le navigateur ». Ne photographie PAS le reste du canvas : pour la fenêtre entière ou un "
     "terminal, c'est capture.",
     "Takes a photo of the browser card's RENDERED VIEWPORT — the page as the web engine paints it, which "
     "capture cannot see. Call it for “show me the page”, “what does the site look like”, “capture the "
     "browser”. Does NOT photograph the rest of the canvas: for the whole window or a terminal, that is "
     "capture.",
     p_capture_web},
    {"diffuser",
     "Envoie le MÊME texte, VERBATIM, dans le terminal de TOUS les agents ouverts d'un coup : « dis à tout "
     "le monde de committer », « préviens tous les agents que la base a bougé », « stop général ». Rend qui "
     "a reçu et qui a manqué. Pour un seul agent nommé, c'est souffler ; pour taper dans celui qu'on "
     "regarde, c'est dicter.",
     "Sends the SAME text, VERBATIM, into the terminal of ALL open agents at once: “tell everyone to "
     "commit”, “warn all agents the database moved”, “everybody stop”. Returns who received it and who "
     "missed it. For a single named agent, that is souffler; for typing into the one being looked at, that "
     "is dicter.",
     p_diffuser},
    {"fini",
     "LE PIPE — un agent DÉCLARE qu'il a fini son travail, et le cockpit le sait sur-le-champ : la pastille "
     "passe au repos et les relais armés sur « quand X aura fini » se déclenchent. C'est le verbe qu'un CLI "
     "s'appelle À LUI-MÊME depuis son terminal (harlunectl fini), pas un ordre donné à un autre. L'inverse "
     "est bloque. Pour SAVOIR où en sont les tâches, c'est taches.",
     "THE PIPE — an agent DECLARES it has finished its work, and the cockpit knows at once: the pill goes to "
     "rest and the relays armed on “when X is done” fire. It is the verb a CLI calls ON ITSELF from its "
     "terminal (harlunectl fini), not an order given to another. The reverse is bloque. For KNOWING how the "
     "tasks are doing, that is taches.",
     p_fini},
    {"bloque",
     "LE PIPE — un agent DÉCLARE qu'il est bloqué et qu'il attend une décision humaine : la pastille passe à "
     "« besoin de vous » et les relais armés sur « quand X aura besoin de moi » se déclenchent. La raison "
     "est OBLIGATOIRE — un blocage muet n'apprend rien à personne. L'inverse est fini.",
     "THE PIPE — an agent DECLARES it is blocked and waits for a human decision: the pill goes to “needs "
     "you” and the relays armed on “when X needs me” fire. The reason is REQUIRED — a silent block teaches "
     "nobody anything. The reverse is fini.",
     p_bloque},
    {"postit",
     "Pose un POST-IT sur le canvas : une note qui reste À L'ÉCRAN, sous les yeux, à côté des agents. « note "
     "qu'il faut redéployer », « colle un post-it démo jeudi », « écris ça sur le tableau ». Ce n'est PAS "
     "retiens : retiens range une phrase dans la mémoire invisible que rappelle relit, un post-it se "
     "REGARDE.",
     "Puts a POST-IT on the canvas: a note that stays ON SCREEN, in plain sight, beside the agents. “note "
     "that we must redeploy”, “stick a post-it demo Thursday”, “write that on the board”. It is NOT retiens: "
     "retiens files a sentence in the invisible memory that rappelle reads back, a post-it is LOOKED AT.",
     p_postit},
    {"nommer_zone",
     "Donne un NOM à une fenêtre du plateau — et ce nom devient une CIBLE VALIDE de focus et de capture. « "
     "appelle cette fenêtre le tunnel de paiement », puis plus tard « focus le tunnel de paiement ». C'est "
     "un ALIAS de désignation, pas un déplacement (focus) ni un renommage de session : le nom d'origine "
     "continue de marcher.",
     "Gives a NAME to a window on the board — and that name becomes a VALID TARGET for focus and capture. "
     "“call this window the payment funnel”, then later “focus the payment funnel”. It is a naming ALIAS, "
     "not a move (focus) nor a session renaming: the original name keeps working.",
     p_nommer_zone},
    {"relancer_agent",
     "REDÉMARRE un agent déjà ouvert : le même CLI, le même dossier, mais un processus NEUF. « relance "
     "Merlin », « redémarre codex, il est planté », « repars de zéro sur Milan ». Le travail en cours est "
     "PERDU — la session est vraiment tuée, sinon on rebrancherait le même agent au lieu de le relancer. Ce "
     "n'est pas ouvrir_agent (qui en AJOUTE un autre), ni souffler (qui parle à celui qui tourne). Un agent "
     "distant n'est pas relançable d'ici.",
     "RESTARTS an agent already open: the same CLI, the same folder, but a NEW process. “restart Merlin”, "
     "“restart codex, it is stuck”, “start over on Milan”. The work in progress is LOST — the session is "
     "really killed, otherwise the same agent would be reattached instead of restarted. It is not "
     "ouvrir_agent (which ADDS another one), nor souffler (which talks to the one running). A remote agent "
     "cannot be restarted from here.",
     p_relancer_agent},
    {"script",
     "Lance le script TYPÉ d'un chantier dans un terminal dédié, en DÉDUISANT la commande de ce qui est sur "
     "le disque : Package.swift donne swift test / swift build, package.json donne npm test / npm install, "
     "Makefile donne make test. « lance les tests », « installe les dépendances ». Pour une commande libre "
     "et précise, c'est shell ; pour la commande qui atteste une tâche pondue, c'est le verify de "
     "pondre_agent.",
     "Runs a project's TYPED script in a dedicated terminal, WORKING OUT the command from what is on disk: "
     "Package.swift gives swift test / swift build, package.json gives npm test / npm install, Makefile "
     "gives make test. “run the tests”, “install the dependencies”. For a free and precise command, that is "
     "shell; for the command that attests a hatched task, that is the verify of pondre_agent.",
     p_script},
    {"ouvrir_chat",
     "Ouvre la CONVERSATION avec Ridaru sur le canvas — la carte à qui l'on PARLE, la seule du plateau qui "
     "porte un fil de messages plutôt qu'un écran de terminal. Une conversation existe déjà pour cet hôte ? "
     "On la ramène au regard au lieu d'en poser une seconde. Avec texte, la première demande part dans la "
     "foulée. Ce n'est PAS ouvrir_agent, qui lance un CLI dans un terminal où l'on TAPE ; ici on écrit à "
     "quelqu'un.",
     "Opens the CONVERSATION with Ridaru on the canvas — the card you TALK to, the only one on the board "
     "with a message thread instead of a terminal screen. A conversation already exists for this host? It is "
     "brought back into view instead of putting up a second one. With texte, the first request goes off "
     "straight away. It is NOT ouvrir_agent, which starts a CLI in a terminal you TYPE into; here you write "
     "to someone.",
     p_ouvrir_chat},
    {"message_chat",
     "Envoie un message à Ridaru DANS SA CARTE de conversation, et rend la main TOUT DE SUITE : la réponse "
     "s'affiche sur la carte, elle n'est pas dans cette réponse-ci — Ridaru prend cinq à soixante secondes. "
     "Aucune conversation ouverte ? On en ouvre une, puis on envoie. La cible nomme l'HÔTE quand plusieurs "
     "conversations sont ouvertes. Pour taper dans le terminal d'un agent, c'est dicter ; pour parler à tous "
     "les agents, diffuser ; pour une demande au cockpit lui-même, commande.",
     "Sends a message to Ridaru IN ITS conversation CARD, and returns AT ONCE: the answer shows on the card, "
     "not in this reply — Ridaru takes five to sixty seconds. No conversation open? One is opened, then the "
     "message is sent. The target names the HOST when several conversations are open. For typing into an "
     "agent's terminal, that is dicter; for talking to all agents, diffuser; for a request to the cockpit "
     "itself, commande.",
     p_message_chat},
    {"attendre",
     "SUSPEND la réponse jusqu'à ce qu'il se passe quelque chose chez un agent — c'est le SEUL verbe de la "
     "porte qui prend son temps au lieu de rendre la main tout de suite. À appeler après avoir lancé un "
     "travail, au lieu de relire l'écran en boucle : « attends que Merlin ait fini », « préviens-moi quand "
     "il pose une question », « attends de voir tests passed ». Rend TOUJOURS ce qui s'est passé (atteint, "
     "raison, durée, état final) — y compris quand le temps est écoulé (raison timeout) ou que la session "
     "est morte (raison mort). Ne tape rien, ne consomme rien : c'est de la pure observation. Pour SAVOIR "
     "l'état sans attendre, c'est etat ; pour lire l'écran, lire.",
     "HOLDS the reply until something happens with an agent — the door's ONLY verb that takes its time "
     "instead of returning at once. Call it after starting some work, instead of reading the screen over and "
     "over: “wait until Merlin is done”, “tell me when it asks a question”, “wait to see tests passed”. "
     "ALWAYS returns what happened (reached, reason, duration, final state) — also when the time ran out "
     "(reason timeout) or the session died (reason mort). Types nothing, uses up nothing: it is pure "
     "watching. For KNOWING the state without waiting, that is etat; for reading the screen, lire.",
     p_attendre},
    {"envoyer_touches",
     "Envoie des TOUCHES dans le terminal d'un agent — ce qu'un texte ne sait pas faire : répondre à un menu "
     "(« 1 entree »), sortir d'un dialogue (« esc »), interrompre un travail en cours (« ctrl+c »), naviguer "
     "dans une liste (« bas bas entree »). Les touches se séparent par des espaces et partent DANS L'ORDRE ; "
     "une touche inconnue refuse toute la séquence sans rien taper. Noms connus : esc, entree, tab, haut, "
     "bas, gauche, droite, espace, ctrl+c, ctrl+d, ctrl+z, ctrl+u, ctrl+r, plus n'importe quel caractère "
     "simple (1, y, n). Pour envoyer un TEXTE, c'est dicter (ou souffler) — jamais ceci.",
     "Sends KEYS into an agent's terminal — what a text cannot do: answer a menu (“1 enter”), leave a dialog "
     "(“esc”), interrupt running work (“ctrl+c”), move through a list (“down down enter”). Keys are "
     "separated by spaces and go IN ORDER; an unknown key refuses the whole sequence without typing "
     "anything. Known names: esc, enter, tab, up, down, left, right, space, ctrl+c, ctrl+d, ctrl+z, ctrl+u, "
     "ctrl+r, plus any single character (1, y, n). For sending a TEXT, that is dicter (or souffler) — never "
     "this.",
     p_envoyer_touches},
    {"ranger",
     "RANGE les fenêtres de la scène visible selon un PLAN : grille (des quadrants réguliers), colonnes "
     "(côte à côte, pleine hauteur), scene (une grande en haut, les autres en rangée dessous), apercu_agents "
     "(UNE grande à GAUCHE, toutes les autres empilées en rail vertical à droite), auto (le cockpit choisit "
     "selon le nombre de fenêtres). « organise », « range tout en grille », « mets Merlin en grand avec le "
     "reste en rail ». La vedette ne vaut que pour scene et apercu_agents : c'est la fenêtre qui prend la "
     "grande place, et la nommer suffit à demander apercu_agents. Ce n'est PAS focus, qui porte le regard "
     "sans rien re-paver.",
     "ARRANGES the visible scene's windows by a LAYOUT: grille (regular quadrants), colonnes (side by side, "
     "full height), scene (one big on top, the others in a row below), apercu_agents (ONE big on the LEFT, "
     "all the others stacked in a rail on the right), auto (the cockpit chooses by the number of windows). "
     "“tidy”, “arrange everything in a grid”, “put Merlin big with the rest in a rail”. The vedette only "
     "counts for scene and apercu_agents: it is the window that takes the big place, and naming it is enough "
     "to ask for apercu_agents. It is NOT focus, which moves the eye without re-tiling anything.",
     p_ranger},
    {"nommage",
     "Règle les INDICATIFS que porteront les agents ouverts ENSUITE : « appelle mes agents Mal, Zoe et Wash "
     "», « nomme-les comme l'équipage de Firefly », « remets les noms d'origine ». Les noms sont distribués "
     "DANS L'ORDRE, un par agent ; la liste épuisée, le cockpit numérote. Liste vide = retour au roster "
     "d'usine (les rapaces : Merlin, Milan, Harfang…). Ces noms se DICTENT (« dis à Mal : … ») : courts, "
     "distincts à l'oreille — un nom de lanceur (claude, codex) ou de modèle (sonnet, opus) est REFUSÉ, "
     "parce que « ouvre un claude » crée un agent et ne peut pas aussi en désigner un. Les agents DÉJÀ "
     "ouverts gardent leur nom : ce verbe ne renomme rien, il règle la suite. Pour poser une étiquette sur "
     "une fenêtre existante, c'est nommer_zone.",
     "Sets the CALL SIGNS the agents opened NEXT will carry: “call my agents Mal, Zoe and Wash”, “name them "
     "after the Firefly crew”, “bring back the original names”. The names are handed out IN ORDER, one per "
     "agent; once the list runs out, the cockpit numbers them. Empty list = back to the factory roster (the "
     "birds of prey: Merlin, Milan, Harfang…). These names are SPOKEN (“tell Mal: …”): short, distinct to "
     "the ear — a launcher's name (claude, codex) or a model's (sonnet, opus) is REFUSED, because “open a "
     "claude” creates an agent and cannot also name one. Agents ALREADY open keep their name: this verb "
     "renames nothing, it sets what comes next. For putting a label on an existing window, that is "
     "nommer_zone.",
     p_nommage},
    {"fermer",
     "FERME une surface du plateau, désignée par son nom : un terminal d'agent, une conversation Ridaru, un "
     "document, une fenêtre du crew, ou une fenêtre nommée par nommer_zone. Les tournures : « ferme Merlin "
     "», « ferme le terminal de la doc », « ferme cette conversation ». SANS cible, c'est la fenêtre AU "
     "REGARD qui se ferme. Fermer une fenêtre de terminal ne TUE pas l'agent : la session tmux survit et se "
     "rebranche (c'est relancer_agent qui redémarre un processus). Pour vider la scène d'un coup, c'est "
     "fermer_tout.",
     "CLOSES a surface of the board, by its name: an agent terminal, a Ridaru conversation, a document, a "
     "crew window, or a window named with nommer_zone. The phrasings: “close Merlin”, “close the docs "
     "terminal”, “close this conversation”. WITHOUT a target, the window BEING LOOKED AT closes. Closing a "
     "terminal window does not KILL the agent: the tmux session lives on and reattaches (it is "
     "relancer_agent that restarts a process). For emptying the scene at once, that is fermer_tout.",
     p_fermer},
    {"fermer_tout",
     "FERME TOUT ce qui se ferme sur la scène visible — terminaux, conversations, documents, fenêtres du "
     "crew — sauf les noms qu'on épargne. Les tournures : « ferme tout », « ferme toutes les fenêtres », « "
     "ferme tout sauf Merlin ». Les sessions tmux des agents SURVIVENT à leurs fenêtres : ce verbe range "
     "l'écran, il n'arrête aucun travail. Les autres scènes ne sont pas touchées.",
     "CLOSES EVERYTHING that closes on the visible scene — terminals, conversations, documents, crew windows "
     "— except the names you spare. The phrasings: “close everything”, “close all the windows”, “close "
     "everything but Merlin”. The agents' tmux sessions OUTLIVE their windows: this verb tidies the screen, "
     "it stops no work. The other scenes are not touched.",
     p_fermer_tout},
};

// English verb, French verb; sorted by the English, as looked up.
constexpr std::pair<const char *, const char *> alias[] = {
    {"arrange", "ranger"},
    {"broadcast", "diffuser"},
    {"browser", "ouvrir_web"},
    {"browser_screenshot", "capture_web"},
    {"close", "fermer"},
    {"close_all", "fermer_tout"},
    {"close_node", "fermer"},
    {"command", "commande"},
    {"label_area", "nommer_zone"},
    {"open_chat", "ouvrir_chat"},
    {"organise", "ranger"},
    {"organize", "ranger"},
    {"pipe_blocked", "bloque"},
    {"pipe_done", "fini"},
    {"pipe_list", "taches"},
    {"prompt", "souffler"},
    {"read", "lire"},
    {"read_terminal", "lire_terminal"},
    {"recall", "rappelle"},
    {"remember", "retiens"},
    {"restart_agent", "relancer_agent"},
    {"run_script", "script"},
    {"scene", "aller_scene"},
    {"screenshot", "capture"},
    {"send_keys", "envoyer_touches"},
    {"set_agent_naming", "nommage"},
    {"set_naming", "nommage"},
    {"spawn_agent", "pondre_agent"},
    {"spawn_terminal", "ouvrir_agent"},
    {"state", "etat"},
    {"sticky_note", "postit"},
    {"summarize", "resumer"},
    {"tidy", "ranger"},
    {"type", "dicter"},
    {"wait", "attendre"},
    {"window_screenshot", "capture"},
};

// harlunectl's and harlune-mcp's own sentences; a format keeps its %1, %2… in the English.
constexpr std::pair<std::string_view, std::string_view> messages[] = {
    {"usage : harlunectl focus <cible>", "usage: harlunectl focus <target>"},
    {"usage : harlunectl aller_scene <nom>", "usage: harlunectl aller_scene <name>"},
    {"usage : harlunectl ouvrir_web <cible>", "usage: harlunectl ouvrir_web <target>"},
    {"usage : harlunectl dicter <texte> [--agent X]", "usage: harlunectl dicter <text> [--agent X]"},
    {"usage : harlunectl retiens \"<note>\"", "usage: harlunectl retiens \"<note>\""},
    {"usage : harlunectl commande \"<texte>\"", "usage: harlunectl commande \"<text>\""},
    {"usage : harlunectl shell \"<commande>\"", "usage: harlunectl shell \"<command>\""},
    {"usage : harlunectl souffler \"<texte>\" --agent X", "usage: harlunectl souffler \"<text>\" --agent X"},
    {"usage : harlunectl pondre_agent --cli X --prompt \"…\" [--verify \"…\"]",
     "usage: harlunectl pondre_agent --cli X --prompt \"…\" [--verify \"…\"]"},
    {"usage : harlunectl bloque \"<raison>\" [--agent X]",
     "usage: harlunectl bloque \"<reason>\" [--agent X]"},
    {"usage : harlunectl nommage \"Mal, Zoe, Wash\"   (\"\" = retour aux indicatifs d'origine)",
     "usage: harlunectl nommage \"Mal, Zoe, Wash\"   (\"\" = back to the original call signs)"},
    {"« %1 » ne nomme aucun CLI. Connus : %2\nSans phrase ni --cli, l'app ouvre son défaut.",
     "“%1” names no CLI. Known: %2\nWith neither a phrase nor --cli, the app opens its default."},
    // The door's own refusals, written before it reads any setting: the client says them.
    {"jeton refusé", "token refused"},
    {"route inconnue", "unknown route"},
    {"porte saturée", "door saturated"},
    {"requête illisible", "unreadable request"},
    {"action manquante", "missing action"},
    {"Verbe inconnu : « %1 ». harlunectl --help liste les verbes.",
     "Unknown verb: “%1”. harlunectl --help lists the verbs."},
    {"Porte introuvable : Harlune tourne-t-il, la porte de commande est-elle ouverte ? (%1)",
     "Door not found: is Harlune running, is the control door open? (%1)"},
    {"La réponse de la porte dépasse 16 Mio : elle n'est pas lue.",
     "The door's reply exceeds 16 MiB: it is not read."},
    {"La porte n'a pas répondu (HTTP %1).", "The door did not answer (HTTP %1)."},
    {"Porte introuvable : l'app Harlune tourne-t-elle, la porte de commande est-elle ouverte ?",
     "Door not found: is the Harlune app running, is the control door open?"},
    {"Réponse illisible de la porte.", "Unreadable reply from the door."},
    {"Impossible de lancer %1 : %2.", "Cannot start %1: %2."},
};

constexpr std::string_view enteteFrancais =
    "harlunectl — pilote le cockpit Harlune en cours d'exécution.\n\n"
    "USAGE :\n  harlunectl <verbe> [arguments] [--json]\n\n"
    "OPTIONS GLOBALES :\n"
    "  --json     Imprime le corps de réponse brut (JSON) au lieu du texte.\n"
    "  --help     Cette aide.\n\n"
    "VERBES (alias anglais acceptés) :\n";

constexpr std::string_view enteteAnglais =
    "harlunectl — drives the running Harlune cockpit.\n\n"
    "USAGE:\n  harlunectl <verb> [arguments] [--json]\n\n"
    "GLOBAL OPTIONS:\n"
    "  --json     Prints the raw reply body (JSON) instead of the text.\n"
    "  --help     This help.\n\n"
    "VERBS (English aliases accepted):\n";

constexpr std::string_view piedFrancais =
    "\nHORS TABLE (ne POSTent rien) :\n"
    "  guide                           Le guide de l'agent : outils, repli CLI, règles (alias "
    "agent-brief).\n"
    "  mcp-config                      La config MCP prête à coller dans un autre CLI.\n"
    "  ouvrir --cwd D -- <args>        Le routage de `open` : html/svg/http dans la carte\n"
    "                                  Navigateur, TOUT le reste à /usr/bin/xdg-open (shim du PATH).\n\n"
    "EXEMPLES :\n"
    "  harlunectl guide\n"
    "  harlunectl etat --json\n"
    "  harlunectl focus Merlin\n"
    "  harlunectl dicter \"lance les tests\" --agent Milan\n"
    "  harlunectl dicter \"brouillon\" --sans-envoyer\n"
    "  harlunectl retiens \"le port dev est 5173\"\n"
    "  harlunectl rappelle port --limite 3\n"
    "  harlunectl ouvrir_agent --cli claude --dossier Sources\n"
    "  harlunectl ouvrir_agent \"ouvre un grok\"\n"
    "  harlunectl capture --chemin ";

// After the cockpit's own temporary folder.
constexpr std::string_view piedFrancaisFin = "/canvas.png\n"
                                             "  harlunectl capture Merlin --chemin ~/Desktop\n"
                                             "  harlunectl capture_web --inline --json\n"
                                             "  harlunectl fini --note \"lot C livré\"\n"
                                             "  harlunectl bloque \"il me faut le mot de passe staging\"";

constexpr std::string_view piedAnglais =
    "\nOUTSIDE THE TABLE (they POST nothing):\n"
    "  guide                           The agent's guide: tools, CLI fallback, rules (alias agent-brief).\n"
    "  mcp-config                      The MCP config, ready to paste into another CLI.\n"
    "  ouvrir --cwd D -- <args>        How `open` is routed: html/svg/http to the Browser\n"
    "                                  card, EVERYTHING else to /usr/bin/xdg-open (PATH shim).\n\n"
    "EXAMPLES:\n"
    "  harlunectl guide\n"
    "  harlunectl etat --json\n"
    "  harlunectl focus Merlin\n"
    "  harlunectl dicter \"run the tests\" --agent Milan\n"
    "  harlunectl dicter \"draft\" --sans-envoyer\n"
    "  harlunectl retiens \"the dev port is 5173\"\n"
    "  harlunectl rappelle port --limite 3\n"
    "  harlunectl ouvrir_agent --cli claude --dossier Sources\n"
    "  harlunectl ouvrir_agent \"open a grok\"\n"
    "  harlunectl capture --chemin ";

constexpr std::string_view piedAnglaisFin = "/canvas.png\n"
                                            "  harlunectl capture Merlin --chemin ~/Desktop\n"
                                            "  harlunectl capture_web --inline --json\n"
                                            "  harlunectl fini --note \"batch C delivered\"\n"
                                            "  harlunectl bloque \"I need the staging password\"";

std::string tirets(std::string nom)
{
    std::replace(nom.begin(), nom.end(), '_', '-');
    return nom;
}

} // namespace

std::span<const Verbe> table()
{
    return lignes;
}

const Verbe *ligne(std::string_view canon)
{
    for (const Verbe &verbe : lignes)
        if (verbe.nom == canon)
            return &verbe;
    return nullptr;
}

std::span<const std::pair<const char *, const char *>> aliasAnglais()
{
    return alias;
}

std::string normaliser(std::string_view action)
{
    std::string normale = SocleTexte::minuscules(SocleTexte::rogner(action));
    std::replace(normale.begin(), normale.end(), '-', '_');
    return normale;
}

std::string canonique(std::string_view action)
{
    const std::string normale = normaliser(action);
    const auto it =
        std::lower_bound(std::begin(alias), std::end(alias), normale,
                         [](const auto &paire, const std::string &cle) { return paire.first < cle; });
    if (it != std::end(alias) && it->first == normale)
        return it->second;
    return normale;
}

std::set<std::string, std::less<>> drapeauxBooleens(std::string_view verbe)
{
    std::set<std::string, std::less<>> drapeaux;
    if (const Verbe *v = ligne(canonique(verbe))) {
        for (const Parametre &p : v->parametres) {
            if (p.genre == Genre::booleen) {
                drapeaux.insert(p.nom);
                drapeaux.insert(tirets(p.nom));
            }
        }
    }
    return drapeaux;
}

SocleJSON::Objet chargeGenerique(std::string_view verbe, const std::vector<std::string> &positionnels,
                                 const std::map<std::string, std::string, std::less<>> &options,
                                 const std::set<std::string, std::less<>> &drapeaux)
{
    SocleJSON::Objet corps{{"action", canonique(verbe)}};
    const Verbe *v = ligne(canonique(verbe));
    if (!v)
        return corps;

    std::vector<const Parametre *> enAttente;
    for (const Parametre &p : v->parametres) {
        const std::string tiret = tirets(p.nom);
        auto option = options.find(std::string_view(p.nom));
        if (option == options.end())
            option = options.find(tiret);
        if (option != options.end()) {
            if (p.genre == Genre::booleen)
                corps.insert_or_assign(p.nom, SocleTexte::minuscules(option->second) != "false");
            else
                corps.insert_or_assign(p.nom, option->second);
        } else if (p.genre == Genre::booleen) {
            if (drapeaux.contains(std::string_view(p.nom)) || drapeaux.contains(tiret))
                corps.insert_or_assign(p.nom, true);
        } else {
            enAttente.push_back(&p);
        }
    }

    // Required parameters take the first positionals, then the optional ones, each group
    // in the row's order; what is left over on either side stays out.
    std::vector<const Parametre *> ordre;
    for (const Parametre *p : enAttente)
        if (p->requis)
            ordre.push_back(p);
    for (const Parametre *p : enAttente)
        if (!p->requis)
            ordre.push_back(p);
    for (size_t i = 0; i < ordre.size() && i < positionnels.size(); ++i)
        corps.insert_or_assign(ordre[i]->nom, positionnels[i]);
    return corps;
}

std::optional<std::int64_t> entierDecimal(std::string_view texte)
{
    std::string_view chiffres = texte;
    if (!chiffres.empty() && (chiffres.front() == '+' || chiffres.front() == '-'))
        chiffres.remove_prefix(1);
    if (chiffres.empty() ||
        !std::all_of(chiffres.begin(), chiffres.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    // from_chars takes a minus sign but no plus sign.
    const std::string_view lu = texte.front() == '+' ? texte.substr(1) : texte;
    std::int64_t n = 0;
    const auto [fin, erreur] = std::from_chars(lu.data(), lu.data() + lu.size(), n);
    if (erreur != std::errc() || fin != lu.data() + lu.size())
        return std::nullopt;
    return n;
}

std::optional<std::string_view> anglais(std::string_view francais)
{
    for (const auto &[fr, en] : messages)
        if (fr == francais)
            return en;
    return std::nullopt;
}

std::string_view enteteAide(bool enAnglais)
{
    return enAnglais ? enteteAnglais : enteteFrancais;
}

std::string piedAide(bool enAnglais, std::string_view dossierTemporaire)
{
    std::string texte(enAnglais ? piedAnglais : piedFrancais);
    texte += dossierTemporaire;
    texte += enAnglais ? piedAnglaisFin : piedFrancaisFin;
    return texte;
}

} // namespace SocleVerbes
