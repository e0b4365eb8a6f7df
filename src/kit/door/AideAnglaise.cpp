#include "kit/door/AideAnglaise.h"

#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>

namespace AideAnglaise {

bool enAnglais(const QByteArray &reglagesJson, const QStringList &languesPreferees)
{
    const QString choix = QJsonDocument::fromJson(reglagesJson).object().value(QStringLiteral("appLanguage")).toString();
    if (choix == u"fr" || choix == u"en")
        return choix == u"en";
    return languesPreferees.isEmpty() || !languesPreferees.first().startsWith(QStringLiteral("fr"));
}

std::optional<QString> resume(const QString &verbe)
{
    static const QHash<QString, QString> table{
        {QStringLiteral("etat"), QStringLiteral("Tells what is going on across the WHOLE board: which agents are open, "
                                                "in which state (working, waiting for an answer, at rest) and on which "
                                                "scene")},
        {QStringLiteral("focus"), QStringLiteral("Makes a window BIG on the visible scene: a terminal agent, a crew "
                                                 "member, or a named window")},
        {QStringLiteral("aller_scene"), QStringLiteral("Switches to another work SCENE, named after a project or a "
                                                       "folder (“Sources”, “Atelier”)")},
        {QStringLiteral("dicter"), QStringLiteral("Types a text INTO an agent's terminal (Merlin, Milan…) and sends it "
                                                  "— or sends it to the Ridaru CONVERSATION of that name, the same "
                                                  "gesture")},
        {QStringLiteral("ouvrir_agent"), QStringLiteral("Opens a NEW agent terminal: “open a claude agent”, “start a "
                                                        "codex in Sources”, “open a grok on harlen-prod”")},
        {QStringLiteral("ouvrir_web"), QStringLiteral("Opens a WEB page in the browser card: an address (“go to "
                                                      "example.com”) or a search")},
        {QStringLiteral("lire"), QStringLiteral("Reads the BOTTOM OF an agent's SCREEN and gives it back AS IT IS: "
                                                "“what did Merlin answer?”, “read me the error”")},
        {QStringLiteral("resumer"), QStringLiteral("Gives the SUMMARY of an agent's work, already condensed by the "
                                                   "cockpit: “how is Merlin doing?”, “sum up the results”")},
        {QStringLiteral("retiens"), QStringLiteral("Writes a note into the canvas's CANONICAL memory — the only lasting "
                                                   "shared memory: “remember that the dev port is 5173”, “note that "
                                                   "the demo is on Thursday”")},
        {QStringLiteral("rappelle"), QStringLiteral("Searches the canvas's canonical memory: “remind me of the dev "
                                                    "port”, “what do I know about the demo?”")},
        {QStringLiteral("commande"), QStringLiteral("THE FALLBACK: hands the request to the cockpit when NO dedicated "
                                                    "verb fits — missions and plans, music, documents, themes, jobs, "
                                                    "connections")},
        {QStringLiteral("pondre_agent"), QStringLiteral("Hatches a TRACKED agent: a job with a prompt, a check command "
                                                        "(verify) and a number of copies")},
        {QStringLiteral("souffler"), QStringLiteral("Sends an UNTRACKED message to an agent already open (messaging, "
                                                    "not a state machine)")},
        {QStringLiteral("lire_terminal"), QStringLiteral("Reads an agent's buffer, optionally SINCE the last prompt "
                                                         "(depuis_prompt) — to read back only what came out since the "
                                                         "last instruction")},
        {QStringLiteral("taches"), QStringLiteral("The ledger of tracked tasks (pondre_agent): each with its state "
                                                  "(running, done, unknown)")},
        {QStringLiteral("shell"), QStringLiteral("Runs a shell command in a dedicated terminal on the board: “run the "
                                                 "tests”, “do a git status”")},
        {QStringLiteral("capture"), QStringLiteral("Takes a PHOTO of the Harlune window as it is painted on screen, and "
                                                   "returns it as a PNG")},
        {QStringLiteral("capture_web"), QStringLiteral("Takes a photo of the browser card's RENDERED VIEWPORT — the page "
                                                       "as the web engine paints it, which capture cannot see")},
        {QStringLiteral("diffuser"), QStringLiteral("Sends the SAME text, VERBATIM, into the terminal of ALL open agents "
                                                    "at once: “tell everyone to commit”, “warn all agents the database "
                                                    "moved”, “everybody stop”")},
        {QStringLiteral("fini"), QStringLiteral("THE PIPE — an agent DECLARES it has finished its work, and the cockpit "
                                                "knows at once: the pill goes to rest and the relays armed on “when X "
                                                "is done” fire")},
        {QStringLiteral("bloque"), QStringLiteral("THE PIPE — an agent DECLARES it is blocked and waits for a human "
                                                  "decision: the pill goes to “needs you” and the relays armed on "
                                                  "“when X needs me” fire")},
        {QStringLiteral("postit"), QStringLiteral("Puts a POST-IT on the canvas: a note that stays ON SCREEN, in plain "
                                                  "sight, beside the agents")},
        {QStringLiteral("nommer_zone"), QStringLiteral("Gives a NAME to a window on the board — and that name becomes a "
                                                       "VALID TARGET for focus and capture")},
        {QStringLiteral("relancer_agent"), QStringLiteral("RESTARTS an agent already open: the same CLI, the same "
                                                          "folder, but a NEW process")},
        {QStringLiteral("script"), QStringLiteral("Runs a project's TYPED script in a dedicated terminal, WORKING OUT "
                                                  "the command from what is on disk: Package.swift gives swift test / "
                                                  "swift build, package.json gives npm test / npm install, Makefile "
                                                  "gives make test")},
        {QStringLiteral("ouvrir_chat"), QStringLiteral("Opens the CONVERSATION with Ridaru on the canvas — the card you "
                                                       "TALK to, the only one on the board with a message thread "
                                                       "instead of a terminal screen")},
        {QStringLiteral("message_chat"), QStringLiteral("Sends a message to Ridaru IN ITS conversation CARD, and returns "
                                                        "AT ONCE: the answer shows on the card, not in this reply — "
                                                        "Ridaru takes five to sixty seconds")},
        {QStringLiteral("attendre"), QStringLiteral("HOLDS the reply until something happens with an agent — the door's "
                                                    "ONLY verb that takes its time instead of returning at once")},
        {QStringLiteral("envoyer_touches"), QStringLiteral("Sends KEYS into an agent's terminal — what a text cannot "
                                                           "do: answer a menu (“1 enter”), leave a dialog (“esc”), "
                                                           "interrupt running work (“ctrl+c”), move through a list "
                                                           "(“down down enter”)")},
        {QStringLiteral("ranger"), QStringLiteral("ARRANGES the visible scene's windows by a LAYOUT: grille (regular "
                                                  "quadrants), colonnes (side by side, full height), scene (one big "
                                                  "on top, the others in a row below), apercu_agents (ONE big on the "
                                                  "LEFT, all the others stacked in a rail on the right), auto (the "
                                                  "cockpit chooses by the number of windows)")},
        {QStringLiteral("nommage"), QStringLiteral("Sets the CALL SIGNS the agents opened NEXT will carry: “call my "
                                                   "agents Mal, Zoe and Wash”, “name them after the Firefly crew”, "
                                                   "“bring back the original names”")},
        {QStringLiteral("fermer"), QStringLiteral("CLOSES a surface of the board, by its name: an agent terminal, a "
                                                  "Ridaru conversation, a document, a crew window, or a window named "
                                                  "with nommer_zone")},
        {QStringLiteral("fermer_tout"), QStringLiteral("CLOSES EVERYTHING that closes on the visible scene — terminals, "
                                                       "conversations, documents, crew windows — except the names you "
                                                       "spare")},
    };
    const auto it = table.constFind(verbe);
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
