#include "kit/agents/AgentCLI.h"
#include "kit/agents/RechercheOutil.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using wxtest::u8;

// An executable (or not) file at `chemin`, folders created on the way.
void poserFichier(const QString &chemin, bool executable)
{
    QDir().mkpath(QFileInfo(chemin).path());
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\n");
    f.close();
    QFile::Permissions droits = QFile::ReadOwner | QFile::WriteOwner;
    if (executable)
        droits |= QFile::ExeOwner;
    ASSERT_TRUE(f.setPermissions(droits));
}

} // namespace

TEST(AgentCLI, CatalogueOrderStaticsAndRecords)
{
    const struct {
        const AgentCLI &cli;
        const char *id;
        const char *prefixe;
        TeinteLanceur teinte;
    } cas[] = {
        {AgentCLI::claude(), "claude", "Claude", TeinteLanceur::accent},
        {AgentCLI::codex(), "codex", "Codex", TeinteLanceur::forge},
        {AgentCLI::grok(), "grok", "Grok", TeinteLanceur::alerte},
        {AgentCLI::gemini(), "gemini", "Gemini", TeinteLanceur::ok},
        {AgentCLI::hermes(), "hermes", "Hermes", TeinteLanceur::alerte},
        {AgentCLI::cursor(), "cursor-agent", "Cursor", TeinteLanceur::accent},
        {AgentCLI::opencode(), "opencode", "OpenCode", TeinteLanceur::forge},
        {AgentCLI::kimi(), "kimi", "Kimi", TeinteLanceur::forge},
        {AgentCLI::aider(), "aider", "Aider", TeinteLanceur::ok},
        {AgentCLI::goose(), "goose", "Goose", TeinteLanceur::ok},
        {AgentCLI::crush(), "crush", "Crush", TeinteLanceur::forge},
        {AgentCLI::amp(), "amp", "Amp", TeinteLanceur::alerte},
        {AgentCLI::kiro(), "kiro-cli", "Kiro", TeinteLanceur::alerte},
        {AgentCLI::pi(), "pi", "Pi", TeinteLanceur::accent},
    };
    ASSERT_EQ(AgentCLI::tous().size(), std::size(cas));
    EXPECT_EQ(AgentCLI::allCases(), AgentCLI::tous());
    for (qsizetype i = 0; i < AgentCLI::tous().size(); ++i) {
        const AgentCLI &cli = AgentCLI::tous()[i];
        EXPECT_EQ(&cas[i].cli, &cli) << cas[i].id;
        EXPECT_EQ(cli.id, u8(cas[i].id));
        EXPECT_EQ(cli.prefixeSession, u8(cas[i].prefixe));
        EXPECT_EQ(cli.teinte, cas[i].teinte) << cas[i].id;
        EXPECT_TRUE(cli.arguments.isEmpty()) << cas[i].id;
    }

    const AgentCLI attendu{
        .id = u8("claude"),
        .titre = u8("Claude Code"),
        .editeur = u8("Anthropic"),
        .cheminsBinaires = {u8("~/.local/bin/claude"), u8("/opt/homebrew/bin/claude"),
                            u8("/usr/local/bin/claude"), u8("/usr/bin/claude"),
                            u8("~/.npm-global/bin/claude"), u8("~/.bun/bin/claude")},
        .arguments = {},
        .symbole = u8("sparkle"),
        .teinte = TeinteLanceur::accent,
        .alias = {u8("claude code"), u8("claude")},
        .prefixeSession = u8("Claude"),
    };
    EXPECT_EQ(AgentCLI::claude(), attendu);
    // The tool's own folders first, then the Linux ones it did not list.
    EXPECT_EQ(
        AgentCLI::opencode().cheminsBinaires,
        QStringList({u8("~/.opencode/bin/opencode"), u8("/opt/homebrew/bin/opencode"),
                     u8("/usr/local/bin/opencode"), u8("~/.local/bin/opencode"), u8("/usr/bin/opencode"),
                     u8("~/.npm-global/bin/opencode"), u8("~/.bun/bin/opencode")}));
    EXPECT_EQ(AgentCLI::pi().sousTitrePalette(), u8("Terminal · Earendil"));
}

TEST(AgentCLI, ArmedCopyDiffersFromItsEntry)
{
    AgentCLI arme = AgentCLI::codex();
    arme.arguments = {u8("--full-auto")};
    EXPECT_NE(arme, AgentCLI::codex());
    EXPECT_EQ(arme.id, AgentCLI::codex().id);
    QSet<AgentCLI> ensemble(AgentCLI::tous().cbegin(), AgentCLI::tous().cend());
    EXPECT_EQ(ensemble.size(), 14);
    EXPECT_TRUE(ensemble.contains(AgentCLI::codex()));
    EXPECT_FALSE(ensemble.contains(arme));
    EXPECT_EQ(qHash(AgentCLI::codex(), 7), qHash(AgentCLI(AgentCLI::codex()), 7));
}

TEST(AgentCLI, TintRawValues)
{
    for (const TeinteLanceur t :
         {TeinteLanceur::accent, TeinteLanceur::forge, TeinteLanceur::alerte, TeinteLanceur::ok})
        EXPECT_EQ(fromRaw<TeinteLanceur>(toRaw(t)), t);
    EXPECT_EQ(toRaw(TeinteLanceur::alerte), u8("alerte"));
    for (const char *inconnu : {"Accent", "ok ", "", "vert"})
        EXPECT_EQ(fromRaw<TeinteLanceur>(u8(inconnu)), std::nullopt) << inconnu;
}

TEST(AgentCLI, ParIdIsExact)
{
    const struct {
        const char *id;
        const AgentCLI *attendu;
    } cas[] = {
        {"claude", &AgentCLI::claude()},
        {"cursor-agent", &AgentCLI::cursor()},
        {"kiro-cli", &AgentCLI::kiro()},
        {"cursor", nullptr},
        {"Claude", nullptr},
        {"ridaru", nullptr},
        {"", nullptr},
    };
    for (const auto &c : cas) {
        const std::optional<AgentCLI> trouve = AgentCLI::parId(u8(c.id));
        EXPECT_EQ(trouve, c.attendu ? std::optional(*c.attendu) : std::nullopt) << c.id;
    }
}

TEST(AgentCLI, FoldingForPhrases)
{
    const struct {
        const char *entree;
        const char *attendu;
    } cas[] = {
        {"cursor-agent", "cursor agent"},
        {"Ridaru", "ridaru"},
        {"  Lance « Claude Code », s’il te plaît !\n\tVite.", "lance claude code s il te plait vite"},
        {"kiro_CLI l'agent", "kiro cli l agent"},
        {"ＧＲＯＫ", "grok"},
        {"?!.,;:«»\"", ""},
        {"", ""},
    };
    for (const auto &c : cas)
        EXPECT_EQ(AgentCLI::plier(u8(c.entree)), u8(c.attendu)) << c.entree;
}

TEST(AgentCLI, FindsTheToolNamedInAPhrase)
{
    const struct {
        const char *phrase;
        const AgentCLI *attendu;
    } cas[] = {
        {"claude", &AgentCLI::claude()},
        {"Ridaru", &AgentCLI::hermes()},
        {"ouvre cursor dans le dépôt", &AgentCLI::cursor()},
        {"CURSOR-AGENT", &AgentCLI::cursor()},
        {"open-code", &AgentCLI::opencode()},
        {"lance Kiro_CLI", &AgentCLI::kiro()},
        {"Open AI, vite !", &AgentCLI::codex()},
        // The longest matching name wins wherever it stands; on a tie, the earlier entry.
        {"claude ou gemini cli", &AgentCLI::gemini()},
        {"pi puis amp", &AgentCLI::amp()},
        {"amp puis pi", &AgentCLI::amp()},
        {"codex et claude", &AgentCLI::claude()},
        {"claude et codex", &AgentCLI::claude()},
        {"le pi coding agent", &AgentCLI::pi()},
        // Inside a longer word a name does not count; the title is no candidate.
        {"grokking", nullptr},
        {"spinning pie", nullptr},
        {"Claude Code", &AgentCLI::claude()},
        {"Hermes Agent", &AgentCLI::hermes()},
        {"Cursor Agent", &AgentCLI::cursor()},
        {"Moonshot", nullptr},
        {"", nullptr},
        {" ?! … « » ", nullptr},
    };
    for (const auto &c : cas) {
        const std::optional<AgentCLI> trouve = AgentCLI::depuisPhrase(u8(c.phrase));
        EXPECT_EQ(trouve ? trouve->id : QString(), c.attendu ? c.attendu->id : QString()) << c.phrase;
    }
}

TEST(AgentCLI, LocatesOnlyExecutableFiles)
{
    const QString accueil = wxtest::home();
    QTemporaryDir ailleurs;
    ASSERT_TRUE(ailleurs.isValid());
    AgentCLI cli = AgentCLI::aider();
    cli.cheminsBinaires = {u8("~/.wx-a/aider"), ailleurs.filePath(u8("b/aider")), u8("~/.wx-c/aider")};

    EXPECT_EQ(cli.binaire(), std::nullopt);
    EXPECT_FALSE(cli.disponibleSansCache());

    // A directory and a file without the execute right are skipped.
    QDir().mkpath(accueil + u8("/.wx-a/aider"));
    poserFichier(ailleurs.filePath(u8("b/aider")), false);
    EXPECT_EQ(cli.binaire(), std::nullopt);

    // "~" is the home folder.
    poserFichier(accueil + u8("/.wx-c/aider"), true);
    EXPECT_EQ(cli.binaire(), accueil + u8("/.wx-c/aider"));
    EXPECT_TRUE(cli.disponibleSansCache());
    EXPECT_TRUE(cli.disponible());

    // The earlier candidate wins once it is executable.
    poserFichier(ailleurs.filePath(u8("b/aider")), true);
    EXPECT_EQ(cli.binaire(), ailleurs.filePath(u8("b/aider")));
}

// A tool installed by npm or in ~/bin is only on a search path: the fixed places come first,
// then this process's PATH, then the login shell's.
TEST(AgentCLI, LooksInFixedPlacesThenOnPathThenOnTheLoginShellsPath)
{
    QTemporaryDir d;
    ASSERT_TRUE(d.isValid());
    AgentCLI cli = AgentCLI::claude();
    cli.id = u8("wx-outil-essai"); // no such program anywhere on this machine
    cli.cheminsBinaires = {d.filePath(u8("fixe/wx-outil-essai"))};
    const QString fixe = d.filePath(u8("fixe/wx-outil-essai"));
    const QString path1 = d.filePath(u8("path1/wx-outil-essai"));
    const QString path2 = d.filePath(u8("path2/wx-outil-essai"));
    const QString login = d.filePath(u8("login/wx-outil-essai"));

    struct Cas {
        const char *quoi;
        QStringList executables;
        QStringList nonExecutables;
        QString attendu; // empty: not found
    };
    const Cas cas[] = {
        {"nowhere", {}, {}, {}},
        {"on PATH only", {path2}, {}, path2},
        {"PATH in its order", {path1, path2}, {}, path1},
        {"a file without the execute right is passed over", {path2}, {path1}, path2},
        {"on the login shell's PATH only", {login}, {}, login},
        {"PATH before the login shell's", {path2, login}, {}, path2},
        {"the fixed place before any PATH", {fixe, path1, login}, {}, fixe},
    };

    const QByteArray pathAvant = qgetenv("PATH");
    // An empty entry (the current folder) and a relative one never count.
    qputenv("PATH", "::login:" + QFile::encodeName(d.filePath(u8("path1")) + u8(":") + d.filePath(u8("path2"))) +
                        ':' + pathAvant);
    RechercheOutil::poserDossiersConnexion({u8("path1"), d.filePath(u8("login"))});
    const QString ici = QDir::currentPath();
    QDir::setCurrent(d.path());
    for (const Cas &c : cas) {
        for (const QString &f : {fixe, path1, path2, login})
            QFile::remove(f);
        for (const QString &f : c.executables)
            poserFichier(f, true);
        for (const QString &f : c.nonExecutables)
            poserFichier(f, false);
        poserFichier(d.filePath(u8("wx-outil-essai")), true); // in the current folder
        const auto trouve = cli.binaire();
        EXPECT_EQ(trouve.value_or(QString()), c.attendu) << c.quoi;
        EXPECT_EQ(cli.disponibleSansCache(), !c.attendu.isEmpty()) << c.quoi;
    }
    QDir::setCurrent(ici);
    qputenv("PATH", pathAvant);
    RechercheOutil::poserDossiersConnexion({});
}
