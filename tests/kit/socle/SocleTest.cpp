// The Qt-free protocol harlunectl runs on, held against the Qt kit the cockpit and harlune-mcp
// run on: where both sides read or compute the same thing, they must agree.

#include "kit/agents/AgentCLI.h"
#include "kit/companions/EchangePorte.h"
#include "kit/door/CommandeControle.h"
#include "kit/door/ReponsePorte.h"
#include "kit/json/EcrivainJSON.h"
#include "kit/json/LecteurJSON.h"
#include "kit/socle/Json.h"
#include "kit/socle/Outils.h"
#include "kit/socle/Porte.h"
#include "kit/socle/Texte.h"
#include "kit/socle/Verbes.h"

#include <QDir>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

std::string_view vue(const QByteArray &octets)
{
    return {octets.constData(), size_t(octets.size())};
}

// Environment variables set for one case, put back as they were.
class Environnement {
public:
    explicit Environnement(std::initializer_list<std::pair<const char *, const char *>> valeurs)
    {
        for (const auto &[nom, valeur] : valeurs) {
            m_avant.emplace_back(nom,
                                 qEnvironmentVariableIsSet(nom) ? std::optional(qgetenv(nom)) : std::nullopt);
            if (valeur)
                qputenv(nom, valeur);
            else
                qunsetenv(nom);
        }
    }
    ~Environnement()
    {
        for (const auto &[nom, valeur] : m_avant) {
            if (valeur)
                qputenv(nom, *valeur);
            else
                qunsetenv(nom);
        }
    }

private:
    std::vector<std::pair<const char *, std::optional<QByteArray>>> m_avant;
};

} // namespace

// One reader per side: what the door and harlune-mcp read, harlunectl reads alike, and
// writes back the same bytes (integers apart from reals, members sorted, escapes).
TEST(Socle, ReadsAndWritesJsonAsTheKitDoes)
{
    const QByteArray textes[] = {
        "1",
        "-0",
        "1.0",
        "1e2",
        "-0.0",
        "99999999999999999999",
        "-9223372036854775808",
        "9223372036854775808",
        "1e400",
        "1e-400",
        "0.1",
        "12.5e-3",
        "01",
        "1.",
        ".5",
        "-",
        "+1",
        "NaN",
        R"("é\u00e9\ud83d\ude00\/\"\\\b\f\n\r\t\u0001")",
        R"("\ud83d")",
        R"("\ude00")",
        R"("\ud83dx")",
        R"("\u12")",
        R"("\x")",
        "\"a\x01\"",
        "\"\xc3\"",
        "\"\xed\xa0\x80\"",
        "\"\xf4\x90\x80\x80\"",
        "\"\xc0\xaf\"",
        "\"\xef\xbf\xbf\"",
        "\"\xef\xbb\xbf"
        "a\"",
        R"("a\n)"
        "\xef\xbb\xbf"
        R"(b")",
        R"({"z":1,"a":[true,false,null],"é":{},"\ud83d\ude00":"x","\uffff":"y"})",
        R"({"a":1,"a":2})",
        R"( [ 1 , "x" ] )",
        "[1,]",
        "[1 2]",
        R"({"a" 1})",
        R"({"a":1,})",
        "{1:2}",
        "[] x",
        "",
        "  ",
        "nul",
        "tru",
        QByteArray(600, '[') + QByteArray(600, ']'),
        QByteArray(300, '[') + QByteArray(300, ']'),
    };
    for (const QByteArray &texte : textes) {
        SCOPED_TRACE(texte.left(80).toStdString());
        const auto qt = LecteurJSON::lire(texte);
        const auto socle = SocleJSON::lire(vue(texte));
        ASSERT_EQ(qt.has_value(), socle.has_value());
        if (qt) {
            EXPECT_EQ(EcrivainJSON::ecrire(*qt).value_or("?").toStdString(), SocleJSON::ecrire(*socle));
        }
    }
}

// What harlunectl makes of a reply is what the kit makes of it: readable or not, its verdict,
// its texts, and the data it prints.
TEST(Socle, ReadsRepliesAsTheKitDoes)
{
    const QByteArray corps[] = {
        R"({"ok":true})",
        R"({"ok":false,"error":"x"})",
        R"({"ok":true,"spoken_text":"Fait.","data":{"b":1,"a":2.0}})",
        R"({"ok":true,"spoken_text":null,"error":null,"data":null})",
        R"({"ok":true,"data":[{"u":"http://x/y"},2,1e2]})",
        R"({"ok":"true"})",
        R"({"ok":1})",
        R"({"ok":true,"spoken_text":3})",
        R"({"ok":true,"error":[]})",
        R"({"ok":true,"autre":{"n'importe":"quoi"}})",
        R"([{"ok":true}])",
        R"({"ok":true,"ok":false})",
        "",
        "pas du json",
        R"({"ok":true,"data":"texte"})",
    };
    for (const QByteArray &texte : corps) {
        SCOPED_TRACE(texte.toStdString());
        const auto qt = ReponsePorte::depuisJSON(texte);
        const auto socle = SoclePorte::lireReponse(vue(texte));
        ASSERT_EQ(qt.has_value(), socle.has_value());
        if (!qt)
            continue;
        EXPECT_EQ(qt->ok, socle->ok);
        EXPECT_EQ(qt->spoken_text.has_value(), socle->spoken_text.has_value());
        EXPECT_EQ(qt->spoken_text.value_or(QString()).toStdString(), socle->spoken_text.value_or(""));
        EXPECT_EQ(qt->error.has_value(), socle->error.has_value());
        EXPECT_EQ(qt->error.value_or(QString()).toStdString(), socle->error.value_or(""));
        ASSERT_EQ(qt->data.has_value(), socle->data.has_value());
        if (qt->data) {
            EXPECT_EQ(qt->data->versJSON().toStdString(), SocleJSON::ecrire(*socle->data));
        }
    }
}

// The cockpit keeps its other data where Qt says; the door's files must sit among them, and
// the settings that hold the language where the cockpit writes them.
TEST(Socle, FindsTheFoldersWhereQtPutsTheCockpitsFiles)
{
    const struct {
        const char *donnees;
        const char *reglages;
        const char *accueil;
    } cas[] = {
        {"/tmp/d", "/tmp/c", "/h"},   {nullptr, nullptr, "/h"},    {"", "", "/h/"},
        {"/tmp/d/", "/tmp/c/", "/h"}, {"rel", "./rel", "/h"},      {nullptr, nullptr, "/h//k/../j/"},
        {nullptr, nullptr, ""},       {"/tmp//d", nullptr, "rel"},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(std::string(c.donnees ? c.donnees : "(unset)") + " " +
                     (c.reglages ? c.reglages : "(unset)") + " " + c.accueil);
        const Environnement env{
            {"XDG_DATA_HOME", c.donnees}, {"XDG_CONFIG_HOME", c.reglages}, {"HOME", c.accueil}};
        EXPECT_EQ(SoclePorte::dossierSupport(),
                  QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
                      .filePath(QStringLiteral("Harlune"))
                      .toStdString());
        EXPECT_EQ(SoclePorte::dossierReglages(),
                  QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation).toStdString());
        EXPECT_EQ(SoclePorte::accueil(), QDir::homePath().toStdString());
    }
}

// An endpoint whose host and port make no address is sent nothing, on either side.
TEST(Socle, SendsNothingToAnAddressTheKitCannotMake)
{
    const struct {
        const char *host;
        qint64 port;
    } cas[] = {
        {"127.0.0.1", 4242}, {"localhost", 80}, {"LOCALHOST", 0},     {"exemple.fr", 65535}, {"a_b", 1},
        {"pas un hôte", 80}, {"", 80},          {"h/x", 80},          {"h?x", 80},           {"h#x", 80},
        {"h@x", 80},         {"::1", 80},       {"127.0.0.1", 65536}, {"127.0.0.1", -1},     {"a..b", 80},
        {"-x", 80},          {".", 80},         {"x.", 80},           {"0x7f.1", 80},        {"x-", 80},
        {"a.-b", 80},        {"x..", 80},       {"a.b-c.d", 80},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(std::string(c.host) + ":" + std::to_string(c.port));
        const EndpointPorte qt{QString::fromUtf8(c.host), 1, c.port, QStringLiteral("t")};
        const QUrl url = EchangePorte::urlAction(qt);
        EXPECT_EQ(url.isValid() && !url.host().isEmpty(), SoclePorte::adressable({c.host, 1, c.port, "t"}));
    }
}

// The verbs harlunectl knows are the ones the door decodes, under every spelling a caller uses.
TEST(Socle, KnowsTheVerbsTheDoorDecodes)
{
    std::vector<QString> mots;
    for (const SocleVerbes::Verbe &verbe : SocleVerbes::table())
        mots.push_back(QString::fromUtf8(verbe.nom));
    for (const auto &[anglais, verbe] : SocleVerbes::aliasAnglais())
        mots.push_back(QString::fromUtf8(anglais));
    for (const char *mot : {"ETAT", " etat\n", "Envoyer-Touches", "PIPE-DONE", "etat\u00a0", "\u2003wait",
                            "nope", "etats", "mcp-config", "guide", "ouvrir", "", "-", "état"})
        mots.push_back(QString::fromUtf8(mot));
    for (const QString &mot : mots) {
        SCOPED_TRACE(mot.toStdString());
        const std::string canon = SocleVerbes::canonique(mot.toStdString());
        EXPECT_EQ(canon, CommandeControle::canonique(mot).toStdString());
        EXPECT_EQ(SocleVerbes::ligne(canon) != nullptr, !std::holds_alternative<CommandeControle::Inconnue>(
                                                            CommandeControle::decoder(mot, "{}").cas));
    }
    const auto alias = SocleVerbes::aliasAnglais();
    EXPECT_TRUE(std::is_sorted(alias.begin(), alias.end(), [](const auto &a, const auto &b) {
        return std::string_view(a.first) < std::string_view(b.first);
    })) << "looked up by halves";
}

// harlunectl names the agent tool of an ASCII phrase itself, as the catalogue would.
TEST(Socle, NamesTheAgentToolOfAPhraseAsTheCatalogueDoes)
{
    ASSERT_EQ(SocleOutils::catalogue().size(), size_t(AgentCLI::tous().size()));
    for (qsizetype i = 0; i < AgentCLI::tous().size(); ++i) {
        const AgentCLI &cli = AgentCLI::tous()[i];
        const SocleOutils::Outil &outil = SocleOutils::catalogue()[size_t(i)];
        EXPECT_EQ(cli.id.toStdString(), outil.id);
        QStringList alias;
        for (const char *a : outil.alias)
            alias << QString::fromUtf8(a);
        EXPECT_EQ(cli.alias, alias) << outil.id;
    }
    for (const char *phrase : {"claude",
                               "Claude",
                               "ouvre un gemini cli et claude",
                               "open a grok",
                               "grokking",
                               "ouvre un truc",
                               "",
                               "  ...  ",
                               "cursor-agent",
                               "Cursor_Agent",
                               "lance cursor!",
                               "open-code, please",
                               "ouvre kiro cli",
                               "pi coding agent",
                               "un amp agent ou un codex",
                               "le \"claude code\" ; vite",
                               "OPENAI",
                               "open  ai",
                               "kiro-cli",
                               "hermes?agent"}) {
        SCOPED_TRACE(phrase);
        const auto qt = AgentCLI::depuisPhrase(QString::fromUtf8(phrase));
        const auto socle = SocleOutils::depuisPhraseAscii(phrase);
        EXPECT_EQ(qt ? qt->id.toStdString() : std::string("(none)"), socle ? std::string(*socle) : "(none)");
    }
}

TEST(Socle, TrimsAndRepairsTextAsQtDoes)
{
    for (const char *texte : {"  a b  ", "\t\n\v\f\r x \r\n", "\u00a0\u2003x\u3000", "\u200bx", "x\u0085",
                              "\u202f\u205f\u1680x\u2028\u2029", "é", "", " ", "\u00a0"}) {
        SCOPED_TRACE(texte);
        EXPECT_EQ(std::string(SocleTexte::rogner(texte)), QString::fromUtf8(texte).trimmed().toStdString());
    }
    for (const QByteArray &octets :
         {QByteArray("abc"), QByteArray("\xc3\xa9"), QByteArray("a\xff"), QByteArray("\xc3"),
          QByteArray("\xed\xa0\x80"), QByteArray("\xf0\x9f\x98\x80"), QByteArray("\xe2\x82")}) {
        SCOPED_TRACE(octets.toHex().toStdString());
        EXPECT_EQ(SocleTexte::utf8Valide(vue(octets)), EchangePorte::texte(octets).has_value());
    }
}
