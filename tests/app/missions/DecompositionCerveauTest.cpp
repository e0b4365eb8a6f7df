#include "brains/BrainRouter.h"
#include "brains/RateLimiter.h"
#include "missions/MissionDecomposition.h"
#include "missions/MissionGraphe.h"
#include "missions/OrchestrateurPrompt.h"
#include "platform/UserDefaults.h"
#include "state/AppState.h"

#include "support/Attente.h"
#include "support/CleEnv.h"
#include "support/EnFrancais.h"
#include "support/ImpressionQt.h"
#include "support/ServeurOpenAIFactice.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using wxtest::ServeurOpenAIFactice;

namespace {

// The cockpit's state with its real brain router, one brain (groq) pointed at the scripted
// stand-in through the workspace's .env: the prompts travel as they will in a mission.
class DecompositionCerveauTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        UserDefaults::ouvrir()->remove(QStringLiteral("brainChoice"));
        wxtest::poserEnv({{QStringLiteral("GROQ_API_KEY"), QStringLiteral("gk-essai")},
                          {QStringLiteral("GROQ_BASE_URL"), groq.base()},
                          {QStringLiteral("BRAIN_ROUTING"), QStringLiteral("groq")}});
        etat = std::make_unique<AppState>(AppState::Options{
            .dossierEtat = [d = dossier.path()] { return d; },
            .limiteur = &limiteur,
        });
    }
    void TearDown() override { etat.reset(); }

    // One completion through the router; the prompt the stand-in received comes back with it.
    std::pair<QString, QString> demander(const QString &prompt, const QString &reponse)
    {
        groq.toujours(ServeurOpenAIFactice::json(reponse));
        const qsizetype avant = groq.requetes().size();
        std::optional<BrainRouter::ResultatServi> r;
        QObject contexte;
        QCoro::connect(etat->brain().completeServed(prompt, 90, BrainTask::routing), &contexte,
                       [&r](BrainRouter::ResultatServi servi) { r = std::move(servi); });
        EXPECT_TRUE(wxtest::attendre([&r] { return r.has_value(); }, 30000));
        EXPECT_TRUE(r && r->has_value());
        EXPECT_EQ(groq.requetes().size(), avant + 1);
        if (!r || !r->has_value() || groq.requetes().size() == avant)
            return {};
        const QJsonArray messages = groq.requetes().last().json().value(QStringLiteral("messages")).toArray();
        return {messages.last().toObject().value(QStringLiteral("content")).toString(), (*r)->text};
    }

    static QString fixture(const QString &nom)
    {
        QFile f(wxtest::fixture(QStringLiteral("missions/") + nom));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return QString::fromUtf8(f.readAll());
    }

    QTemporaryDir dossier;
    ServeurOpenAIFactice groq;
    RateLimiter limiteur;
    std::unique_ptr<AppState> etat;
};

const QString demande = QStringLiteral("Ajoute l'export CSV « rapide » aux factures");

} // namespace

TEST_F(DecompositionCerveauTest, ThePlanTravelsThroughTheRouterAndIsReadBack)
{
    wxtest::EnFrancais fr;
    const auto [envoye, texte] = demander(MissionDecomposition::prompt(demande, 3), QStringLiteral(R"(Voici :
{"titre":"Export CSV","definition_of_done":["Le bouton existe","Le fichier s'ouvre"],"taches":[
 {"id":"t1","role":"chercheur","titre":"Lire le code","depends_on":[]},
 {"id":"t2","role":"codeur","titre":"Écrire l'export","depends_on":[]},
 {"id":"t3","role":"verificateur","titre":"Vérifier","depends_on":["t1","t2"]}]})"));
    EXPECT_EQ(envoye, fixture(QStringLiteral("decomposition-fr.txt")));

    const auto plan = MissionDecomposition::parse(texte, demande);
    ASSERT_EQ(plan.taches.size(), 3);
    const QString t1 = plan.taches[0].id, t2 = plan.taches[1].id, t3 = plan.taches[2].id;
    EXPECT_EQ(MissionGraphe::vagues(plan.taches), (QList<QStringList>{{t1, t2}, {t3}}));
    EXPECT_EQ(plan.definitionOfDone.size(), 2);
    EXPECT_EQ(plan.titre, QStringLiteral("Export CSV"));
}

TEST_F(DecompositionCerveauTest, ThePromptInEnglish)
{
    const auto avant = Langue::override();
    Langue::setOverride(AppLanguage::En);
    const auto [envoye, texte] = demander(MissionDecomposition::prompt(demande, 3), QStringLiteral("{}"));
    Langue::setOverride(avant);
    EXPECT_EQ(envoye, fixture(QStringLiteral("decomposition-en.txt")));
}

TEST_F(DecompositionCerveauTest, LooseAnswersAreMendedOrFallBack)
{
    wxtest::EnFrancais fr;
    const QString prompt = MissionDecomposition::prompt(demande, 3);

    const auto nu = MissionDecomposition::parse(
        demander(prompt, QStringLiteral(R"([{"role":"chercheur","titre":"Lire"},{"titre":"Écrire","depends_on":["t1"]}])")).second,
        demande);
    ASSERT_EQ(nu.taches.size(), 2);
    EXPECT_EQ(nu.taches[1].dependsOn, QStringList{nu.taches[0].id});

    const auto repare = MissionDecomposition::parse(
        demander(prompt, QStringLiteral(R"({"taches":[{"id":"a","titre":"A","depends_on":["t9","b"]},
                                                      {"id":"b","titre":"B","depends_on":["a"]}]})")).second,
        demande);
    EXPECT_EQ(repare.reparations, (QStringList{QStringLiteral("dépendance inconnue « t9 » retirée"),
                                               QStringLiteral("1 dépendance(s) circulaire(s) coupée(s)")}));
    EXPECT_FALSE(MissionGraphe::cycle(repare.taches));

    const auto prose = MissionDecomposition::parse(
        demander(prompt, QStringLiteral("Désolé, je ne sais pas découper cette demande.")).second, demande);
    EXPECT_TRUE(prose.taches.isEmpty());
    const auto repli = MissionDecomposition::repli(demande);
    ASSERT_EQ(repli.taches.size(), 1);
    EXPECT_EQ(repli.taches[0].agent, AgentKind::Codeur);
    EXPECT_EQ(repli.taches[0].titre, demande);
}

TEST_F(DecompositionCerveauTest, TheGoalPromptAndItsAnswer)
{
    Mission m = Mission::nouvelle(QStringLiteral("Export CSV"), QStringLiteral("Ajoute l'export CSV aux factures"), {},
                                  {CritereFin{"A", "Le bouton Exporter existe", true, std::nullopt},
                                   CritereFin{"B", "Le fichier s'ouvre dans un tableur", false, std::nullopt}});
    const QString prompt = OrchestrateurPrompt::prompt(m, {});
    const auto [envoye, texte] = demander(prompt, QStringLiteral(R"({"satisfaits":"1 et 3","taches":[]})"));
    EXPECT_EQ(envoye, fixture(QStringLiteral("objectif.txt")));

    m.definitionOfDone.append(CritereFin{"C", "Les tests passent", false, std::nullopt});
    // 1 is already checked and there is no 3rd yet in the answer's mind: only 3 counts here.
    EXPECT_EQ(OrchestrateurPrompt::parse(texte, m).satisfaits, (QMap<QString, QString>{{"C", "Les tests passent"}}));
    const auto horsBornes = demander(prompt, QStringLiteral(R"({"satisfaits":[0,4]})")).second;
    EXPECT_TRUE(OrchestrateurPrompt::parse(horsBornes, m).satisfaits.isEmpty());
}
