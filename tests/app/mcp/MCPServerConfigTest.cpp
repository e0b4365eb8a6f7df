#include "mcp/MCPServerConfig.h"

#include "support/CleEnv.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

class MCPServerConfigTest : public ::testing::Test {
protected:
    void SetUp() override { QFile::remove(QDir::homePath() + QStringLiteral("/brelvo/.env")); }
    void TearDown() override
    {
        QFile::remove(QDir::homePath() + QStringLiteral("/brelvo/.env"));
        QFile::remove(MCPConfigFile::chemin());
    }

    static MCPServerConfig::Sources env(std::initializer_list<std::pair<const char *, const char *>> variables)
    {
        QProcessEnvironment e;
        for (const auto &[nom, valeur] : variables)
            e.insert(QString::fromUtf8(nom), QString::fromUtf8(valeur));
        return {e};
    }
};

TEST_F(MCPServerConfigTest, AnyProblemWithTheFileGivesNoServerAtAll)
{
    QFile::remove(MCPConfigFile::chemin());
    EXPECT_TRUE(MCPConfigFile::load().isEmpty());
    for (const char *texte : {"", "pas du json", "[]", R"({"servers":[]})", R"({"autre":{}})",
                              R"({"servers":{"a":{"command":"x"},"b":"y"}})"})
        EXPECT_TRUE(MCPConfigFile::parser(texte).isEmpty()) << texte;
}

TEST_F(MCPServerConfigTest, EntriesLoadSortedWithMalformedFieldsTakenAsMissing)
{
    wxtest::poserMcpJson(R"({"version": 2, "servers": {
        "b": {"command": "node", "args": ["x.js", "${K}"], "env": {"A": "1"}, "guarded": ["post"], "read": ["get"],
              "disabled": true, "autre": 1},
        "a": {"command": "npx", "args": ["-y", 3], "env": {"A": 1}, "guarded": "post", "disabled": "oui"},
        "vide": {"command": ""},
        "sans": {"args": []}
    }})");
    const QList<MCPServerConfig> liste = MCPConfigFile::load();
    ASSERT_EQ(liste.size(), 2);
    EXPECT_EQ(liste[0], (MCPServerConfig{.name = "a", .command = "npx"}));
    EXPECT_EQ(liste[1], (MCPServerConfig{.name = "b",
                                         .command = "node",
                                         .args = {"x.js", "${K}"},
                                         .env = {{"A", "1"}},
                                         .guardedTools = {"post"},
                                         .readTools = {"get"},
                                         .disabled = true}));
}

TEST_F(MCPServerConfigTest, TheCommandIsAPathOrFoundInTheCommandFolders)
{
    const QString local = QDir::homePath() + QStringLiteral("/.local/bin");
    QDir().mkpath(local);
    QFile outil(local + QStringLiteral("/outil-wx-seul-ici"));
    ASSERT_TRUE(outil.open(QIODevice::WriteOnly));
    outil.write("#!/bin/sh\n");
    outil.close();
    outil.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    const auto resolu = [](const char *commande) { return MCPServerConfig{.command = QString::fromUtf8(commande)}.resolvedCommand(); };
    EXPECT_EQ(resolu("sh"), QStringLiteral("/usr/bin/sh")); // /usr/bin before /bin
    EXPECT_EQ(resolu("outil-wx-seul-ici"), local + QStringLiteral("/outil-wx-seul-ici"));
    EXPECT_EQ(resolu("introuvable-wx"), QStringLiteral("introuvable-wx"));
    EXPECT_EQ(resolu("~/bin/absent"), QDir::homePath() + QStringLiteral("/bin/absent"));
    EXPECT_EQ(resolu("~"), QDir::homePath());
    EXPECT_EQ(resolu("~root/x"), QStringLiteral("/root/x"));
    EXPECT_EQ(resolu("/opt/absent/outil"), QStringLiteral("/opt/absent/outil"));
}

TEST_F(MCPServerConfigTest, ArgumentReferencesTakeTheirValueFromTheKeyFileThenTheEnvironment)
{
    wxtest::poserEnv({{"JETON", "depuis-env-file"}, {"BOUCLE", "a${BOUCLE}"}, {"AUTRE", "${JETON}"}});
    const auto sources = env({{"JETON", "depuis-le-processus"}, {"HOTE", "h"}, {"VIDE", ""}});
    const struct {
        const char *arg, *attendu;
    } cas[] = {
        {"--token=${JETON}!", "--token=depuis-env-file!"},
        {"${HOTE}${HOTE}", "hh"},
        {"${PERSONNE}", ""},
        {"${VIDE}x", "x"},
        {"${HOTE", "${HOTE"},
        {"${AUTRE}", "depuis-env-file"},
        {"sans référence", "sans référence"},
    };
    QStringList args;
    for (const auto &c : cas)
        args.append(QString::fromUtf8(c.arg));
    const QStringList resolus = MCPServerConfig{.args = args}.resolvedArgs(sources);
    ASSERT_EQ(resolus.size(), args.size());
    for (qsizetype i = 0; i < args.size(); ++i)
        EXPECT_EQ(resolus[i], QString::fromUtf8(cas[i].attendu)) << cas[i].arg;

    // A value that names itself stops after a bounded number of passes.
    const QString boucle = MCPServerConfig{.args = {"${BOUCLE}"}}.resolvedArgs(sources).first();
    EXPECT_EQ(boucle, QString(MCPServerConfig::expansionsMax, u'a') + QStringLiteral("${BOUCLE}"));
}

TEST_F(MCPServerConfigTest, TheChildGetsAShortInheritedEnvironmentAndItsEntries)
{
    wxtest::poserEnv({{"CLE", "valeur-env"}});
    const auto sources = env({{"PATH", "/cockpit/bin"},
                              {"USER", "moi"},
                              {"LC_TIME", "fr_FR.UTF-8"},
                              {"ANTHROPIC_API_KEY", "secret-du-cockpit"},
                              {"HERITE", "garde"},
                              {"VIDE", ""}});
    const MCPServerConfig config{.env = {{"A", "${CLE}"},
                                         {"B", "x${CLE}"},
                                         {"C", "${CLE}-${CLE}"},
                                         {"USER", "${PERSONNE}"},
                                         {"D", "${VIDE}"},
                                         {"PATH", "/mon/path"}}};
    const QMap<QString, QString> e = config.resolvedEnv(sources);
    EXPECT_EQ(e.value("A"), QStringLiteral("valeur-env"));
    EXPECT_EQ(e.value("B"), QStringLiteral("x${CLE}"));
    EXPECT_FALSE(e.contains("C")); // looked up as the one name "CLE}-${CLE", held by nobody
    EXPECT_EQ(e.value("USER"), QStringLiteral("moi"));
    EXPECT_FALSE(e.contains("D"));
    EXPECT_EQ(e.value("PATH"), QStringLiteral("/mon/path"));
    EXPECT_EQ(e.value("HOME"), QDir::homePath());
    EXPECT_EQ(e.value("LC_TIME"), QStringLiteral("fr_FR.UTF-8"));
    EXPECT_FALSE(e.contains("ANTHROPIC_API_KEY"));
    EXPECT_FALSE(e.contains("HERITE"));
    EXPECT_EQ(MCPServerConfig{}.resolvedEnv(sources).value("PATH"), MCPServerConfig::cheminEnfant());

    EXPECT_EQ(config.missingKeys(sources), (QStringList{"CLE}-${CLE", "PERSONNE"}));
}

// Any local user reads a child's arguments in /proc: mcp-remote fills its --header values
// from its own environment, so a key goes there instead; elsewhere it can only be expanded.
TEST_F(MCPServerConfigTest, AKeyInAnMcpRemoteHeaderGoesByTheEnvironment)
{
    wxtest::poserEnv({{"JETON", "sk-du-fichier"}, {"IMBRIQUE", "x-${JETON}"}, {"ECRIT", "du-fichier"}});
    const auto sources = env({{"DU_COCKPIT", "c"}});
    const QString entete = QStringLiteral("Authorization: Bearer ${JETON}");
    const struct {
        const char *nom;
        QStringList args;
        QMap<QString, QString> entrees;
        QStringList argsAttendus;
        QMap<QString, QString> ajouts; // to the child's environment
    } cas[] = {
        {"header of mcp-remote",
         {"-y", "mcp-remote", "https://h/sse?k=${JETON}", "--header", entete},
         {},
         {"-y", "mcp-remote", "https://h/sse?k=sk-du-fichier", "--header", entete},
         {{"JETON", "sk-du-fichier"}}},
        {"two names, one nested, one held by nobody",
         {"mcp-remote", "--header", "X: ${IMBRIQUE}${PERSONNE} ${DU_COCKPIT}"},
         {},
         {"mcp-remote", "--header", "X: ${IMBRIQUE}${PERSONNE} ${DU_COCKPIT}"},
         {{"IMBRIQUE", "x-sk-du-fichier"}, {"DU_COCKPIT", "c"}}},
        {"an entry of the same name wins",
         {"mcp-remote", "--header", "X: ${ECRIT}"},
         {{"ECRIT", "de-l-entree"}},
         {"mcp-remote", "--header", "X: ${ECRIT}"},
         {{"ECRIT", "de-l-entree"}}},
        {"no mcp-remote: expanded",
         {"serveur", "--header", entete},
         {},
         {"serveur", "--header", "Authorization: Bearer sk-du-fichier"},
         {}},
        {"not after --header: expanded",
         {"mcp-remote", "--cle", "${JETON}", "${JETON}"},
         {},
         {"mcp-remote", "--cle", "sk-du-fichier", "sk-du-fichier"},
         {}},
    };
    const QMap<QString, QString> base = MCPServerConfig{}.resolvedEnv(sources);
    for (const auto &c : cas) {
        const MCPServerConfig config{.command = QStringLiteral("npx"), .args = c.args, .env = c.entrees};
        EXPECT_EQ(config.resolvedArgs(sources), c.argsAttendus) << c.nom;
        QMap<QString, QString> attendu = base;
        attendu.insert(c.ajouts);
        EXPECT_EQ(config.resolvedEnv(sources), attendu) << c.nom;
    }
}

TEST_F(MCPServerConfigTest, MissingKeysAreListedAsOftenAsReferenced)
{
    const auto sources = env({{"VIDE", ""}});
    const MCPServerConfig config{.args = {"${X}", "a${X}b${VIDE}", "${Y", "${Z}"}};
    EXPECT_EQ(config.missingKeys(sources), (QStringList{"X", "X"} << "Z"));
    wxtest::poserEnv({{"X", "1"}, {"Z", "2"}});
    EXPECT_TRUE(config.missingKeys(sources).isEmpty());
}

} // namespace
