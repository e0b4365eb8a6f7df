#include "brains/AbonnementJetons.h"
#include "brains/BrainFailure.h"
#include "brains/BrainMeter.h"
#include "brains/BrainRouter.h"
#include "brains/ModeleStatutsCerveaux.h"
#include "brains/QuotaCache.h"
#include "brains/RateLimiter.h"
#include "brains/WarmRouter.h"
#include "platform/UserDefaults.h"
#include "shell/MenuActions.h"
#include "shell/PulseStore.h"
#include "state/AppState.h"
#include "state/HudStore.h"

#include "support/Attente.h"
#include "support/CleEnv.h"
#include "support/EnFrancais.h"
#include "support/HorlogeSimulee.h"
#include "support/OutilsFactices.h"
#include "support/ReponsesMessages.h"
#include "support/RouteurChaudDuCas.h"

#include <gtest/gtest.h>

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>

#include <unistd.h>

using namespace std::chrono_literals;
using wxtest::ServeurOpenAIFactice;

namespace {

// A cockpit built as the application builds it, with a clock the test moves and a rate
// limiter of its own; groq and cerebras point at two stand-ins.
class CerveauxCockpitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        UserDefaults::ouvrir()->remove(QStringLiteral("brainChoice"));
        // The included brain is offered under the test harness: it gets a stand-in of its own.
        env = {{QStringLiteral("GROQ_API_KEY"), QStringLiteral("gk-secret-4242")},
               {QStringLiteral("GROQ_BASE_URL"), groq.base()},
               {QStringLiteral("BRAIN_ROUTING"), QStringLiteral("groq")},
               {QStringLiteral("HARLUNE_LLM_BASE"), relais.racine()},
               {QStringLiteral("BRAIN_WARM"), QStringLiteral("off")}};
        wxtest::poserEnv(env);
        auto h = std::make_unique<wxtest::HorlogeSimulee>(QDateTime::currentDateTimeUtc());
        horloge = h.get();
        etat = std::make_unique<AppState>(AppState::Options{
            .horloge = std::move(h),
            .dossierEtat = [d = dossier.path()] { return d; },
            .limiteur = &limiteur,
        });
    }
    void TearDown() override
    {
        etat.reset();
        UserDefaults::ouvrir()->remove(QStringLiteral("brainChoice"));
    }

    void avecCerebras()
    {
        env.insert(QStringLiteral("CEREBRAS_API_KEY"), QStringLiteral("ck-secret-777"));
        env.insert(QStringLiteral("CEREBRAS_BASE_URL"), cerebras.base());
        wxtest::poserEnv(env);
    }

    int lignesContenant(const QString &morceau) const
    {
        int n = 0;
        for (const HistoryEntry &e : etat->history())
            n += e.text.contains(morceau) ? 1 : 0;
        return n;
    }
    bool historique(const QString &texte) const
    {
        return std::any_of(etat->history().cbegin(), etat->history().cend(), [&](const HistoryEntry &e) { return e.text == texte; });
    }

    // Runs a request to its end, moving the clock over each retry pause as it is announced.
    template<typename T>
    T mener(QCoro::Task<T> tache)
    {
        std::optional<T> resultat;
        QObject contexte;
        QCoro::connect(std::move(tache), &contexte, [&](T r) { resultat = std::move(r); });
        int avances = 0;
        while (!resultat) {
            const bool ok = wxtest::attendre(
                [&] { return resultat.has_value() || lignesContenant(QStringLiteral("nouvelle tentative")) > avances; }, 15000);
            if (!ok)
                break;
            if (!resultat && lignesContenant(QStringLiteral("nouvelle tentative")) > avances) {
                ++avances;
                horloge->avancer(BrainRouter::pauseRetry);
            }
        }
        EXPECT_TRUE(resultat.has_value());
        if constexpr (requires { typename T::error_type; })
            return resultat.value_or(T(std::unexpected(ErreurCerveau(BrainError::notFound(QStringLiteral("test"))))));
        else
            return resultat.value_or(T{});
    }

    QMap<QString, QString> env;
    // Before the state, so that it goes after it.
    wxtest::RouteurChaudDuCas routeurChaud;
    QTemporaryDir dossier;
    ServeurOpenAIFactice groq;
    ServeurOpenAIFactice cerebras;
    ServeurOpenAIFactice relais;
    RateLimiter limiteur;
    wxtest::HorlogeSimulee *horloge = nullptr;
    std::unique_ptr<AppState> etat;
    wxtest::EnFrancais francais;
};

QString ledger()
{
    return qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Wexmoor/usage.jsonl");
}

QStringList lignesLedger()
{
    BrainMeter::shared().attendre();
    QFile f(ledger());
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts) : QStringList{};
}

} // namespace

TEST_F(CerveauxCockpitTest, ARoutedRequestReachesGroqAndIsCounted)
{
    groq.toujours(ServeurOpenAIFactice::json(QStringLiteral("Réponse du stand-in"), std::pair{30, 5}));
    const qsizetype avant = lignesLedger().size();
    const auto r = mener(etat->brain().completeServed(QStringLiteral("Quel agent ?"), 30, BrainTask::routing));
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->text, QStringLiteral("Réponse du stand-in"));
    EXPECT_EQ(r->brain, QStringLiteral("groq"));
    const QJsonObject corps = groq.requetes().first().json();
    EXPECT_EQ(groq.requetes().first().entetes.value("authorization"), QByteArray("Bearer gk-secret-4242"));
    EXPECT_EQ(corps.value("model").toString(), QStringLiteral("openai/gpt-oss-20b"));
    EXPECT_EQ(corps.value("reasoning_effort").toString(), QStringLiteral("low"));
    EXPECT_EQ(corps.value("max_tokens").toInt(), 4000);

    const QStringList lignes = lignesLedger();
    ASSERT_EQ(lignes.size(), avant + 1);
    const auto u = BrainMeter::decodeLine(lignes.last());
    ASSERT_TRUE(u);
    EXPECT_EQ(u->brain, QStringLiteral("groq"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral(R"("ts":"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ")")).match(lignes.last()).hasMatch());
    EXPECT_TRUE(wxtest::attendre([&] { return etat->pulse().brainUsageToday().calls >= 1; }));
    EXPECT_GE(etat->pulse().brainUsageByTask().value(QStringLiteral("routing")).calls, 1);
}

TEST_F(CerveauxCockpitTest, AStreamGrowsThroughTheRouter)
{
    groq.toujours(ServeurOpenAIFactice::flux({QStringLiteral("Bon"), QStringLiteral("jour"), QString()}));
    QStringList vus;
    const auto r = mener(etat->brain().completeStreaming(QStringLiteral("p"), 30, BrainTask::routing, [&](const QString &t) { vus << t; }));
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(*r, QStringLiteral("Bonjour"));
    EXPECT_EQ(vus, (QStringList{QStringLiteral("Bon"), QStringLiteral("Bonjour")}));
}

TEST_F(CerveauxCockpitTest, ARateLimitedGroqRestsAndCerebrasTakesOver)
{
    avecCerebras();
    groq.toujours(ServeurOpenAIFactice::statut(429, "{\"error\":{\"message\":\"Rate limit reached, retry_after: 30\"}}",
                                               {{"Retry-After", "30"}}));
    cerebras.toujours(ServeurOpenAIFactice::json(QStringLiteral("relais")));
    const QDateTime debut = horloge->maintenant();
    const auto r = mener(etat->brain().completeServed(QStringLiteral("p"), 30, BrainTask::routing));
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->brain, QStringLiteral("cerebras"));
    EXPECT_EQ(r->text, QStringLiteral("relais"));
    EXPECT_EQ(groq.requetes().size(), 2); // one retry

    const auto etats = limiteur.snapshot(horloge->maintenant());
    ASSERT_TRUE(std::holds_alternative<Backend::EnPause>(etats.value(QStringLiteral("groq"))));
    const QDateTime reprise = std::get<Backend::EnPause>(etats.value(QStringLiteral("groq"))).indice.reprise;
    EXPECT_EQ(debut.secsTo(reprise), 30); // the retry pause was 0.5 s: the body's 30 s count from the failure
    const QString hhmm = BrainSanteCalcul::heureCourte(reprise);
    EXPECT_TRUE(historique(QStringLiteral("Cerveau groq : HTTP 429 (débit) — nouvelle tentative dans 500 ms…")));
    EXPECT_TRUE(historique(QStringLiteral("Cerveau groq muet (HTTP 429 (débit)) — cerebras prend le relais.")));
    EXPECT_TRUE(wxtest::attendre([&] {
        return historique(QStringLiteral("Cerveau groq : limite atteinte — en pause jusqu'à ") + hhmm + u'.') &&
               historique(QStringLiteral("Cerveau Groq en pause (débit dépassé (429)) jusqu'à ") + hhmm + u'.');
    }));
    EXPECT_EQ(etat->hud().toast().value_or(QString()).isEmpty(), false);

    // Next time groq comes last: cerebras answers without groq being asked.
    const auto encore = mener(etat->brain().completeServed(QStringLiteral("p"), 30, BrainTask::routing));
    ASSERT_TRUE(encore.has_value());
    EXPECT_EQ(encore->brain, QStringLiteral("cerebras"));
    EXPECT_EQ(groq.requetes().size(), 2);

    etat->refreshBrainStatuses();
    const auto &lignes = etat->brainStatuses().lignes();
    const auto ligneGroq = std::find_if(lignes.cbegin(), lignes.cend(), [](const BrainStatusRow &l) { return l.id == QStringLiteral("groq"); });
    ASSERT_NE(ligneGroq, lignes.cend());
    EXPECT_EQ(BrainSanteCalcul::libelle(ligneGroq->sante), QStringLiteral("pause ") + hhmm);

    horloge->avancer(31s);
    etat->refreshBrainStatuses();
    EXPECT_TRUE(wxtest::attendre([&] { return historique(QStringLiteral("Cerveau Groq : la fenêtre a reset — il reprend du service.")); }));
}

TEST_F(CerveauxCockpitTest, AStreamed429RestsFiveMinutes)
{
    groq.toujours(ServeurOpenAIFactice::statut(429, "{\"retry_after\": 30}"));
    const QDateTime debut = horloge->maintenant();
    const auto r = mener(etat->brain().completeStreaming(QStringLiteral("p"), 30, BrainTask::routing, {}));
    ASSERT_FALSE(r.has_value());
    const auto etats = limiteur.snapshot(horloge->maintenant());
    ASSERT_TRUE(std::holds_alternative<Backend::EnPause>(etats.value(QStringLiteral("groq"))));
    EXPECT_EQ(debut.secsTo(std::get<Backend::EnPause>(etats.value(QStringLiteral("groq"))).indice.reprise), 300);
}

TEST_F(CerveauxCockpitTest, PassingFailuresAreRetriedOnceAndRefusalsHandOverAtOnce)
{
    avecCerebras();
    cerebras.toujours(ServeurOpenAIFactice::json(QStringLiteral("relais")));
    groq.ajouter(ServeurOpenAIFactice::statut(503, "occupé"));
    groq.ajouter(ServeurOpenAIFactice::json(QStringLiteral("deuxième essai")));
    auto r = mener(etat->brain().completeServed(QStringLiteral("p"), 30, BrainTask::routing));
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->brain, QStringLiteral("groq"));
    EXPECT_EQ(r->text, QStringLiteral("deuxième essai"));
    EXPECT_EQ(lignesContenant(QStringLiteral("prend le relais")), 0);

    groq.toujours(ServeurOpenAIFactice::statut(401, "{}"));
    const qsizetype avant = groq.requetes().size();
    r = mener(etat->brain().completeServed(QStringLiteral("p"), 30, BrainTask::routing));
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->brain, QStringLiteral("cerebras"));
    EXPECT_EQ(groq.requetes().size(), avant + 1);
    EXPECT_TRUE(historique(QStringLiteral("Cerveau groq muet (clé refusée (HTTP 401/403)) — cerebras prend le relais.")));
}

TEST_F(CerveauxCockpitTest, SilenceIsANetworkTimeOut)
{
    groq.toujours(ServeurOpenAIFactice::silence());
    const auto r = mener(etat->brain().completeServed(QStringLiteral("p"), 0.3, BrainTask::routing));
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(BrainFailure::classify(r.error()).label, QStringLiteral("timeout réseau"));
    EXPECT_EQ(groq.requetes().size(), 2);
}

TEST_F(CerveauxCockpitTest, ACutStreamHandsOverAndTheNextTextComesThroughTheSameCallback)
{
    avecCerebras();
    groq.toujours(ServeurOpenAIFactice::flux({QStringLiteral("Bon")}, std::nullopt, false));
    cerebras.toujours(ServeurOpenAIFactice::flux({QStringLiteral("Sal"), QStringLiteral("ut")}));
    const qsizetype avant = lignesLedger().size();
    QStringList vus;
    const auto r = mener(etat->brain().completeStreaming(QStringLiteral("p"), 30, BrainTask::routing, [&](const QString &t) { vus << t; }));
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(*r, QStringLiteral("Salut"));
    EXPECT_EQ(vus, (QStringList{QStringLiteral("Bon"), QStringLiteral("Bon"), QStringLiteral("Sal"), QStringLiteral("Salut")}));
    EXPECT_EQ(lignesLedger().size(), avant + 1); // only the whole answer is counted
}

TEST_F(CerveauxCockpitTest, ChoosingABrainInTheMenuStoresItAndSaysSo)
{
    MenuActions menu;
    const QList<ItemMenu> items = menu.contenu(QStringLiteral("Cerveau"));
    auto item = [&](const QString &objet) {
        return *std::find_if(items.cbegin(), items.cend(), [&](const ItemMenu &i) { return i.objet == objet; });
    };
    EXPECT_TRUE(item(QStringLiteral("groq")).actif);
    EXPECT_FALSE(item(QStringLiteral("bedrock")).actif);
    EXPECT_EQ(item(QStringLiteral("bedrock")).titre, QStringLiteral("Bedrock — absent"));

    menu.declencher(QStringLiteral("brainChoose"), QStringLiteral("groq"));
    EXPECT_TRUE(wxtest::attendre([&] { return etat->hud().toast() == QStringLiteral("Cerveau : Groq"); }));
    EXPECT_EQ(UserDefaults::ouvrir()->value(QStringLiteral("brainChoice")).toString(), QStringLiteral("groq"));
    ASSERT_EQ(etat->brainStatuses().rowCount(), 7);
    EXPECT_EQ(etat->brainStatuses().lignes()[4].detail, QStringLiteral("routage, rédaction, résumés, cartes"));
    EXPECT_EQ(etat->brainStatuses().lignes()[5].detail, QStringLiteral("absent"));
}

TEST_F(CerveauxCockpitTest, NoKeyInStderrHistoryToastsErrorsOrTheLedger)
{
    avecCerebras();
    // A careless service that echoes the key it was sent.
    groq.toujours(ServeurOpenAIFactice::statut(401, "{\"error\":\"invalid key gk-secret-4242\"}"));
    cerebras.toujours(ServeurOpenAIFactice::statut(429, "{\"error\":\"ck-secret-777 rate limit\"}"));
    QTemporaryDir capture;
    const QString fichierErreurs = capture.filePath(QStringLiteral("stderr"));
    fflush(stderr);
    const int sauve = dup(STDERR_FILENO);
    FILE *f = fopen(fichierErreurs.toLocal8Bit().constData(), "w");
    dup2(fileno(f), STDERR_FILENO);
    const auto r = mener(etat->brain().completeServed(QStringLiteral("p"), 30, BrainTask::routing));
    etat->refreshBrainStatuses();
    QCoreApplication::processEvents();
    fflush(stderr);
    dup2(sauve, STDERR_FILENO);
    close(sauve);
    fclose(f);

    ASSERT_FALSE(r.has_value());
    QStringList textes{description(r.error()), etat->hud().toast().value_or(QString())};
    for (const HistoryEntry &e : etat->history())
        textes << e.text;
    QFile erreurs(fichierErreurs);
    erreurs.open(QIODevice::ReadOnly);
    textes << QString::fromUtf8(erreurs.readAll()) << lignesLedger().join(u'\n');
    for (const QString &t : textes) {
        EXPECT_FALSE(t.contains(QStringLiteral("gk-secret-4242"))) << t.toStdString();
        EXPECT_FALSE(t.contains(QStringLiteral("ck-secret-777"))) << t.toStdString();
    }
}

namespace {

// The same cockpit with the fake claude and codex installed and the vendors' usage hosts on a
// stand-in.
class CerveauxCLICockpitTest : public CerveauxCockpitTest {
protected:
    void SetUp() override
    {
        CerveauxCockpitTest::SetUp();
        QuotaCache::shared().oublier();
        AbonnementJetons::remplacerHotes(usage.racine(), usage.racine());
    }
    void TearDown() override
    {
        AbonnementJetons::remplacerHotes(std::nullopt, std::nullopt);
        QuotaCache::shared().oublier();
        QDir(QDir::homePath() + QStringLiteral("/.claude")).removeRecursively();
        CerveauxCockpitTest::TearDown();
    }

    void seulementLeRelais()
    {
        env = {{QStringLiteral("HARLUNE_LLM_BASE"), relais.racine()}, {QStringLiteral("BRAIN_WARM"), QStringLiteral("off")}};
        wxtest::poserEnv(env);
    }
    void jetonClaude(const QByteArray &usageClaude)
    {
        QDir().mkpath(QDir::homePath() + QStringLiteral("/.claude"));
        QFile f(QDir::homePath() + QStringLiteral("/.claude/.credentials.json"));
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(R"({"claudeAiOauth":{"accessToken":"oat-7"}})");
        usage.toujours(ServeurOpenAIFactice::statut(200, usageClaude));
    }
    const BrainStatusRow &ligne(const QString &id) const
    {
        const auto &l = etat->brainStatuses().lignes();
        return *std::find_if(l.cbegin(), l.cend(), [&](const BrainStatusRow &r) { return r.id == id; });
    }

    wxtest::OutilsFactices outils;
    ServeurOpenAIFactice usage;
};

QJsonObject enveloppe(const QString &texte)
{
    return {{"type", "result"},
            {"subtype", "success"},
            {"is_error", false},
            {"result", texte},
            {"usage", QJsonObject{{"input_tokens", 10}, {"output_tokens", 2}}},
            {"total_cost_usd", 0.001}};
}

} // namespace

TEST_F(CerveauxCLICockpitTest, TheBrainMenuListsTheSevenAndOffersTheAvailableOnes)
{
    EXPECT_EQ(etat->brain().known(), (QStringList{"claude", "codex", "openrouter", "cerebras", "groq", "bedrock", "harlune"}));
    outils.installer(QStringLiteral("codex"));
    MenuActions menu;
    QStringList titres;
    QList<bool> actifs;
    for (const ItemMenu &i : menu.contenu(QStringLiteral("Cerveau")))
        if (i.action == QStringLiteral("brainChoose")) {
            titres << i.titre;
            actifs << i.actif;
        }
    // The installed codex has no login in this home: the menu says so, and offers it all the same.
    EXPECT_EQ(titres, (QStringList{"Claude — absent", "Codex — non connecté", "Openrouter — absent", "Cerebras — absent", "Groq",
                                   "Bedrock — absent", "Harlune"}));
    EXPECT_EQ(actifs, (QList<bool>{false, true, false, false, true, false, true}));
}

TEST_F(CerveauxCLICockpitTest, WithOnlyClaudeInstalledItServesTheMainTasks)
{
    seulementLeRelais();
    outils.installer(QStringLiteral("claude"));
    etat->refreshBrainStatuses();
    ASSERT_EQ(etat->brainStatuses().rowCount(), 7);
    EXPECT_EQ(ligne(QStringLiteral("claude")).detail, QStringLiteral("routage, rédaction, résumés, cartes"));
    EXPECT_EQ(ligne(QStringLiteral("codex")).detail, QStringLiteral("absent"));
    EXPECT_EQ(ligne(QStringLiteral("harlune")).detail, QStringLiteral("dispo"));
}

TEST_F(CerveauxCLICockpitTest, TheTestProgramIsAnsweredByTheIncludedBrainThenByClaude)
{
    seulementLeRelais();
    relais.toujours(wxtest::Messages::texte(QStringLiteral("{\"agent\":\"chercheur\"}"), wxtest::Messages::Usage{80, 6}));
    auto r = mener(etat->brain().completeServed(QStringLiteral("Qui s'en charge ?"), 30, BrainTask::routing));
    ASSERT_TRUE(r.has_value()) << description(r.error()).toStdString();
    EXPECT_EQ(*r, (BrainRouter::Servi{QStringLiteral("{\"agent\":\"chercheur\"}"), QStringLiteral("harlune")}));
    EXPECT_FALSE(relais.requetes().first().entetes.contains("x-api-key"));

    outils.installer(QStringLiteral("claude"));
    wxtest::OutilsFactices::scenario(
        QStringLiteral("claude"),
        {{"sortie", QJsonArray{QJsonArray{0, QString::fromUtf8(QJsonDocument(enveloppe(QStringLiteral("{\"agent\":\"chef\"}"))).toJson())}}}});
    r = mener(etat->brain().completeServed(QStringLiteral("Qui s'en charge ?"), 30, BrainTask::routing));
    ASSERT_TRUE(r.has_value()) << description(r.error()).toStdString();
    EXPECT_EQ(*r, (BrainRouter::Servi{QStringLiteral("{\"agent\":\"chef\"}"), QStringLiteral("claude")}));
    EXPECT_EQ(relais.requetes().size(), 1);

    const QStringList lignes = lignesLedger();
    ASSERT_GE(lignes.size(), 2);
    EXPECT_EQ(BrainMeter::decodeLine(lignes[lignes.size() - 2])->brain, QStringLiteral("harlune"));
    EXPECT_EQ(BrainMeter::decodeLine(lignes.last())->brain, QStringLiteral("claude"));

    // A claude that is not logged in hands over to the next brain.
    wxtest::OutilsFactices::scenario(
        QStringLiteral("claude"),
        {{"exit", 1},
         {"sortie", QJsonArray{QJsonArray{0, QStringLiteral(R"({"type":"result","subtype":"success","is_error":true,"result":"Invalid API key · Please run /login"})")}}}});
    r = mener(etat->brain().completeServed(QStringLiteral("Qui s'en charge ?"), 30, BrainTask::routing));
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->brain, QStringLiteral("harlune"));
    EXPECT_TRUE(historique(
        QStringLiteral("Cerveau claude muet (Lancement de claude impossible : Invalid API key · Please run /login) — harlune prend le relais.")));
}

TEST_F(CerveauxCLICockpitTest, UsageWindowsShowOnClaudesRow)
{
    seulementLeRelais();
    outils.installer(QStringLiteral("claude"));
    jetonClaude(R"({"five_hour":{"utilization":0.42},"seven_day":{"utilization":0.8}})");
    const auto [brains, trace] = mener(etat->brain().precheckForge());
    EXPECT_EQ(brains.value(0)->id(), QStringLiteral("claude"));
    EXPECT_FALSE(trace.has_value());
    etat->refreshBrainStatuses();
    EXPECT_EQ(ligne(QStringLiteral("claude")).quotaResume, QStringLiteral("5h 42 % · 7j 80 %"));
    EXPECT_EQ(usage.requetes().first().entetes.value("authorization"), QByteArray("Bearer oat-7"));
}

TEST_F(CerveauxCLICockpitTest, AnExhaustedClaudeWindowHandsTheForgeToCodex)
{
    seulementLeRelais();
    outils.installer(QStringLiteral("claude"));
    outils.installer(QStringLiteral("codex"));
    const QString reset = QDateTime::currentDateTimeUtc().addSecs(7200).toString(Qt::ISODate);
    jetonClaude(QStringLiteral(R"({"five_hour":{"utilization":97,"resets_at":"%1"}})").arg(reset).toUtf8());
    const auto [brains, trace] = mener(etat->brain().precheckForge());
    ASSERT_EQ(brains.size(), 2);
    EXPECT_EQ(brains[0]->id(), QStringLiteral("codex"));
    EXPECT_EQ(trace, std::optional<QString>(QStringLiteral("Chef : fenêtre Claude épuisée (fenêtre 5h à 97 %), je passe par Codex.")));
}

TEST_F(CerveauxCLICockpitTest, TheWarmRouterIsPrewarmedAtStartAndItsNoticesReachTheHistory)
{
    // The process-wide router, as the application has it.
    outils.installer(QStringLiteral("claude"));
    wxtest::poserEnv({{QStringLiteral("HARLUNE_LLM_BASE"), relais.racine()}, {QStringLiteral("BRAIN_WARM_RECYCLE"), QStringLiteral("2")}});
    etat.reset();
    etat = std::make_unique<AppState>(AppState::Options{.dossierEtat = [d = dossier.path()] { return d; }, .limiteur = &limiteur});
    auto demarrages = [] {
        int n = 0;
        for (const QJsonObject &a : wxtest::OutilsFactices::appels(QStringLiteral("claude")))
            n += a.value("chaud").toBool() ? 1 : 0;
        return n;
    };
    ASSERT_TRUE(wxtest::attendre([&] { return demarrages() == 1; }));
    for (int i = 0; i < 2; ++i) {
        auto slot = std::make_shared<std::optional<std::expected<QString, WarmError>>>();
        QObject contexte;
        QCoro::connect(WarmRouter::shared().route(QStringLiteral("Tour"), 20), &contexte, [slot](auto r) { *slot = r; });
        ASSERT_TRUE(wxtest::attendre([&] { return slot->has_value(); }, 15000));
        EXPECT_TRUE(slot->value().has_value());
    }
    // The replacement started after the second turn: let it say so before the test's files go.
    EXPECT_TRUE(wxtest::attendre([&] { return demarrages() == 2; }));
    const QString notice = QStringLiteral("Routeur chaud recyclé (2 tours) — session repartie à neuf.");
    ASSERT_TRUE(wxtest::attendre([&] { return historique(notice); }));
    const auto &h = etat->history();
    EXPECT_EQ(std::find_if(h.cbegin(), h.cend(), [&](const HistoryEntry &e) { return e.text == notice; })->glyph, QStringLiteral("•"));
}
