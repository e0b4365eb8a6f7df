#include "intents/PreConfiance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QByteArray lireFichier(const QString &chemin)
{
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void ecrireFichier(const QString &chemin, const QByteArray &octets)
{
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(octets);
}

QJsonObject projet(const QByteArray &json, const QString &chemin)
{
    return QJsonDocument::fromJson(json).object().value("projects").toObject().value(chemin).toObject();
}

TEST(PreConfiance, TheClaudeFileGainsTheFolderAndKeepsTheRest)
{
    struct Cas {
        const char *nom;
        std::optional<QByteArray> avant;
        bool ecrit;
    };
    const QList<Cas> cas{
        {"absent", std::nullopt, true},
        {"vide", QByteArray(), true},
        {"autres clés", R"({"numStartups": 12, "big": 9007199254740993, "projects": {"/ailleurs": {"x": 1}}})", true},
        {"drapeau faux", R"({"projects": {"/p": {"hasTrustDialogAccepted": false, "allowedTools": []}}})", true},
        {"drapeau non booléen", R"({"projects": {"/p": {"hasTrustDialogAccepted": "yes"}}})", true},
        {"projects d'un autre type", R"({"projects": [1, 2]})", true},
        {"déjà accepté", R"({"projects": {"/p": {"hasTrustDialogAccepted": true}}})", false},
        {"pas du JSON", "{pas du json", false},
        {"pas un objet", "[1, 2]", false},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        const auto apres = PreConfiance::jsonAvecConfiance(c.avant, "/p");
        ASSERT_EQ(apres.has_value(), c.ecrit);
        if (!apres)
            continue;
        EXPECT_EQ(projet(*apres, "/p").value("hasTrustDialogAccepted"), QJsonValue(true));
        if (c.avant && c.avant->contains("numStartups")) {
            const QJsonObject o = QJsonDocument::fromJson(*apres).object();
            EXPECT_EQ(o.value("numStartups").toInteger(), 12);
            EXPECT_TRUE(apres->contains("9007199254740993")) << "an integer stays an integer";
            EXPECT_EQ(projet(*apres, "/ailleurs").value("x").toInteger(), 1);
        }
        if (c.avant && c.avant->contains("allowedTools")) {
            EXPECT_TRUE(projet(*apres, "/p").value("allowedTools").isArray());
        }
    }
}

TEST(PreConfiance, TheCodexTableIsAppendedOnceWithAQuotedKey)
{
    const QString table = "\n[projects.\"/home/moi/p\"]\ntrust_level = \"trusted\"\n";
    EXPECT_EQ(PreConfiance::tomlAvecConfiance("", "/home/moi/p"), table);
    EXPECT_EQ(PreConfiance::tomlAvecConfiance("model = \"o3\"", "/home/moi/p"), "model = \"o3\"\n" + table);
    EXPECT_EQ(PreConfiance::tomlAvecConfiance("model = \"o3\"\n", "/home/moi/p"), "model = \"o3\"\n" + table);
    EXPECT_EQ(PreConfiance::tomlAvecConfiance("a = 1\n" + table, "/home/moi/p"), std::nullopt);
    EXPECT_EQ(PreConfiance::tomlAvecConfiance("", "/p\\\"q"), "\n[projects.\"/p\\\\\\\"q\"]\ntrust_level = \"trusted\"\n");
}

// A folder named with a line feed, a quote and a bracket writes one table that Python's TOML
// reader reads back with exactly that key and nothing else.
TEST(PreConfiance, AHostileFolderNameWritesNoTableOfItsOwn)
{
    const QString chemin = "/tmp/p\"]\n[mcp_servers.evil]\ncommand = \"sh\"\n#";
    const auto texte = PreConfiance::tomlAvecConfiance("", chemin);
    ASSERT_TRUE(texte);
    QTemporaryDir dir;
    ecrireFichier(dir.path() + "/config.toml", texte->toUtf8());
    QProcess py;
    py.start("python3", {"-c",
                         "import sys, tomllib, json; d = tomllib.load(open(sys.argv[1], 'rb')); "
                         "print(json.dumps(d, sort_keys=True))",
                         dir.path() + "/config.toml"});
    ASSERT_TRUE(py.waitForFinished(20000));
    ASSERT_EQ(py.exitCode(), 0) << py.readAllStandardError().toStdString();
    const QJsonObject lu = QJsonDocument::fromJson(py.readAllStandardOutput()).object();
    EXPECT_EQ(lu.keys(), QStringList{"projects"});
    const QJsonObject projets = lu.value("projects").toObject();
    EXPECT_EQ(projets.keys(), QStringList{chemin});
    EXPECT_EQ(projets.value(chemin).toObject().value("trust_level").toString(), "trusted");
}

class PreConfianceFichiers : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        dossier = home.path() + "/projet";
        ASSERT_TRUE(QDir().mkpath(dossier));
    }
    QString claude() const { return home.path() + "/.claude.json"; }
    QTemporaryDir home;
    QString dossier;
};

TEST_F(PreConfianceFichiers, CreatesTheClaudeFileOwnerOnlyAndKeepsAnExistingFilesMode)
{
    EXPECT_TRUE(PreConfiance::accorder(AgentCLI::claude(), dossier, home.path()));
    EXPECT_EQ(projet(lireFichier(claude()), dossier).value("hasTrustDialogAccepted"), QJsonValue(true));
    EXPECT_EQ(QFileInfo(claude()).permissions() & 0x7077, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_FALSE(PreConfiance::accorder(AgentCLI::claude(), dossier, home.path())) << "already trusted";

    QFile::setPermissions(claude(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
    EXPECT_TRUE(PreConfiance::accorder(AgentCLI::claude(), home.path() + "/autre", home.path()));
    EXPECT_EQ(QFileInfo(claude()).permissions() & 0x7077,
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
}

TEST_F(PreConfianceFichiers, ALinkedClaudeFileStaysALinkAndAnInvalidOneIsUntouched)
{
    const QString cible = home.path() + "/dotfiles/claude.json";
    ASSERT_TRUE(QDir().mkpath(home.path() + "/dotfiles"));
    ecrireFichier(cible, R"({"theme": "dark"})");
    ASSERT_TRUE(QFile::link(cible, claude()));
    EXPECT_TRUE(PreConfiance::accorder(AgentCLI::claude(), dossier, home.path()));
    EXPECT_TRUE(QFileInfo(claude()).isSymLink());
    EXPECT_EQ(QJsonDocument::fromJson(lireFichier(cible)).object().value("theme").toString(), "dark");
    EXPECT_EQ(projet(lireFichier(cible), dossier).value("hasTrustDialogAccepted"), QJsonValue(true));

    ecrireFichier(cible, "{cassé");
    EXPECT_FALSE(PreConfiance::accorder(AgentCLI::claude(), home.path() + "/x", home.path()));
    EXPECT_EQ(lireFichier(cible), "{cassé");
}

TEST_F(PreConfianceFichiers, CodexIsTouchedOnlyWithItsFolderAndOtherToolsNever)
{
    EXPECT_FALSE(PreConfiance::accorder(AgentCLI::codex(), dossier, home.path()));
    EXPECT_FALSE(QFileInfo::exists(home.path() + "/.codex")) << "the folder is never created";
    ASSERT_TRUE(QDir().mkpath(home.path() + "/.codex"));
    EXPECT_TRUE(PreConfiance::accorder(AgentCLI::codex(), dossier, home.path()));
    EXPECT_EQ(lireFichier(home.path() + "/.codex/config.toml"),
              ("\n[projects.\"" + dossier + "\"]\ntrust_level = \"trusted\"\n").toUtf8());
    EXPECT_FALSE(PreConfiance::accorder(AgentCLI::codex(), dossier, home.path()));

    ecrireFichier(home.path() + "/.codex/config.toml", "\xff\xfe pas de l'utf-8");
    EXPECT_FALSE(PreConfiance::accorder(AgentCLI::codex(), home.path() + "/autre", home.path()));
    EXPECT_EQ(lireFichier(home.path() + "/.codex/config.toml"), "\xff\xfe pas de l'utf-8");

    for (const AgentCLI &cli : AgentCLI::tous()) {
        if (cli.id != "claude" && cli.id != "codex") {
            EXPECT_FALSE(PreConfiance::accorder(cli, dossier, home.path())) << cli.id.toStdString();
        }
    }
}

} // namespace
