#include "headless/HooksStatut.h"

#include "support/ImpressionQt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QDateTime secondes(double s)
{
    return QDateTime::fromMSecsSinceEpoch(qint64(s * 1000), Qt::UTC);
}

QByteArray contenu(const QString &chemin)
{
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<absent>");
}

void ecrire(const QString &chemin, const QByteArray &octets)
{
    QDir().mkpath(QFileInfo(chemin).absolutePath());
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(octets);
}

TEST(StatutExactTest, RawValuesAreExact)
{
    EXPECT_EQ(toRaw(StatutExact::besoinDeVous), "besoin");
    for (StatutExact s : StatutsExact::tous())
        EXPECT_EQ(statutExactFromRaw(toRaw(s)), s);
    for (const char *refus : {"Besoin", "besoinDeVous", "fini ", "", "FINI"})
        EXPECT_EQ(statutExactFromRaw(QString::fromUtf8(refus)), std::nullopt) << refus;
}

TEST(HooksStatutTest, ReadsTheNewestValidLine)
{
    struct Cas {
        const char *texte;
        std::optional<StatutExact> statut;
        double at = 0;
    };
    using S = StatutExact;
    const Cas cas[] = {
        {"", {}},
        {"\n\n\n", {}},
        {"travaille 900\nxyz", S::travaille, 900},
        {"demarre 100\ntravaille 900\nxyz\n", S::travaille, 900},
        {"besoin 900\n", S::besoinDeVous, 900},
        {"Besoin 900\n", {}},
        {"besoinDeVous 900\n", {}},
        {"fini  900\n", S::fini, 900},
        {"  fini 900  \n", S::fini, 900},
        {"fini\t900\n", {}},
        {"fini 900 901\n", {}},
        {"fini 900\r\n", {}},
        {"fini\n", {}},
        {"fini 9e2\n", S::fini, 900},
        {"fini 900.5\n", S::fini, 900.5},
        {"fini +900\n", S::fini, 900},
        {"fini 9O0\n", {}},
        // A hook caught half-way through its line: the line before it stands.
        {"besoin 800\ntrav", S::besoinDeVous, 800},
        {"besoin 800\nfini 17", S::fini, 17},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.texte);
        const auto lu = HooksStatut::lire(QString::fromUtf8(c.texte));
        ASSERT_EQ(lu.has_value(), c.statut.has_value());
        if (lu) {
            EXPECT_EQ(lu->statut, *c.statut);
            EXPECT_EQ(lu->at, secondes(c.at));
        }
    }
}

// Dates no clock can hold still carry their status; the line is not dropped.
TEST(HooksStatutTest, NonFiniteTimesKeepTheStatus)
{
    for (const char *texte : {"fini inf\n", "besoin nan\n", "travaille 1e300\n"}) {
        SCOPED_TRACE(texte);
        const auto lu = HooksStatut::lire(QString::fromUtf8(texte));
        ASSERT_TRUE(lu.has_value());
        EXPECT_FALSE(lu->at.isValid());
    }
}

TEST(HooksStatutTest, LineTruncatesTowardZero)
{
    EXPECT_EQ(HooksStatut::ligne(StatutExact::travaille, secondes(1710407103.9)), "travaille 1710407103");
    EXPECT_EQ(HooksStatut::ligne(StatutExact::besoinDeVous, secondes(-1.5)), "besoin -1");
    EXPECT_EQ(HooksStatut::ligne(StatutExact::fini, secondes(0)), "fini 0");
}

TEST(HooksStatutTest, FileNamesStayInTheFolder)
{
    const struct {
        const char *session;
        const char *nom;
    } cas[] = {
        {"term.3", "term.3"},   {"a/b c", "abc"},       {"///", "session"},
        {"", "session"},        {"tmux.wx-claude_2", "tmux.wx-claude_2"},
        {"../../etc", "....etc"}, {"Véga٣", "Véga٣"},  {"a\\b\nc", "abc"},
    };
    for (const auto &c : cas)
        EXPECT_EQ(HooksStatut::nomSur(QString::fromUtf8(c.session)), QString::fromUtf8(c.nom)) << c.session;

    const QString base = "/etat";
    EXPECT_EQ(HooksStatut::chemin(base, "term.3", HooksStatut::suffixeStatut), "/etat/statuts/term.3.statut");
    EXPECT_EQ(HooksStatut::chemin(base, "term.3", HooksStatut::suffixeRaison), "/etat/statuts/term.3.raison");
    EXPECT_EQ(HooksStatut::chemin(base, "term.3", HooksStatut::suffixeReglages),
              "/etat/statuts/term.3.hooks.json");
    EXPECT_EQ(HooksStatut::chemin(base, "term.3", HooksStatut::suffixeOutils), "/etat/statuts/term.3.outils");
    EXPECT_EQ(HooksStatut::chemin(base, "term.3", HooksStatut::suffixeCible), "/etat/statuts/term.3.cible");
    EXPECT_EQ(HooksStatut::chemin(base, "../../x", HooksStatut::suffixeStatut), "/etat/statuts/....x.statut");
}

TEST(HooksStatutTest, HookCommandIsQuotedForTheShell)
{
    EXPECT_EQ(HooksStatut::commande(StatutExact::travaille, "/etat/statuts/term.1.statut"),
              R"X(/bin/sh -c 'printf "%s %s\n" travaille "$(date +%s)" >> '\''/etat/statuts/term.1.statut'\''')X");
}

// The hook command as the agent tool runs it, through a shell, into paths a naive quoting
// would break.
TEST(HooksStatutTest, HookCommandAppendsToTheExactPath)
{
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    for (const QString &nom : {QStringLiteral("l'agent $(touch pwned) `x`.statut"),
                              QStringLiteral("simple.statut")}) {
        SCOPED_TRACE(nom.toStdString());
        const QString journal = dossier.filePath(nom);
        ecrire(journal, "demarre 1\n");
        for (StatutExact s : {StatutExact::besoinDeVous, StatutExact::fini}) {
            QProcess shell;
            shell.start("/bin/sh", {"-c", HooksStatut::commande(s, journal)});
            ASSERT_TRUE(shell.waitForFinished(10000));
            ASSERT_EQ(shell.exitCode(), 0) << shell.readAllStandardError().toStdString();
        }
        const QList<QByteArray> lignes = contenu(journal).split('\n');
        ASSERT_EQ(lignes.size(), 4);
        EXPECT_EQ(lignes[0], "demarre 1");
        EXPECT_TRUE(lignes[1].startsWith("besoin ")) << lignes[1].toStdString();
        EXPECT_TRUE(lignes[2].startsWith("fini ")) << lignes[2].toStdString();
        EXPECT_EQ(lignes[3], "");
        const auto lu = HooksStatut::lire(QString::fromUtf8(contenu(journal)));
        ASSERT_TRUE(lu);
        EXPECT_EQ(lu->statut, StatutExact::fini);
        EXPECT_LE(qAbs(lu->at.secsTo(QDateTime::currentDateTimeUtc())), 60);
    }
    EXPECT_FALSE(QFile::exists(QDir::current().filePath("pwned")));
    EXPECT_FALSE(QFile::exists(dossier.filePath("pwned")));
}

TEST(HooksStatutTest, SettingsCoverTheSevenEvents)
{
    const QString journal = "/etat/statuts/term.1.statut";
    const HooksStatut::Reglages r = HooksStatut::reglages(journal);
    const QMap<QString, StatutExact> attendus{
        {"SessionStart", StatutExact::demarre},     {"UserPromptSubmit", StatutExact::travaille},
        {"PreToolUse", StatutExact::travaille},     {"PostToolUse", StatutExact::travaille},
        {"Notification", StatutExact::besoinDeVous}, {"Stop", StatutExact::fini},
        {"SessionEnd", StatutExact::fini},
    };
    ASSERT_EQ(r.hooks.keys(), attendus.keys());
    for (auto it = attendus.constBegin(); it != attendus.constEnd(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        const auto entrees = r.hooks.value(it.key());
        ASSERT_EQ(entrees.size(), 1);
        // A notification counts only when it asks: not claude's idle-prompt reminder.
        EXPECT_EQ(entrees[0].matcher, it.key() == u"Notification" ? std::optional<QString>(HooksStatut::matcherBesoin)
                                                                    : std::nullopt);
        EXPECT_EQ(entrees[0].hooks, (QList<HooksStatut::Reglages::Commande>{
                                        {"command", HooksStatut::commande(it.value(), journal), 5}}));
    }
}

TEST(HooksStatutTest, SettingsJsonLeavesOutAbsentFieldsAndRoundTrips)
{
    using R = HooksStatut::Reglages;
    R r;
    r.hooks.insert("PostToolUse", {R::Entree{.matcher = "Read|Edit", .hooks = {{"command", "true", std::nullopt}}},
                                   R::Entree{.matcher = {}, .hooks = {{"command", "false", 5}}}});
    const QJsonObject json = r.versJson();
    const QJsonArray entrees = json["hooks"].toObject()["PostToolUse"].toArray();
    EXPECT_EQ(entrees[0].toObject(),
              (QJsonObject{{"matcher", "Read|Edit"},
                           {"hooks", QJsonArray{QJsonObject{{"type", "command"}, {"command", "true"}}}}}));
    EXPECT_FALSE(entrees[1].toObject().contains("matcher"));
    EXPECT_EQ(R::depuisJson(json), r);
    EXPECT_EQ(R::depuisJson(HooksStatut::reglages("/x").versJson()), HooksStatut::reglages("/x"));

    const char *refus[] = {
        R"({})",
        R"({"hooks": []})",
        R"({"hooks": {"Stop": {}}})",
        R"({"hooks": {"Stop": [{"matcher": "x"}]}})",
        R"({"hooks": {"Stop": [{"hooks": [{"type": "command"}]}]}})",
        R"({"hooks": {"Stop": [{"hooks": [{"type": 1, "command": "x"}]}]}})",
        R"({"hooks": {"Stop": [{"matcher": 3, "hooks": []}]}})",
        R"({"hooks": {"Stop": [{"hooks": [{"type": "command", "command": "x", "timeout": "5"}]}]}})",
        R"({"hooks": {"Stop": [{"hooks": [{"type": "command", "command": "x", "timeout": 2.5}]}]}})",
    };
    for (const char *texte : refus)
        EXPECT_EQ(R::depuisJson(QJsonDocument::fromJson(texte).object()), std::nullopt) << texte;
    EXPECT_TRUE(R::depuisJson(QJsonDocument::fromJson(R"({"hooks": {"Stop": [{"hooks": []}]}})").object()));
}

class StatutsSurDisque : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dossier.isValid()); }
    QString base() const { return dossier.path(); }
    QString fichier(const QString &session, QStringView suffixe) const
    {
        return HooksStatut::chemin(base(), session, suffixe);
    }
    QTemporaryDir dossier;
};

TEST_F(StatutsSurDisque, CompactsOnlyPastTheLimit)
{
    EXPECT_EQ(HooksStatut::compacter("a\nb\n", 4), std::nullopt);
    EXPECT_EQ(HooksStatut::compacter("a\nbb\n\n", 4), "bb\n");
    EXPECT_EQ(HooksStatut::compacter("\n\n\n\n\n", 4), "");
    EXPECT_EQ(HooksStatut::compacter("éé", 3), "éé\n"); // four bytes of UTF-8

    const QByteArray tete = "travaille 100\n";
    const QByteArray queue = "besoin 200\n";
    for (const qsizetype taille : {HooksStatut::tailleMax, HooksStatut::tailleMax + 1}) {
        SCOPED_TRACE(taille);
        QByteArray texte = tete;
        while (texte.size() + 10 + queue.size() <= taille)
            texte += "demarre 1\n";
        texte += QByteArray(taille - texte.size() - queue.size(), '\n') + queue;
        ASSERT_EQ(texte.size(), taille);
        const QString chemin = fichier("term.1", HooksStatut::suffixeStatut);
        ecrire(chemin, texte);
        const auto lu = HooksStatut::statutSurDisque(base(), "term.1");
        ASSERT_TRUE(lu);
        EXPECT_EQ(lu->statut, StatutExact::besoinDeVous);
        EXPECT_EQ(contenu(chemin), taille > HooksStatut::tailleMax ? queue : texte);
    }
    EXPECT_EQ(HooksStatut::statutSurDisque(base(), "term.9"), std::nullopt);
}

// A "fini" appended after the read must survive the compaction of what was read.
TEST_F(StatutsSurDisque, CompactionKeepsALineAppendedAfterTheRead)
{
    const QString chemin = fichier("term.1", HooksStatut::suffixeStatut);
    ecrire(chemin, "travaille 100\n");
    const qint64 lu = QFileInfo(chemin).size();
    ASSERT_TRUE(HooksStatut::poserStatut(StatutExact::fini, base(), "term.1", secondes(200)));
    EXPECT_FALSE(HooksStatut::remplacerSiInchange(chemin, lu, "travaille 100\n"));
    EXPECT_EQ(contenu(chemin), "travaille 100\nfini 200\n");
    EXPECT_TRUE(HooksStatut::remplacerSiInchange(chemin, QFileInfo(chemin).size(), "fini 200\n"));
    EXPECT_EQ(contenu(chemin), "fini 200\n");
}

TEST_F(StatutsSurDisque, AppendsWholeLines)
{
    const QString chemin = fichier("term.1", HooksStatut::suffixeStatut);
    ASSERT_TRUE(HooksStatut::poserStatut(StatutExact::fini, base(), "term.1", secondes(900)));
    EXPECT_EQ(contenu(chemin), "fini 900\n");
    ASSERT_TRUE(HooksStatut::poserStatut(StatutExact::besoinDeVous, base(), "term.1", secondes(901.7)));
    EXPECT_EQ(contenu(chemin), "fini 900\nbesoin 901\n");
    EXPECT_EQ(HooksStatut::statutSurDisque(base(), "term.1"),
              (HooksStatut::Lecture{StatutExact::besoinDeVous, secondes(901)}));

    // A state directory that is a plain file: nothing can be written, and it is said.
    const QString bloque = dossier.filePath("fichier");
    ecrire(bloque, "x");
    EXPECT_FALSE(HooksStatut::poserStatut(StatutExact::fini, bloque, "term.1", secondes(1)));
}

TEST_F(StatutsSurDisque, ReasonIsReplacedAsGiven)
{
    const QString chemin = fichier("term.2", HooksStatut::suffixeRaison);
    HooksStatut::poserRaison("il me faut le mot de passe", base(), "term.2");
    EXPECT_EQ(contenu(chemin), "il me faut le mot de passe");
    HooksStatut::poserRaison("à l'arrêt", base(), "term.2");
    EXPECT_EQ(contenu(chemin), "à l'arrêt");
    HooksStatut::poserRaison("", base(), "term.2");
    EXPECT_EQ(contenu(chemin), "");
}

TEST_F(StatutsSurDisque, ResetEmptiesTheSessionsFiles)
{
    ecrire(fichier("term.1", HooksStatut::suffixeStatut), "travaille 1\n");
    ecrire(fichier("term.1", HooksStatut::suffixeRaison), "vieille raison");
    ecrire(fichier("term.1", HooksStatut::suffixeOutils), "{}\n");
    ecrire(fichier("term.1", HooksStatut::suffixeCible), "{\"transcript_path\":\"/t\"}\n");
    ecrire(fichier("term.2", HooksStatut::suffixeStatut), "besoin 1\n");
    HooksStatut::reinitialiser(base(), "term.1");
    EXPECT_EQ(contenu(fichier("term.1", HooksStatut::suffixeStatut)), "");
    EXPECT_FALSE(QFile::exists(fichier("term.1", HooksStatut::suffixeRaison)));
    EXPECT_EQ(contenu(fichier("term.1", HooksStatut::suffixeOutils)), "");
    EXPECT_EQ(contenu(fichier("term.1", HooksStatut::suffixeCible)), "{\"transcript_path\":\"/t\"}\n");
    EXPECT_EQ(contenu(fichier("term.2", HooksStatut::suffixeStatut)), "besoin 1\n");
}

TEST_F(StatutsSurDisque, OnlyClaudeGetsHookSettings)
{
    for (const AgentCLI &cli : {AgentCLI::codex(), AgentCLI::grok(), AgentCLI::gemini()}) {
        EXPECT_EQ(HooksStatut::poser(cli, "term.1", base(), base()), QStringList()) << cli.id.toStdString();
        EXPECT_FALSE(QDir(HooksStatut::dossier(base())).exists());
    }

    ecrire(fichier("term.1", HooksStatut::suffixeStatut), "fini 1\n");
    ecrire(fichier("term.1", HooksStatut::suffixeCible), "garde\n");
    const QString reglages = fichier("term.1", HooksStatut::suffixeReglages);
    EXPECT_EQ(HooksStatut::poser(AgentCLI::claude(), "term.1", base(), std::nullopt),
              (QStringList{"--settings", reglages}));
    EXPECT_EQ(contenu(fichier("term.1", HooksStatut::suffixeStatut)), "");
    EXPECT_EQ(contenu(fichier("term.1", HooksStatut::suffixeOutils)), "");
    EXPECT_EQ(contenu(fichier("term.1", HooksStatut::suffixeCible)), "garde\n");

    const QByteArray json = contenu(reglages);
    EXPECT_TRUE(json.contains("\n    ")) << "indented";
    const HooksStatut::Reglages lus =
        HooksStatut::Reglages::depuisJson(QJsonDocument::fromJson(json).object()).value_or(HooksStatut::Reglages{});
    const HooksStatut::Reglages statuts = HooksStatut::reglages(fichier("term.1", HooksStatut::suffixeStatut));
    EXPECT_EQ(lus.hooks.keys(), statuts.hooks.keys());
    // Each event's status entry first; the tool journal and the transcript record after it.
    const QMap<QString, std::pair<std::optional<QString>, QString>> journaux{
        {"PostToolUse", {"Read|Glob|Grep|Edit|Write|MultiEdit|NotebookEdit", HooksStatut::suffixeOutils.toString()}},
        {"SessionStart", {std::nullopt, HooksStatut::suffixeCible.toString()}},
        {"UserPromptSubmit", {std::nullopt, HooksStatut::suffixeCible.toString()}},
    };
    for (auto it = statuts.hooks.cbegin(); it != statuts.hooks.cend(); ++it) {
        const QList<HooksStatut::Reglages::Entree> &entrees = lus.hooks.value(it.key());
        ASSERT_FALSE(entrees.isEmpty());
        EXPECT_EQ(entrees.first(), it.value().first()) << it.key().toStdString();
        EXPECT_EQ(entrees.size(), journaux.contains(it.key()) ? 2 : 1) << it.key().toStdString();
        if (!journaux.contains(it.key()))
            continue;
        const auto &[matcher, suffixe] = journaux.value(it.key());
        EXPECT_EQ(entrees.at(1).matcher, matcher);
        // The hook's input lands, unchanged, at the end of its journal.
        const QString journal = fichier("term.1", suffixe);
        const QByteArray avant = contenu(journal);
        QProcess sh;
        sh.start("/bin/sh", {"-c", entrees.at(1).hooks.value(0).command});
        sh.write("{\"hook_event_name\":\"" + it.key().toUtf8() + "\",\"transcript_path\":\"/t x\"}\n");
        sh.closeWriteChannel();
        ASSERT_TRUE(sh.waitForFinished(5000));
        EXPECT_EQ(contenu(journal), avant + "{\"hook_event_name\":\"" + it.key().toUtf8() +
                                        "\",\"transcript_path\":\"/t x\"}\n");
    }

    // What claude does and reads is the user's alone.
    for (const QString &f : QDir(HooksStatut::dossier(base())).entryList(QDir::Files))
        EXPECT_EQ(QFileInfo(HooksStatut::dossier(base()) + u'/' + f).permissions() & 0x0077, 0) << f.toStdString();
    EXPECT_EQ(QFileInfo(HooksStatut::dossier(base())).permissions() & 0x0077, 0);

    // A fresh session gets an empty identity record.
    HooksStatut::poser(AgentCLI::claude(), "term.2", base(), std::nullopt);
    EXPECT_EQ(contenu(fichier("term.2", HooksStatut::suffixeCible)), "");

    // The folder cannot be made: no settings, claude starts without its hooks.
    const QString bloque = dossier.filePath("fichier");
    ecrire(bloque, "x");
    EXPECT_EQ(HooksStatut::poser(AgentCLI::claude(), "term.1", bloque, std::nullopt), QStringList());
}

} // namespace
