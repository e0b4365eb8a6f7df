#include "terminals/ManifestesDetection.h"

#include "terminals/ActiviteTerminal.h"

#include <QRegularExpression>

namespace {

// A sentence the tool prints whole, however the terminal's width wraps it.
QString phrase(const QString &texte)
{
    QStringList mots = texte.split(u' ', Qt::SkipEmptyParts);
    for (QString &mot : mots)
        mot = QRegularExpression::escape(mot);
    return mots.join(QStringLiteral("\\s+"));
}

// The block-letter logo at the top of a session, and the lines printed beside it.
const QString logo = QStringLiteral("(?m)^[▐▛▜▝▘▗▖▙▟▀▄▌█]{2}[^\n]*$");

} // namespace

namespace ManifestesDetection {

const QStringList &travailUniversel()
{
    static const QStringList t{QStringLiteral("esc to interrupt")};
    return t;
}

const QStringList &questionsHistoriques()
{
    static const QStringList q = [] {
        QStringList r;
        for (const QString &m : ActiviteTerminal::marqueursQuestion())
            if (!travailUniversel().contains(m))
                r.push_back(m);
        return r;
    }();
    return q;
}

const QString &inviteVide()
{
    // A prompt marker alone on its line, bare or inside the input box's borders.
    static const QString m = QStringLiteral("(?m)^[│ ]*[>❯›▌][│ ]*$");
    return m;
}

const ManifesteDetection &claude()
{
    // After a failed reply its composer offers to try again.
    static const QString reessayer = QStringLiteral("^❯ send a message to try again$");
    static const ManifesteDetection m{
        .cli = QStringLiteral("claude"),
        .marqueursQuestion = questionsHistoriques() +
                             QStringList{QStringLiteral("enter to confirm · esc to cancel"),
                                         QStringLiteral("esc to cancel · tab to amend"),
                                         QStringLiteral("yes, allow all edits during this session"),
                                         QStringLiteral("is this a project you created or one you trust"),
                                         // Its permission prompts now end on this line.
                                         QStringLiteral("tab to amend · esc to cancel"),
                                         QStringLiteral("yes, i trust this folder")},
        .marqueursTravail = {QStringLiteral("esc to interrupt"),
                             QStringLiteral("press up to edit queued messages")},
        .motifsRepos = {QStringLiteral("✻ [a-zé]+ for [0-9]"), inviteVide(), QStringLiteral("(?m)") + reessayer,
                        // A prompt typed, not sent: its composer's lower rule follows it, then
                        // its footer. The user is writing; the agent waits.
                        QStringLiteral("\\A─{8,}(\n[^\n]*){0,2}\\z")},
        .invitesVides = {reessayer},
        .verifie = true,
        .motifsDecor = {logo, QStringLiteral("(?m)^welcome to claude code v[0-9][^\n]*$"),
                        // The notice under its banner, one quoted line per row.
                        QStringLiteral("(?m)^▎ auto mode [^\n]*(\n▎ [^\n]*)*"),
                        QStringLiteral("(?m)^✻ [a-zé]+ for [0-9][^\n]*$"), QStringLiteral("(?m)") + reessayer,
                        QStringLiteral("(?m)^(enter|tab|esc|space|↑/↓) to [a-z]+( · [^\n]*)?$"),
                        QStringLiteral("(?m)^[↑↓] [0-9]+ more lines?$"),
                        // Its effort level over the composer ("◐ medium · /effort"), its mode
                        // under it ("⏸ manual mode on · ? for shortcuts"), and its advice
                        // when tmux keeps focus events to itself.
                        QStringLiteral("(?m)^\\S* ?[a-z]+ · /effort$"), QStringLiteral("(?m)^(⏸|⏵⏵) [^\n]*$"),
                        QStringLiteral("(?m)^tmux focus-events off · [^\n]*$")},
        .motifEntreeCommandes = {},
        .motifSuiteCommandes = {}};
    return m;
}

const ManifesteDetection &codex()
{
    static const ManifesteDetection m{
        .cli = QStringLiteral("codex"),
        .marqueursQuestion = {QStringLiteral("press enter to confirm or esc to cancel"),
                              QStringLiteral("would you like to run the following command"),
                              QStringLiteral("would you like to make the following edits"),
                              QStringLiteral("do you trust the contents of this directory"),
                              QStringLiteral("press enter to continue"), QStringLiteral("› 1. yes"),
                              // Its trust question, as it now asks it.
                              QStringLiteral("1. trust and continue"), QStringLiteral("enter continue · esc back"),
                              // Its offer of a newer model, which a new user meets before the first prompt.
                              QStringLiteral("enter/esc confirm")},
        .marqueursTravail = {QStringLiteral("esc to interrupt")},
        // Its composer, empty, shows this placeholder.
        .motifsRepos = {QStringLiteral("(?m)^[▌›] ask codex to do anything$"), inviteVide(),
                        // A prompt typed in its composer, not sent: the user is writing.
                        QStringLiteral("(?m)^› [^\n]+\n─{8,}(\n[^\n]*){0,2}\\z")},
        .invitesVides = {},
        .verifie = true,
        // Its banner and the folder under it, the commands it suggests at start, its footer
        // ("gpt-5.5-codex default · /the/folder · last prompt").
        .motifsDecor = {QStringLiteral("(?m)^>_ openai codex \\(v[^\n]*(\n[/~][^\n]*)?$"),
                        QStringLiteral("(?m)^to get started, describe a task or try one of these commands:$"),
                        QStringLiteral("(?m)^/[a-z-]+ - [^\n]*$"),
                        QStringLiteral("(?m)^[▌›] ask codex to do anything$"),
                        QStringLiteral("(?m)^\\S+( \\S+)? · [/~][^\n]*$"),
                        QStringLiteral("(?m)^worked for [0-9][^\n]*$"),
                        QStringLiteral("(?m)^press enter to (confirm|continue)[^\n]*$"),
                        QStringLiteral("(?m)^enter continue · esc back[^\n]*$"),
                        QStringLiteral("(?m)^└ tip: [^\n]*$")},
        .motifEntreeCommandes = {},
        .motifSuiteCommandes = {}};
    return m;
}

const ManifesteDetection &gemini()
{
    // Its composer, empty; the prompts it echoes start with "> " too.
    static const QString composeur = QStringLiteral("^> +type your message or @path/to/file$");
    static const ManifesteDetection m{
        .cli = QStringLiteral("gemini"),
        // Its dialogs keep their options in view when the card is too short for them and
        // hide the first lines of their text: the options are what it is known by.
        .marqueursQuestion = questionsHistoriques() +
                             QStringList{// A tool asks to run: a command, an edit.
                                         QStringLiteral("allow execution of"), QStringLiteral("apply this change?"),
                                         QStringLiteral("1. allow once"), QStringLiteral("2. allow for this session"),
                                         QStringLiteral("no, suggest changes (esc)"),
                                         // Trust of the folder.
                                         QStringLiteral("1. trust folder"), QStringLiteral("3. don't trust"),
                                         // Sign-in, and every choice list it opens.
                                         QStringLiteral("how would you like to authenticate"),
                                         QStringLiteral("(use enter to select)"),
                                         // Its API key asked for.
                                         QStringLiteral("(press enter to submit")},
        // "⠋ Thinking... (esc to cancel, 4s)" while a reply streams or a tool runs.
        .marqueursTravail = {QStringLiteral("esc to interrupt"), QStringLiteral("(esc to cancel, ")},
        .motifsRepos = {QStringLiteral("(?m)") + composeur, inviteVide(),
                        // A prompt typed, not sent: the composer's lower edge, then its footer.
                        QStringLiteral("\\A▀{8,}(\n[^\n]*){0,3}\\z")},
        .invitesVides = {composeur},
        .verifie = true,
        // Its footer is two rows of columns: "workspace (/directory)  sandbox  /model", then
        // the folder, the sandbox and the model.
        .motifsDecor = {logo, QStringLiteral("(?m)^gemini cli v[0-9][^\n]*$"),
                        QStringLiteral("(?m)^tips for getting started:$"),
                        QStringLiteral("(?m)^[1-4]\\. (create gemini\\.md files|/help for more information|"
                                       "ask coding questions|be specific for the best results)[^\n]*$"),
                        QStringLiteral("(?m)") + composeur, QStringLiteral("(?m)^workspace \\(/directory\\)[^\n]*$"),
                        QStringLiteral("(?m)^[/~]\\S*\\s{2,}\\S[^\n]*$"),
                        // Its spinner's line: "⠋ Thinking... (esc to cancel, 4s)".
                        QStringLiteral("(?m)^[\\x{2800}-\\x{28ff}] [^\n]*$"),
                        // Its own notices, and the rows they wrap onto.
                        QStringLiteral("(?m)^ℹ [^\n]*$"),
                        phrase(QStringLiteral("ℹ this request failed. press f12 for diagnostics, or run /settings and "
                                              "change \"error verbosity\" to full for full details.")),
                        phrase(QStringLiteral("ℹ skipping project agents due to untrusted folder. to enable, ensure "
                                              "that the project root is trusted."))},
        // "quit   exit the cli" under the composer; past eight entries, "▼" then "(1/42)".
        .motifEntreeCommandes = QStringLiteral("^(\\S+) {2,}\\S"),
        .motifSuiteCommandes = QStringLiteral("^\\(\\d+/\\d+\\)$")};
    return m;
}

const ManifesteDetection &generique()
{
    static const ManifesteDetection m{.cli = QString(),
                                      .marqueursQuestion = questionsHistoriques(),
                                      .marqueursTravail = {QStringLiteral("esc to interrupt")},
                                      .motifsRepos = {inviteVide()},
                                      .invitesVides = {},
                                      .verifie = false,
                                      .motifsDecor = {},
                                      .motifEntreeCommandes = {},
                                      .motifSuiteCommandes = {}};
    return m;
}

const QList<ManifesteDetection> &tous()
{
    static const QList<ManifesteDetection> t{claude(), codex(), gemini()};
    return t;
}

const ManifesteDetection &pour(const QString &cli)
{
    const QString id = cli.trimmed().toLower();
    if (!id.isEmpty())
        for (const ManifesteDetection &m : tous())
            if (m.cli == id)
                return m;
    return generique();
}

} // namespace ManifestesDetection
