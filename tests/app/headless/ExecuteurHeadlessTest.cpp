#include "headless/ExecuteurHeadless.h"

#include "support/Attente.h"
#include "support/ImpressionQt.h"
#include "support/HorlogeSimulee.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "shell/AppLanguage.h"
#include "support/EnFrancais.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// The hook's reasons are the French texts the tool reads back.
using wxtest::EnFrancais;

TEST(ExecuteurHeadless, Arguments)
{
    const QStringList base{"-p", "--output-format", "stream-json", "--verbose", "--setting-sources", "", "--strict-mcp-config"};
    EXPECT_EQ(ExecuteurHeadless::arguments(std::nullopt, std::nullopt, std::nullopt), base);
    EXPECT_EQ(ExecuteurHeadless::arguments(QString(), QString(), std::nullopt), (base + QStringList{"--model", ""}));
    EXPECT_EQ(ExecuteurHeadless::arguments("s1", "opus", "/e/hooks.json"),
              (base + QStringList{"--model", "opus", "--resume", "s1", "--settings", "/e/hooks.json"}));
}

class ExecuteurHeadlessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(chantier.isValid() && etat.isValid());
        qputenv("FAUX_CLAUDE_JOURNAL", QDir(etat.path()).filePath("journal.jsonl").toUtf8());
        reglages.binaire = wxtest::fixture("headless/faux-claude.py");
        reglages.chantier = chantier.path();
        reglages.dossierBoites = etat.filePath("headless");
    }
    void TearDown() override { qunsetenv("FAUX_CLAUDE_JOURNAL"); }

    // Runs one turn to its end, the simulated clock moving only when `pendant` says so.
    const ExecuteurHeadless::Bilan &tourner(const QString &consigne, std::optional<QString> reprise = std::nullopt,
                                            const std::function<void()> &pendant = {})
    {
        QSignalSpy fin(&executeur, &ExecuteurHeadless::termine);
        executeur.tourner(consigne, reprise, reglages);
        if (pendant)
            pendant();
        EXPECT_TRUE(fin.count() == 1 || fin.wait(15000));
        return executeur.bilan();
    }

    QList<QJsonObject> journal()
    {
        QList<QJsonObject> lignes;
        QFile f(etat.filePath("journal.jsonl"));
        if (f.open(QIODevice::ReadOnly))
            for (const QByteArray &l : f.readAll().split('\n'))
                if (!l.isEmpty())
                    lignes.append(QJsonDocument::fromJson(l).object());
        return lignes;
    }
    QStringList argv()
    {
        QStringList a;
        for (const QJsonValue &v : journal().value(0).value("argv").toArray())
            a.append(v.toString());
        return a;
    }
    QString sortieHook(int i = 0)
    {
        int n = 0;
        for (const QJsonObject &o : journal())
            if (o.contains("hook") && n++ == i)
                return o.value("sortie").toString();
        return {};
    }

    QTemporaryDir chantier, etat;
    wxtest::HorlogeSimulee horloge;
    ExecuteurHeadless executeur{horloge};
    ExecuteurHeadless::Reglages reglages;
};

TEST_F(ExecuteurHeadlessTest, ATurnReadsItsInstructionOnStandardInputAndEndsWithTheResult)
{
    QList<EtatHeadless> etats;
    executeur.surEtat = [&](EtatHeadless e) { etats.append(e); };
    const QString longue = QString(200'000, u'x'); // past what one argument may hold
    const auto &bilan = tourner(QStringLiteral("écris done \"vite\"\n") + longue);
    EXPECT_EQ(bilan.suivi.etat, EtatHeadless::finieSucces);
    EXPECT_EQ(bilan.suivi.coutUSD, 0.12);
    EXPECT_EQ(bilan.suivi.sessionId, "5e55104a-0000-4000-8000-000000000001");
    EXPECT_TRUE(bilan.suivi.texte.startsWith("Fait : écris done"));
    EXPECT_EQ(bilan.stderr_, "faux claude: fin\n");
    EXPECT_EQ(etats, (QList<EtatHeadless>{EtatHeadless::travaille, EtatHeadless::rend, EtatHeadless::finieSucces}));

    const QStringList a = argv();
    ASSERT_EQ(a.size(), 9);
    EXPECT_EQ(a.mid(0, 8), (QStringList{"-p", "--output-format", "stream-json", "--verbose", "--setting-sources", "",
                                        "--strict-mcp-config", "--settings"}));
    EXPECT_TRUE(a.at(8).startsWith(reglages.dossierBoites + "/")) << a.at(8).toStdString();
    EXPECT_EQ(journal().value(0).value("consigne").toString().size(), longue.size() + 18);
    // A Write inside the folder passed unasked; the mailbox is gone with the turn.
    EXPECT_TRUE(QFile::exists(chantier.filePath("done")));
    EXPECT_TRUE(sortieHook().contains("\"allow\""));
    EXPECT_TRUE(QDir(reglages.dossierBoites).isEmpty());
    EXPECT_FALSE(QFile::exists(chantier.filePath(".wx-feu-vert")));
}

// The run reads no setting sources: the login and vendor address the user gave claude in its
// settings reach it through its environment, as every other claude gets them.
TEST_F(ExecuteurHeadlessTest, TheLoginOfClaudesSettingsReachesTheRun)
{
    QTemporaryDir maison;
    ASSERT_TRUE(maison.isValid());
    const QByteArray avant = qgetenv("HOME");
    const auto remettre = qScopeGuard([&] { qputenv("HOME", avant); });
    qputenv("HOME", maison.path().toUtf8());
    qunsetenv("CLAUDE_CONFIG_DIR");
    ASSERT_TRUE(QDir().mkpath(maison.filePath(".claude")));
    QFile reglagesClaude(maison.filePath(".claude/settings.json"));
    ASSERT_TRUE(reglagesClaude.open(QIODevice::WriteOnly));
    const QJsonObject variables{{"ANTHROPIC_API_KEY", "sk-essai"},
                                {"ANTHROPIC_BASE_URL", "http://127.0.0.1:9"},
                                {"DISABLE_TELEMETRY", 1},
                                {"CLAUDE_CODE_USE_BEDROCK", false},
                                {"mauvais nom", "x"},
                                {"objet", QJsonObject{}}};
    const QJsonObject permissions{{"allow", QJsonArray{"Bash(*)"}}};
    reglagesClaude.write(
        QJsonDocument(QJsonObject{{"env", variables}, {"permissions", permissions}}).toJson());
    reglagesClaude.close();
    tourner(QStringLiteral("écris done"));
    const QJsonObject env = journal().value(0).value("env").toObject();
    EXPECT_EQ(env.value("ANTHROPIC_API_KEY").toString(), "sk-essai");
    EXPECT_EQ(env.value("ANTHROPIC_BASE_URL").toString(), "http://127.0.0.1:9");
    EXPECT_EQ(env.value("DISABLE_TELEMETRY").toString(), "1");
    EXPECT_EQ(env.value("CLAUDE_CODE_USE_BEDROCK").toString(), "false");
    EXPECT_FALSE(env.contains("mauvais nom"));
    EXPECT_FALSE(env.contains("objet"));
    // Only the environment: the user's own permissions stay out of the run's green light.
    const QStringList a = argv();
    const qsizetype sources = a.indexOf("--setting-sources");
    ASSERT_GE(sources, 0);
    EXPECT_EQ(a.value(sources + 1), QString());
}

TEST_F(ExecuteurHeadlessTest, TheNextTurnResumesAndAFailedResultFails)
{
    const auto &bilan = tourner("echec", QStringLiteral("abc"));
    EXPECT_EQ(bilan.suivi.etat, EtatHeadless::finieEchec);
    EXPECT_EQ(bilan.suivi.sessionId, "abc");
    EXPECT_TRUE(argv().join(' ').contains("--resume abc"));
}

// The tool's last event is read even when the output ends without a line feed.
TEST_F(ExecuteurHeadlessTest, TheLastEventCountsWithOrWithoutItsLineFeed)
{
    const QByteArray resultat = R"({"type":"system","subtype":"init","session_id":"s9","model":"m"})"
                                "\n"
                                R"({"type":"result","subtype":"success","is_error":false,"result":"Fini","session_id":"s9"})";
    for (const QByteArray &fin : {QByteArray("\n"), QByteArray()}) {
        SCOPED_TRACE(fin.isEmpty() ? "without a line feed" : "with a line feed");
        const QString outil = QDir(etat.path()).filePath("outil-" + QString::number(fin.size()));
        QFile f(outil);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\ncat >/dev/null\nprintf '%s' '" + resultat + fin + "'\n");
        f.close();
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        reglages.binaire = outil;
        ExecuteurHeadless seul{horloge};
        QSignalSpy termine(&seul, &ExecuteurHeadless::termine);
        seul.tourner(QStringLiteral("vas-y"), std::nullopt, reglages);
        ASSERT_TRUE(termine.count() == 1 || termine.wait(15000));
        EXPECT_EQ(seul.bilan().suivi.etat, EtatHeadless::finieSucces);
        EXPECT_EQ(seul.bilan().suivi.texte, "Fini");
        EXPECT_EQ(seul.bilan().suivi.sessionId, "s9");
    }
}

// Irreversible gestures wait for the human; the hook hands back the decision.
TEST_F(ExecuteurHeadlessTest, IrreversibleCallsWaitForTheHuman)
{
    const EnFrancais francais;
    for (const bool accorde : {true, false}) {
        SCOPED_TRACE(accorde);
        QFile::remove(etat.filePath("journal.jsonl"));
        ExecuteurHeadless ex(horloge);
        QList<DemandePermission> demandes;
        QList<EtatHeadless> etats;
        ex.surEtat = [&](EtatHeadless e) { etats.append(e); };
        ex.arbitre = [&](const DemandePermission &d, std::function<void(bool)> reponse) {
            demandes.append(d);
            reponse(accorde);
        };
        QSignalSpy fin(&ex, &ExecuteurHeadless::termine);
        ex.tourner("liste puis pousse", std::nullopt, reglages);
        ASSERT_TRUE(fin.wait(15000));
        ASSERT_EQ(demandes.size(), 1); // ls -la passed unasked
        EXPECT_TRUE(sortieHook(1).contains("\"allow\""));
        EXPECT_EQ(demandes.first().resume, "git push origin main");
        EXPECT_TRUE(etats.contains(EtatHeadless::attendPermission));
        EXPECT_EQ(ex.bilan().suivi.etat, EtatHeadless::finieSucces);
        if (accorde)
            EXPECT_EQ(sortieHook(0),
                      QStringLiteral(R"({"hookSpecificOutput":{"hookEventName":"PreToolUse","permissionDecision":"allow","permissionDecisionReason":"Feu vert Harlune : geste réversible, confiné au chantier."}})"));
        else
            EXPECT_EQ(sortieHook(0),
                      PolitiquePermission::sortieHook(VerdictPermission::irreversible,
                                                      PolitiquePermission::raison(VerdictPermission::irreversible, demandes.first())));
    }
}

// The tool's own line about the call it asks for may be read after the request: the run still
// waits for the human until the answer is given.
TEST_F(ExecuteurHeadlessTest, ALineReadLateDoesNotEndTheWaitForTheHuman)
{
    const QString vu = etat.filePath("vu");
    qputenv("FAUX_CLAUDE_TARDIF", vu.toUtf8());
    std::function<void(bool)> reponse;
    QList<EtatHeadless> etats;
    int outils = 0;
    executeur.surEtat = [&](EtatHeadless e) { etats.append(e); };
    executeur.surEvenement = [&](const EvenementHeadless &e, EtatHeadless) {
        outils += std::holds_alternative<Evenements::Outil>(e) ? 1 : 0;
    };
    executeur.arbitre = [&](const DemandePermission &, std::function<void(bool)> r) {
        reponse = std::move(r);
        QFile(vu).open(QIODevice::WriteOnly);
    };
    const auto &bilan = tourner("pousse en retard", std::nullopt, [&] {
        ASSERT_TRUE(wxtest::attendre([&] { return outils == 1; }));
        EXPECT_EQ(executeur.suivi().etat, EtatHeadless::attendPermission);
        EXPECT_EQ(etats.last(), EtatHeadless::attendPermission);
        reponse(true);
    });
    qunsetenv("FAUX_CLAUDE_TARDIF");
    EXPECT_EQ(bilan.suivi.etat, EtatHeadless::finieSucces);
    EXPECT_TRUE(sortieHook().contains("\"allow\""));
}

// A wait past its bound leaves the queue and the tool is told no; a late approval does nothing.
TEST_F(ExecuteurHeadlessTest, AnExpiredWaitIsDenied)
{
    reglages.attenteMax = 60;
    std::function<void(bool)> tardive;
    QList<DemandePermission> abandonnees;
    executeur.arbitre = [&](const DemandePermission &, std::function<void(bool)> reponse) { tardive = reponse; };
    executeur.arbitrageAbandonne = [&](const DemandePermission &d) { abandonnees.append(d); };
    const auto &bilan = tourner("pousse", std::nullopt, [&] {
        ASSERT_TRUE(wxtest::attendre([&] { return bool(tardive); }));
        horloge.avancer(61s);
    });
    EXPECT_EQ(abandonnees.size(), 1);
    EXPECT_EQ(bilan.suivi.etat, EtatHeadless::finieSucces);
    EXPECT_TRUE(sortieHook().contains("\"deny\""));
    tardive(true); // nothing left to answer
}

TEST_F(ExecuteurHeadlessTest, SilenceInterruptsButAPendingPermissionDoesNot)
{
    const auto &bilan = tourner("silence", std::nullopt, [&] {
        ASSERT_TRUE(wxtest::attendre([&] { return !journal().isEmpty(); }));
        horloge.avancer(179s);
        EXPECT_TRUE(executeur.pid().has_value());
        horloge.avancer(2s);
    });
    EXPECT_EQ(bilan.suivi.etat, EtatHeadless::interrompue);
}

TEST_F(ExecuteurHeadlessTest, AToolIgnoringTheInterruptIsTerminatedTwoSecondsLater)
{
    const auto &bilan = tourner("sourd", std::nullopt, [&] {
        ASSERT_TRUE(wxtest::attendre([&] { return journal().size() == 2; })); // deaf from now on
        executeur.interrompre();
        horloge.avancer(1900ms);
        EXPECT_EQ(journal().size(), 2);
        horloge.avancer(100ms);
    });
    EXPECT_EQ(bilan.suivi.etat, EtatHeadless::interrompue);
    EXPECT_EQ(journal().last().value("signal").toString(), "SIGTERM");
}

TEST_F(ExecuteurHeadlessTest, NothingStartsWithoutAToolOrAfterAnEarlyInterrupt)
{
    reglages.binaire = chantier.filePath("absent");
    const auto &rate = tourner("x");
    EXPECT_EQ(rate.suivi.etat, EtatHeadless::finieEchec);
    EXPECT_FALSE(rate.stderr_.isEmpty());

    ExecuteurHeadless tot(horloge);
    tot.interrompre();
    QSignalSpy fin(&tot, &ExecuteurHeadless::termine);
    reglages.binaire = wxtest::fixture("headless/faux-claude.py");
    tot.tourner("x", std::nullopt, reglages);
    ASSERT_TRUE(fin.wait(5000));
    EXPECT_EQ(tot.bilan().suivi.etat, EtatHeadless::interrompue);
    EXPECT_FALSE(tot.bilan().lance);
    EXPECT_TRUE(journal().isEmpty());
}

} // namespace
