#include "kit/door/AideAnglaise.h"

#include "kit/door/CommandeControle.h"

#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QStandardPaths>

namespace AideAnglaise {

bool enAnglais(const QByteArray &reglagesJson, const QStringList &languesPreferees)
{
    const QString choix =
        QJsonDocument::fromJson(reglagesJson).object().value(QStringLiteral("appLanguage")).toString();
    if (choix == u"fr" || choix == u"en")
        return choix == u"en";
    return languesPreferees.isEmpty() || !languesPreferees.first().startsWith(QStringLiteral("fr"));
}

bool cockpitEnAnglais()
{
    QFile reglages(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                   QStringLiteral("/Wexmoor/Wexmoor.json"));
    const QByteArray json = reglages.open(QIODevice::ReadOnly) ? reglages.readAll() : QByteArray();
    return enAnglais(json, QLocale::system().uiLanguages());
}

namespace {

struct Ligne {
    QString description;
    QHash<QString, QString> parametres;
};

// Each verb's row of the door's table in English, keyed by verb, then by parameter.
const QHash<QString, Ligne> &lignes()
{
    static const QHash<QString, Ligne> table{
        {QStringLiteral("etat"),
         {QStringLiteral("Tells what is going on across the WHOLE board: which agents are open, in which "
                         "state (working, waiting for an answer, at rest) and on which scene. Call it for "
                         "“where are we?”, “who is working?”, “take stock”."),
          {{QStringLiteral("format"), QStringLiteral("texte (default) or json.")}}}},
        {QStringLiteral("focus"),
         {QStringLiteral("Makes a window BIG on the visible scene: a terminal agent, a crew member, or a "
                         "named window. “put Harfang on stage”, “show me Merlin”. Does NOT change scene "
                         "(aller_scene) and opens no terminal (ouvrir_agent)."),
          {{QStringLiteral("cible"),
            QStringLiteral("The name of the agent, of the crew member or of the window")}}}},
        {QStringLiteral("aller_scene"),
         {QStringLiteral("Switches to another work SCENE, named after a project or a folder (“Sources”, "
                         "“Atelier”). “go to the Sources scene”, “change scene”. A SITE or an address is "
                         "NOT a scene: that is ouvrir_web."),
          {{QStringLiteral("nom"), QStringLiteral("The name of the scene (or of its folder)")}}}},
        {QStringLiteral("dicter"),
         {QStringLiteral("Types a text INTO an agent's terminal (Merlin, Milan…) and sends it — or sends "
                         "it to the Ridaru CONVERSATION of that name, the same gesture. It is the tool "
                         "for EVERY instruction addressed to a visible agent. You pass the instruction on "
                         "WORD FOR WORD, stripped of the address alone (“tell Merlin to”). It is NOT the "
                         "fallback for requests with no target terminal — those go to commande."),
          {{QStringLiteral("texte"),
            QStringLiteral("The instruction to type, VERBATIM, without the address")},
           {QStringLiteral("agent"),
            QStringLiteral("The name of the agent meant. Empty = the one being looked at.")},
           {QStringLiteral("valider"),
            QStringLiteral("false to put it in without sending. Default true.")}}}},
        {QStringLiteral("ouvrir_agent"),
         {QStringLiteral("Opens a NEW agent terminal: “open a claude agent”, “start a codex in Sources”, "
                         "“open a grok on harlen-prod”. The new agent gets a proper name. For talking to "
                         "an agent ALREADY open, that is dicter."),
          {{QStringLiteral("cli"),
            QStringLiteral(
                "The CLI to start: claude, codex, grok, gemini. Empty = the first one installed.")},
           {QStringLiteral("dossier"), QStringLiteral("The working folder. Empty = the current scene.")},
           {QStringLiteral("hote"), QStringLiteral("The remote host. Empty = this machine.")}}}},
        {QStringLiteral("ouvrir_web"),
         {QStringLiteral("Opens a WEB page in the browser card: an address (“go to example.com”) or a "
                         "search. Settles the “go to …” confusion: a scene name → aller_scene; a domain, "
                         "a URL or a search → ouvrir_web."),
          {{QStringLiteral("cible"), QStringLiteral("The address or the search, as said")},
           {QStringLiteral("externe"), QStringLiteral("true for the system browser. Default false.")}}}},
        {QStringLiteral("lire"),
         {QStringLiteral("Reads the BOTTOM OF an agent's SCREEN and gives it back AS IT IS: “what did "
                         "Merlin answer?”, “read me the error”. For a condensed report, prefer resumer."),
          {{QStringLiteral("agent"),
            QStringLiteral("The name of the agent to read. Empty = the one being looked at.")}}}},
        {QStringLiteral("resumer"),
         {QStringLiteral("Gives the SUMMARY of an agent's work, already condensed by the cockpit: “how is "
                         "Merlin doing?”, “sum up the results”. Less wordy than lire."),
          {{QStringLiteral("agent"),
            QStringLiteral("The name of the agent to sum up. Empty = the one being looked at.")}}}},
        {QStringLiteral("retiens"),
         {QStringLiteral("Writes a note into the canvas's CANONICAL memory — the only lasting shared "
                         "memory: “remember that the dev port is 5173”, “note that the demo is on "
                         "Thursday”. The canvas portee (default) ties the note to the current scene; "
                         "global makes it visible everywhere."),
          {{QStringLiteral("texte"), QStringLiteral("The note to remember, faithful and complete")},
           {QStringLiteral("portee"), QStringLiteral("canvas (default) or global.")}}}},
        {QStringLiteral("rappelle"),
         {QStringLiteral("Searches the canvas's canonical memory: “remind me of the dev port”, “what do I "
                         "know about the demo?”. Returns the most relevant notes."),
          {{QStringLiteral("requete"), QStringLiteral("What is searched for. Empty = the most recent.")},
           {QStringLiteral("limite"), QStringLiteral("How many notes at most. Default 5.")}}}},
        {QStringLiteral("commande"),
         {QStringLiteral("THE FALLBACK: hands the request to the cockpit when NO dedicated verb fits — "
                         "missions and plans, music, documents, themes, jobs, connections. “start a "
                         "mission to redo the pricing page”, “stop the music”. You pass the request on AS "
                         "SAID."),
          {{QStringLiteral("texte"), QStringLiteral("The request, faithful and complete, in French")}}}},
        {QStringLiteral("pondre_agent"),
         {QStringLiteral("Hatches a TRACKED agent: a job with a prompt, a check command (verify) and a "
                         "number of copies. The task turns “done” only if the worker reported AND verify "
                         "exits 0. Different from souffler (plain messaging)."),
          {{QStringLiteral("cli"), QStringLiteral("The CLI to start")},
           {QStringLiteral("prompt"), QStringLiteral("The agent's standing instruction")},
           {QStringLiteral("verify"),
            QStringLiteral("The shell command that attests success (exit 0). Empty = no verify.")},
           {QStringLiteral("nom"), QStringLiteral("The name to give. Empty = assigned.")},
           {QStringLiteral("nombre"), QStringLiteral("How many copies. Default 1.")}}}},
        {QStringLiteral("souffler"),
         {QStringLiteral("Sends an UNTRACKED message to an agent already open (messaging, not a state "
                         "machine). For a followed work instruction, that is pondre_agent; for typing "
                         "into the visible terminal, that is dicter."),
          {{QStringLiteral("agent"), QStringLiteral("The name of the agent meant")},
           {QStringLiteral("texte"), QStringLiteral("The message to send")}}}},
        {QStringLiteral("lire_terminal"),
         {QStringLiteral("Reads an agent's buffer, optionally SINCE the last prompt (depuis_prompt) — to "
                         "read back only what came out since the last instruction."),
          {{QStringLiteral("agent"), QStringLiteral("The name of the agent")},
           {QStringLiteral("depuis_prompt"),
            QStringLiteral("true to read only since the last prompt. Default false.")}}}},
        {QStringLiteral("taches"),
         {QStringLiteral("The ledger of tracked tasks (pondre_agent): each with its state (running, done, "
                         "unknown). Call it for “how are the tasks doing?”."),
          {}}},
        {QStringLiteral("shell"),
         {QStringLiteral("Runs a shell command in a dedicated terminal on the board: “run the tests”, “do "
                         "a git status”. The command runs in a new terminal (or the one named by cible)."),
          {{QStringLiteral("commande"), QStringLiteral("The shell command to run")},
           {QStringLiteral("cible"),
            QStringLiteral("The node/terminal to run it in. Empty = a dedicated terminal.")}}}},
        {QStringLiteral("capture"),
         {QStringLiteral("Takes a PHOTO of the Harlune window as it is painted on screen, and returns it "
                         "as a PNG. It is the tool for SEEING what you just changed: “show me the "
                         "canvas”, “what does Merlin's window look like”, “take a capture”. With cible, "
                         "ONLY that card is photographed, cropped. The WEB content of a browser card "
                         "comes out BLANK here — for the rendered page, that is capture_web."),
          {{QStringLiteral("cible"),
            QStringLiteral("The name of an agent, a session or a card. Empty = the whole window.")},
           {QStringLiteral("chemin"), QStringLiteral("Where to write the PNG (a .png file, or a folder). "
                                                     "Empty = a dated file in the captures folder.")},
           {QStringLiteral("inline"),
            QStringLiteral(
                "true to get the PNG in base64 in the reply instead of a path. Default false.")}}}},
        {QStringLiteral("capture_web"),
         {QStringLiteral("Takes a photo of the browser card's RENDERED VIEWPORT — the page as the web "
                         "engine paints it, which capture cannot see. Call it for “show me the page”, "
                         "“what does the site look like”, “capture the browser”. Does NOT photograph the "
                         "rest of the canvas: for the whole window or a terminal, that is capture."),
          {{QStringLiteral("chemin"), QStringLiteral("Where to write the PNG (a .png file, or a folder). "
                                                     "Empty = a dated file in the captures folder.")},
           {QStringLiteral("inline"),
            QStringLiteral(
                "true to get the PNG in base64 in the reply instead of a path. Default false.")}}}},
        {QStringLiteral("diffuser"),
         {QStringLiteral("Sends the SAME text, VERBATIM, into the terminal of ALL open agents at once: "
                         "“tell everyone to commit”, “warn all agents the database moved”, “everybody "
                         "stop”. Returns who received it and who missed it. For a single named agent, "
                         "that is souffler; for typing into the one being looked at, that is dicter."),
          {{QStringLiteral("texte"),
            QStringLiteral("The message to broadcast, WORD FOR WORD, without address")},
           {QStringLiteral("scene_seulement"),
            QStringLiteral(
                "true to aim only at the agents of the visible scene. Default false (all open agents).")}}}},
        {QStringLiteral("fini"),
         {QStringLiteral("THE PIPE — an agent DECLARES it has finished its work, and the cockpit knows at "
                         "once: the pill goes to rest and the relays armed on “when X is done” fire. It "
                         "is the verb a CLI calls ON ITSELF from its terminal (harlunectl fini), not an "
                         "order given to another. The reverse is bloque. For KNOWING how the tasks are "
                         "doing, that is taches."),
          {{QStringLiteral("note"),
            QStringLiteral("What was done, in one sentence. Optional — the log carries it.")},
           {QStringLiteral("agent"),
            QStringLiteral("Who declares. Empty = the agent of the calling terminal (HARLUNE_NODE_ID).")}}}},
        {QStringLiteral("bloque"),
         {QStringLiteral("THE PIPE — an agent DECLARES it is blocked and waits for a human decision: the "
                         "pill goes to “needs you” and the relays armed on “when X needs me” fire. The "
                         "reason is REQUIRED — a silent block teaches nobody anything. The reverse is "
                         "fini."),
          {{QStringLiteral("raison"),
            QStringLiteral(
                "What blocks, in one sentence: the question asked, the permission awaited, the error met")},
           {QStringLiteral("agent"),
            QStringLiteral("Who declares. Empty = the agent of the calling terminal (HARLUNE_NODE_ID).")}}}},
        {QStringLiteral("postit"),
         {QStringLiteral("Puts a POST-IT on the canvas: a note that stays ON SCREEN, in plain sight, "
                         "beside the agents. “note that we must redeploy”, “stick a post-it demo "
                         "Thursday”, “write that on the board”. It is NOT retiens: retiens files a "
                         "sentence in the invisible memory that rappelle reads back, a post-it is LOOKED "
                         "AT."),
          {{QStringLiteral("texte"), QStringLiteral("What is written on the note, as it is")}}}},
        {QStringLiteral("nommer_zone"),
         {QStringLiteral("Gives a NAME to a window on the board — and that name becomes a VALID TARGET "
                         "for focus and capture. “call this window the payment funnel”, then later “focus "
                         "the payment funnel”. It is a naming ALIAS, not a move (focus) nor a session "
                         "renaming: the original name keeps working."),
          {{QStringLiteral("nom"),
            QStringLiteral("The label to put, in plain words: “the payment funnel”, “the front”")},
           {QStringLiteral("cible"), QStringLiteral("The window to label (an agent's, session's or card's "
                                                    "name). Empty = the one being looked at.")}}}},
        {QStringLiteral("relancer_agent"),
         {QStringLiteral("RESTARTS an agent already open: the same CLI, the same folder, but a NEW "
                         "process. “restart Merlin”, “restart codex, it is stuck”, “start over on Milan”. "
                         "The work in progress is LOST — the session is really killed, otherwise the same "
                         "agent would be reattached instead of restarted. It is not ouvrir_agent (which "
                         "ADDS another one), nor souffler (which talks to the one running). A remote "
                         "agent cannot be restarted from here."),
          {{QStringLiteral("agent"), QStringLiteral("The name of the agent to restart. Required: “the one "
                                                    "being looked at” is never restarted by default.")}}}},
        {QStringLiteral("script"),
         {QStringLiteral("Runs a project's TYPED script in a dedicated terminal, WORKING OUT the command "
                         "from what is on disk: Package.swift gives swift test / swift build, "
                         "package.json gives npm test / npm install, Makefile gives make test. “run the "
                         "tests”, “install the dependencies”. For a free and precise command, that is "
                         "shell; for the command that attests a hatched task, that is the verify of "
                         "pondre_agent."),
          {{QStringLiteral("genre"),
            QStringLiteral("test (run the tests) or install (install the dependencies)")},
           {QStringLiteral("dossier"),
            QStringLiteral("The project's folder. Empty = the current scene's.")}}}},
        {QStringLiteral("ouvrir_chat"),
         {QStringLiteral("Opens the CONVERSATION with Ridaru on the canvas — the card you TALK to, the "
                         "only one on the board with a message thread instead of a terminal screen. A "
                         "conversation already exists for this host? It is brought back into view instead "
                         "of putting up a second one. With texte, the first request goes off straight "
                         "away. It is NOT ouvrir_agent, which starts a CLI in a terminal you TYPE into; "
                         "here you write to someone."),
          {{QStringLiteral("hote"), QStringLiteral("The machine Ridaru runs on. Empty = the one the "
                                                   "cockpit sensed (open session, then setting, then "
                                                   "reachable host).")},
           {QStringLiteral("texte"),
            QStringLiteral("A first request to send at once. Empty = the card opens and waits.")}}}},
        {QStringLiteral("message_chat"),
         {QStringLiteral("Sends a message to Ridaru IN ITS conversation CARD, and returns AT ONCE: the "
                         "answer shows on the card, not in this reply — Ridaru takes five to sixty "
                         "seconds. No conversation open? One is opened, then the message is sent. The "
                         "target names the HOST when several conversations are open. For typing into an "
                         "agent's terminal, that is dicter; for talking to all agents, diffuser; for a "
                         "request to the cockpit itself, commande."),
          {{QStringLiteral("texte"),
            QStringLiteral("The message to write to Ridaru, faithful and complete, without the address")},
           {QStringLiteral("cible"), QStringLiteral("The host of the conversation meant, when several are "
                                                    "open. Empty = the last one opened.")}}}},
        {QStringLiteral("attendre"),
         {QStringLiteral("HOLDS the reply until something happens with an agent — the door's ONLY verb "
                         "that takes its time instead of returning at once. Call it after starting some "
                         "work, instead of reading the screen over and over: “wait until Merlin is done”, "
                         "“tell me when it asks a question”, “wait to see tests passed”. ALWAYS returns "
                         "what happened (reached, reason, duration, final state) — also when the time ran "
                         "out (reason timeout) or the session died (reason mort). Types nothing, uses up "
                         "nothing: it is pure watching. For KNOWING the state without waiting, that is "
                         "etat; for reading the screen, lire."),
          {{QStringLiteral("agent"), QStringLiteral("The name of the agent to watch")},
           {QStringLiteral("jusqu_a"),
            QStringLiteral("idle (the screen calmed down, default), besoin (it asks a question), fini (it "
                           "declared it has finished), mort (the process exited) or motif (a regular "
                           "expression shows on screen).")},
           {QStringLiteral("motif"), QStringLiteral("The regular expression to watch for on the screen "
                                                    "(200 characters at most). Giving it is enough to "
                                                    "choose jusqu_a: motif.")},
           {QStringLiteral("timeout_s"),
            QStringLiteral("How many seconds at most. Default 60, ceiling 300.")}}}},
        {QStringLiteral("envoyer_touches"),
         {QStringLiteral("Sends KEYS into an agent's terminal — what a text cannot do: answer a menu (“1 "
                         "enter”), leave a dialog (“esc”), interrupt running work (“ctrl+c”), move "
                         "through a list (“down down enter”). Keys are separated by spaces and go IN "
                         "ORDER; an unknown key refuses the whole sequence without typing anything. Known "
                         "names: esc, enter, tab, up, down, left, right, space, ctrl+c, ctrl+d, ctrl+z, "
                         "ctrl+u, ctrl+r, plus any single character (1, y, n). For sending a TEXT, that "
                         "is dicter (or souffler) — never this."),
          {{QStringLiteral("agent"), QStringLiteral("The name of the agent meant")},
           {QStringLiteral("touches"),
            QStringLiteral("The sequence, separated by spaces: “esc”, “1 enter”, “ctrl+c”")}}}},
        {QStringLiteral("ranger"),
         {QStringLiteral("ARRANGES the visible scene's windows by a LAYOUT: grille (regular quadrants), "
                         "colonnes (side by side, full height), scene (one big on top, the others in a "
                         "row below), apercu_agents (ONE big on the LEFT, all the others stacked in a "
                         "rail on the right), auto (the cockpit chooses by the number of windows). "
                         "“tidy”, “arrange everything in a grid”, “put Merlin big with the rest in a "
                         "rail”. The vedette only counts for scene and apercu_agents: it is the window "
                         "that takes the big place, and naming it is enough to ask for apercu_agents. It "
                         "is NOT focus, which moves the eye without re-tiling anything."),
          {{QStringLiteral("plan"), QStringLiteral("grille, colonnes, scene, apercu_agents or auto. Empty "
                                                   "= apercu_agents if a vedette is named, else auto.")},
           {QStringLiteral("vedette"), QStringLiteral("The window that takes the big place (an agent's or "
                                                      "session's name, or a label put by nommer_zone). "
                                                      "Empty = the cockpit works it out.")}}}},
        {QStringLiteral("nommage"),
         {QStringLiteral("Sets the CALL SIGNS the agents opened NEXT will carry: “call my agents Mal, Zoe "
                         "and Wash”, “name them after the Firefly crew”, “bring back the original names”. "
                         "The names are handed out IN ORDER, one per agent; once the list runs out, the "
                         "cockpit numbers them. Empty list = back to the factory roster (the birds of "
                         "prey: Merlin, Milan, Harfang…). These names are SPOKEN (“tell Mal: …”): short, "
                         "distinct to the ear — a launcher's name (claude, codex) or a model's (sonnet, "
                         "opus) is REFUSED, because “open a claude” creates an agent and cannot also name "
                         "one. Agents ALREADY open keep their name: this verb renames nothing, it sets "
                         "what comes next. For putting a label on an existing window, that is nommer_zone."),
          {{QStringLiteral("noms"), QStringLiteral("The call signs separated by commas, in the order they "
                                                   "will be handed out: “Mal, Zoe, Wash”. A JSON array "
                                                   "([\"Mal\",\"Zoe\"]) is accepted too. An EMPTY string "
                                                   "explicitly asks for the factory roster back.")}}}},
        {QStringLiteral("fermer"),
         {QStringLiteral("CLOSES a surface of the board, by its name: an agent terminal, a Ridaru "
                         "conversation, a document, a crew window, or a window named with nommer_zone. "
                         "The phrasings: “close Merlin”, “close the docs terminal”, “close this "
                         "conversation”. WITHOUT a target, the window BEING LOOKED AT closes. Closing a "
                         "terminal window does not KILL the agent: the tmux session lives on and "
                         "reattaches (it is relancer_agent that restarts a process). For emptying the "
                         "scene at once, that is fermer_tout."),
          {{QStringLiteral("cible"), QStringLiteral("The name of the agent, of the conversation or of the "
                                                    "window. Empty = the one being looked at.")}}}},
        {QStringLiteral("fermer_tout"),
         {QStringLiteral("CLOSES EVERYTHING that closes on the visible scene — terminals, conversations, "
                         "documents, crew windows — except the names you spare. The phrasings: “close "
                         "everything”, “close all the windows”, “close everything but Merlin”. The "
                         "agents' tmux sessions OUTLIVE their windows: this verb tidies the screen, it "
                         "stops no work. The other scenes are not touched."),
          {{QStringLiteral("sauf"), QStringLiteral("The names to SPARE, separated by commas: “Merlin, "
                                                   "Milan”. Empty = everything is closed.")}}}},
        // The tool harlune-mcp answers by itself, beside the door's verbs.
        {QStringLiteral("guide"),
         {QStringLiteral("Returns the Harlune agent's guide: where you run, the door's environment "
                         "variables, all the tools with their boundary, the `harlunectl` fallback and the "
                         "board's rules of conduct. Read it again when you no longer know which verb "
                         "covers what you want to do."),
          {}}},
    };
    return table;
}

} // namespace

std::optional<QString> resume(const QString &verbe)
{
    const auto it = lignes().constFind(verbe);
    if (it == lignes().cend())
        return std::nullopt;
    QString premiere = it->description.section(QStringLiteral(". "), 0, 0);
    while (premiere.endsWith(u'.'))
        premiere.chop(1);
    return premiere;
}

OutilVoix outil(const OutilVoix &francais)
{
    const auto it = lignes().constFind(francais.nom);
    if (it == lignes().cend())
        return francais;
    OutilVoix anglais = francais;
    anglais.description = it->description;
    for (ParamVoix &p : anglais.parametres)
        p.description = it->parametres.value(p.nom, p.description);
    return anglais;
}

QList<OutilVoix> outilsPorte()
{
    QList<OutilVoix> table;
    for (const OutilVoix &o : CommandeControle::outilsPorte())
        table.append(outil(o));
    return table;
}

std::optional<QString> anglais(const QString &francais)
{
    // harlunectl's and harlune-mcp's own sentences; a format keeps its %1, %2… in the English.
    static const QHash<QString, QString> table{
        {QStringLiteral("usage : harlunectl focus <cible>"),
         QStringLiteral("usage: harlunectl focus <target>")},
        {QStringLiteral("usage : harlunectl aller_scene <nom>"),
         QStringLiteral("usage: harlunectl aller_scene <name>")},
        {QStringLiteral("usage : harlunectl ouvrir_web <cible>"),
         QStringLiteral("usage: harlunectl ouvrir_web <target>")},
        {QStringLiteral("usage : harlunectl dicter <texte> [--agent X]"),
         QStringLiteral("usage: harlunectl dicter <text> [--agent X]")},
        {QStringLiteral("usage : harlunectl retiens \"<note>\""),
         QStringLiteral("usage: harlunectl retiens \"<note>\"")},
        {QStringLiteral("usage : harlunectl commande \"<texte>\""),
         QStringLiteral("usage: harlunectl commande \"<text>\"")},
        {QStringLiteral("usage : harlunectl shell \"<commande>\""),
         QStringLiteral("usage: harlunectl shell \"<command>\"")},
        {QStringLiteral("usage : harlunectl souffler \"<texte>\" --agent X"),
         QStringLiteral("usage: harlunectl souffler \"<text>\" --agent X")},
        {QStringLiteral("usage : harlunectl pondre_agent --cli X --prompt \"…\" [--verify \"…\"]"),
         QStringLiteral("usage: harlunectl pondre_agent --cli X --prompt \"…\" [--verify \"…\"]")},
        {QStringLiteral("usage : harlunectl bloque \"<raison>\" [--agent X]"),
         QStringLiteral("usage: harlunectl bloque \"<reason>\" [--agent X]")},
        {QStringLiteral(
             "usage : harlunectl nommage \"Mal, Zoe, Wash\"   (\"\" = retour aux indicatifs d'origine)"),
         QStringLiteral(
             "usage: harlunectl nommage \"Mal, Zoe, Wash\"   (\"\" = back to the original call signs)")},
        {QStringLiteral("Option inconnue pour %1 : %2.\nOptions de %1 : %3."),
         QStringLiteral("Unknown option for %1: %2.\nOptions of %1: %3.")},
        {QStringLiteral("Options inconnues pour %1 : %2.\nOptions de %1 : %3."),
         QStringLiteral("Unknown options for %1: %2.\nOptions of %1: %3.")},
        {QStringLiteral(
             "« %1 » ne nomme aucun CLI. Connus : %2\nSans phrase ni --cli, l'app ouvre son défaut."),
         QStringLiteral(
             "“%1” names no CLI. Known: %2\nWith neither a phrase nor --cli, the app opens its default.")},
        // The door's own refusals, written before it reads any setting: the client says them.
        {QStringLiteral("jeton refusé"), QStringLiteral("token refused")},
        {QStringLiteral("route inconnue"), QStringLiteral("unknown route")},
        {QStringLiteral("porte saturée"), QStringLiteral("door saturated")},
        {QStringLiteral("requête illisible"), QStringLiteral("unreadable request")},
        {QStringLiteral("action manquante"), QStringLiteral("missing action")},
        {QStringLiteral("Verbe inconnu : « %1 ». harlunectl --help liste les verbes."),
         QStringLiteral("Unknown verb: “%1”. harlunectl --help lists the verbs.")},
        {QStringLiteral(
             "Porte introuvable : Harlune tourne-t-il, la porte de commande est-elle ouverte ? (%1)"),
         QStringLiteral("Door not found: is Harlune running, is the control door open? (%1)")},
        {QStringLiteral("La réponse de la porte dépasse 16 Mio : elle n'est pas lue."),
         QStringLiteral("The door's reply exceeds 16 MiB: it is not read.")},
        {QStringLiteral("La porte n'a pas répondu (HTTP %1)."),
         QStringLiteral("The door did not answer (HTTP %1).")},
        {QStringLiteral(
             "Porte introuvable : l'app Harlune tourne-t-elle, la porte de commande est-elle ouverte ?"),
         QStringLiteral("Door not found: is the Harlune app running, is the control door open?")},
        {QStringLiteral("Réponse illisible de la porte."), QStringLiteral("Unreadable reply from the door.")},
    };
    const auto it = table.constFind(francais);
    return it == table.cend() ? std::nullopt : std::optional(*it);
}

QString entete()
{
    return QStringLiteral("harlunectl — drives the running Harlune cockpit.\n\n"
                          "USAGE:\n  harlunectl <verb> [arguments] [--json]\n\n"
                          "GLOBAL OPTIONS:\n"
                          "  --json     Prints the raw reply body (JSON) instead of the text.\n"
                          "  --help     This help.\n\n"
                          "VERBS (English aliases accepted):\n");
}

QString pied()
{
    return QStringLiteral(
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
        "  harlunectl capture --chemin /tmp/canvas.png\n"
        "  harlunectl capture Merlin --chemin ~/Desktop\n"
        "  harlunectl capture_web --inline --json\n"
        "  harlunectl fini --note \"batch C delivered\"\n"
        "  harlunectl bloque \"I need the staging password\"");
}

} // namespace AideAnglaise
