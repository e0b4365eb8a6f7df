#include "intents/PreConfiance.h"
#include "support/EnFrancais.h"
#include "support/SurServeurSSH.h"

#include <QCoroTask>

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
        {"autres clés",
         R"({"numStartups": 12, "big": 9007199254740993, "projects": {"/ailleurs": {"x": 1}}})", true},
        {"drapeau faux", R"({"projects": {"/p": {"hasTrustDialogAccepted": false, "allowedTools": []}}})",
         true},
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

// What Python's own TOML reader makes of a text, as JSON; none when it refuses it.
std::optional<QJsonObject> luParPython(const QByteArray &texte, QString *erreur = nullptr)
{
    QProcess py;
    py.start("python3",
             {"-c",
              "import sys, tomllib, json; d = tomllib.loads(sys.stdin.buffer.read().decode('utf-8-sig')); "
              "print(json.dumps(d, sort_keys=True, default=str))"});
    py.write(texte);
    py.closeWriteChannel();
    if (!py.waitForFinished(20000) || py.exitCode() != 0) {
        if (erreur)
            *erreur = QString::fromUtf8(py.readAllStandardError());
        return std::nullopt;
    }
    return QJsonDocument::fromJson(py.readAllStandardOutput()).object();
}

QString texteEcrit(const PreConfiance::EditionTOML &edition)
{
    return edition && *edition ? **edition : QString();
}

QJsonObject avecProjet(QJsonObject document, const QString &chemin)
{
    QJsonObject projets = document.value("projects").toObject();
    projets.insert(chemin, QJsonObject{{"trust_level", "trusted"}});
    document.insert("projects", projets);
    return document;
}

TEST(PreConfiance, TheCodexTableIsAppendedOnceWithAQuotedKey)
{
    const QString table = "\n[projects.\"/home/moi/p\"]\ntrust_level = \"trusted\"\n";
    EXPECT_EQ(texteEcrit(PreConfiance::tomlAvecConfiance("", "/home/moi/p")), table);
    EXPECT_EQ(texteEcrit(PreConfiance::tomlAvecConfiance("model = \"o3\"", "/home/moi/p")),
              "model = \"o3\"\n" + table);
    EXPECT_EQ(texteEcrit(PreConfiance::tomlAvecConfiance("model = \"o3\"\n", "/home/moi/p")),
              "model = \"o3\"\n" + table);
    EXPECT_EQ(PreConfiance::tomlAvecConfiance("a = 1\n" + table, "/home/moi/p"),
              PreConfiance::EditionTOML(std::nullopt));
    EXPECT_EQ(texteEcrit(PreConfiance::tomlAvecConfiance("", "/p\\\"q")),
              "\n[projects.\"/p\\\\\\\"q\"]\ntrust_level = \"trusted\"\n");
}

// A folder named with a line feed, quotes and a bracket writes one table that Python's TOML
// reader reads back with exactly that key and nothing else.
TEST(PreConfiance, AHostileFolderNameWritesNoTableOfItsOwn)
{
    const QString chemin = "/tmp/p\"]\n[mcp_servers.evil]\ncommand = \"sh\"\n#\x01'''";
    const QString texte = texteEcrit(PreConfiance::tomlAvecConfiance("", chemin));
    ASSERT_FALSE(texte.isEmpty());
    QString erreur;
    const auto lu = luParPython(texte.toUtf8(), &erreur);
    ASSERT_TRUE(lu) << erreur.toStdString();
    EXPECT_EQ(lu->keys(), QStringList{"projects"});
    const QJsonObject projets = lu->value("projects").toObject();
    EXPECT_EQ(projets.keys(), QStringList{chemin});
    EXPECT_EQ(projets.value(chemin).toObject().value("trust_level").toString(), "trusted");
}

// Every way TOML lets a file say that the folder is trusted is seen as such: nothing is
// written for it, and adding another folder beside it still gives a file that another TOML
// reader accepts, with both folders and nothing else changed.
TEST(PreConfiance, ATrustAlreadyThereInAnySpellingIsNotDeclaredTwice)
{
    const QStringList ecritures{
        "[projects]\n\"/home/u/projet\" = { trust_level = \"trusted\" }\n",
        "[projects.\"/home/u/projet\"]\ntrust_level = \"trusted\"\n",
        "projects.\"/home/u/projet\".trust_level = \"trusted\"\n",
        "projects = { \"/home/u/projet\" = { trust_level = \"trusted\" } }\n",
        "[projects.'/home/u/projet']\ntrust_level = 'trusted'\n",
        "[projects]\n\"/home/u/projet\".trust_level = \"trusted\"\n",
        "[ projects . \"\\u002Fhome/u/projet\" ]   # écrit à la main\ntrust_level = \"trusted\"\n",
        "[projects.\"/home/u/projet\".outils]\nx = 1\n",
    };
    for (const QString &ecriture : ecritures) {
        const QString texte = "model = \"o3\"\n\n" + ecriture + "\n[tui]\nnotifications = true\n";
        SCOPED_TRACE(texte.toStdString());
        const auto deja = PreConfiance::tomlAvecConfiance(texte, "/home/u/projet");
        ASSERT_TRUE(deja.has_value());
        EXPECT_FALSE(deja->has_value()) << deja->value_or(QString()).toStdString();

        const auto avant = luParPython(texte.toUtf8());
        ASSERT_TRUE(avant);
        const QString autre = texteEcrit(PreConfiance::tomlAvecConfiance(texte, "/home/u/autre"));
        ASSERT_FALSE(autre.isEmpty());
        QString erreur;
        const auto apres = luParPython(autre.toUtf8(), &erreur);
        ASSERT_TRUE(apres) << erreur.toStdString() << autre.toStdString();
        EXPECT_EQ(*apres, avecProjet(*avant, "/home/u/autre")) << autre.toStdString();
    }
}

// Configurations as people keep them: comments, providers, profiles, MCP servers, arrays of
// tables, multi-line strings, a byte order mark, Windows line ends, projects written inline.
// Python's reader sees the same document plus the one table, the user's text stays in place,
// and a second pass has nothing to do.
TEST(PreConfiance, RealConfigurationsKeepTheirTextAndGainOneTable)
{
    struct Cas {
        const char *nom;
        QByteArray texte;
        // What stays byte for byte after the braces of an inline `projects`; without one, the
        // whole text stays in front of the table.
        QByteArray apresAccolades;
    };
    const QList<Cas> cas{
        {"commentée, plusieurs fournisseurs",
         "# Réglages de codex\n"
         "model = \"gpt-5-codex\"  # le modèle par défaut\n"
         "model_reasoning_effort = \"high\"\n"
         "approval_policy = \"on-request\"\n"
         "\n"
         "[model_providers.ollama]\n"
         "name = \"Ollama\"\n"
         "base_url = \"http://localhost:11434/v1\"\n"
         "\n"
         "[model_providers.azure]\n"
         "name = \"Azure\"\n"
         "base_url = \"https://exemple.openai.azure.com/openai\"\n"
         "env_key = \"AZURE_OPENAI_API_KEY\"\n"
         "query_params = { api-version = \"2025-04-01-preview\" }\n"
         "\n"
         "[profiles.lent]\n"
         "model = \"o3\"\n"
         "model_provider = \"azure\"\n"
         "\n"
         "[mcp_servers.docs]\n"
         "command = \"npx\"\n"
         "args = [\"-y\", \"@upstash/context7-mcp\"]\n"
         "env = { \"API_KEY\" = \"x\" }\n"
         "\n"
         "[projects.\"/home/u/ancien\"]\n"
         "trust_level = \"trusted\"\n"
         "\n"
         "[shell_environment_policy]\n"
         "inherit = \"core\"\n"
         "exclude = [\"AWS_*\", \"AZURE_*\"]\n"
         "# fin, sans saut de ligne",
         {}},
        {"tableaux de tables, date, chaîne sur plusieurs lignes",
         "notify = [\"notify-send\", \"codex\"]\n"
         "[[skills]]\nname = 'a'\n[[skills]]\nname = 'b'\n"
         "[history]\npersistence = \"save-all\"\n"
         "date = 1979-05-27T07:32:00Z\n"
         "texte = \"\"\"\nsur deux\nlignes\"\"\"\n",
         {}},
        {"marque d'ordre et fins de ligne Windows",
         "\xEF\xBB\xBFmodel = \"o3\"\r\n[tui]\r\nnotifications = [\"agent-turn-complete\"]\r\n",
         {}},
        {"projects par clés pointées, un dossier refusé",
         "projects.\"/home/u/ancien\".trust_level = \"untrusted\"\n[tui]\nx = 1\n",
         {}},
        {"projects en ligne",
         "projects = { \"/home/u/ancien\" = { trust_level = \"trusted\" } }  # en ligne\n[tui]\nx = 1\n",
         "  # en ligne\n[tui]\nx = 1\n"},
        {"projects en ligne et vide", "projects = {}\n", "\n"},
    };
    const QString p = "/home/u/projet été";
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        const auto edition = PreConfiance::octetsAvecConfiance(c.texte, p);
        ASSERT_TRUE(edition && *edition);
        const QByteArray apres = **edition;
        if (c.apresAccolades.isEmpty())
            EXPECT_TRUE(apres.startsWith(c.texte)) << apres.toStdString();
        else
            EXPECT_TRUE(apres.endsWith("} }" + c.apresAccolades)) << apres.toStdString();
        const auto avant = luParPython(c.texte);
        QString erreur;
        const auto lu = luParPython(apres, &erreur);
        ASSERT_TRUE(avant && lu) << erreur.toStdString() << apres.toStdString();
        EXPECT_EQ(*lu, avecProjet(*avant, p)) << apres.toStdString();
        const auto encore = PreConfiance::octetsAvecConfiance(apres, p);
        ASSERT_TRUE(encore.has_value());
        EXPECT_FALSE(encore->has_value()) << "once only";
    }
}

TEST(PreConfiance, AFileThatIsNotTOMLSaysWhereAndIsNotEdited)
{
    const wxtest::EnFrancais francais;
    struct Cas {
        QByteArray texte;
        std::optional<int> ligne;
    };
    const QList<Cas> cas{
        {"model = \"o3\"\n[projects.\"/p\"]\ntrust_level = \"trusted\"\n[projects.\"/p\"]\ntrust_level = "
         "\"trusted\"\n",
         4},
        {"a = 1\nb = [1,,]\n", 2},
        {"[tui\nx = 1\n", 1},
        {"model = \"\xff\"\n", std::nullopt},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.texte.toStdString());
        const auto edition = PreConfiance::octetsAvecConfiance(c.texte, "/autre");
        ASSERT_FALSE(edition.has_value());
        EXPECT_EQ(edition.error().ligne, c.ligne);
    }
    const QString phrase = PreConfiance::phraseIllisible({4, 1}, QStringLiteral("atelier"));
    EXPECT_TRUE(phrase.contains("~/.codex/config.toml sur atelier")) << phrase.toStdString();
    EXPECT_TRUE(phrase.contains("ligne 4, colonne 1")) << phrase.toStdString();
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

    QFile::setPermissions(claude(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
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

    // A file that cannot be read as TOML is left as it is, and the user is told which one.
    for (const QByteArray &illisible :
         {QByteArray("\xff\xfe pas de l'utf-8"), QByteArray("a = 1\na = 2\n")}) {
        SCOPED_TRACE(illisible.toStdString());
        ecrireFichier(home.path() + "/.codex/config.toml", illisible);
        const auto accord = PreConfiance::accorder(AgentCLI::codex(), home.path() + "/autre", home.path());
        EXPECT_FALSE(accord);
        ASSERT_TRUE(accord.avertissement);
        EXPECT_TRUE(accord.avertissement->startsWith("~/.codex/config.toml "))
            << accord.avertissement->toStdString();
        EXPECT_EQ(lireFichier(home.path() + "/.codex/config.toml"), illisible);
    }

    for (const AgentCLI &cli : AgentCLI::tous()) {
        if (cli.id != "claude" && cli.id != "codex") {
            EXPECT_FALSE(PreConfiance::accorder(cli, dossier, home.path())) << cli.id.toStdString();
        }
    }
}

// On an SSH host the same edit is made on this side, over the cockpit's own ssh command lines.
class PreConfianceSurHote : public wxtest::SurServeurSSH {
protected:
    std::optional<QString> accorder(const std::optional<QString> &dossier)
    {
        QMap<QString, QString> env;
        const QProcessEnvironment systeme = QProcessEnvironment::systemEnvironment();
        for (const QString &cle : systeme.keys())
            env.insert(cle, systeme.value(cle));
        return QCoro::waitFor(PreConfiance::accorderCodexDistant(hote(), dossier, env, 5));
    }
    QString fichier() const { return serveur.home() + "/.codex/config.toml"; }
};

TEST_F(PreConfianceSurHote, TheHostsCodexFileGainsTheFolderOnceAndABrokenOneIsLeftAndTold)
{
    const wxtest::EnFrancais francais;
    // No codex folder there: nothing is created.
    EXPECT_EQ(accorder(QStringLiteral("/srv/app")), std::nullopt);
    EXPECT_FALSE(QFile::exists(serveur.home() + "/.codex"));

    ASSERT_TRUE(QDir().mkpath(serveur.home() + "/.codex"));
    const QByteArray utilisateur =
        "# à moi\nmodel = \"o3\"\n\n[projects.'/srv/app']  # déjà là\ntrust_level = 'trusted'\n";
    ecrireFichier(fichier(), utilisateur);
    EXPECT_EQ(accorder(QStringLiteral("/srv/app")), std::nullopt);
    EXPECT_EQ(lireFichier(fichier()), utilisateur) << "already trusted, spelt otherwise";

    for (int fois = 0; fois < 2; ++fois)
        EXPECT_EQ(accorder(QStringLiteral("/srv/q\"uo\\te")), std::nullopt);
    const QByteArray apres = lireFichier(fichier());
    EXPECT_EQ(apres, utilisateur + "\n[projects.\"/srv/q\\\"uo\\\\te\"]\ntrust_level = \"trusted\"\n");

    // Without a folder the host's own home is trusted.
    EXPECT_EQ(accorder(std::nullopt), std::nullopt);
    const auto lu = luParPython(lireFichier(fichier()));
    ASSERT_TRUE(lu);
    QStringList attendus{"/srv/app", "/srv/q\"uo\\te", serveur.home()};
    attendus.sort();
    EXPECT_EQ(lu->value("projects").toObject().keys(), attendus);

    const QByteArray casse = "model = \"o3\"\nmodel = \"o4\"\n";
    ecrireFichier(fichier(), casse);
    const auto phrase = accorder(QStringLiteral("/srv/autre"));
    ASSERT_TRUE(phrase);
    EXPECT_TRUE(phrase->contains("~/.codex/config.toml sur banc")) << phrase->toStdString();
    EXPECT_TRUE(phrase->contains("ligne 2")) << phrase->toStdString();
    EXPECT_EQ(lireFichier(fichier()), casse);
}

} // namespace
