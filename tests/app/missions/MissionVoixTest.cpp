#include "../state/EtatDeTest.h"
#include "ExecuteurFactice.h"

#include "door/PorteApplication.h"
#include "intents/MissionsVoix.h"
#include "intents/PlanPropose.h"
#include "missions/FileApprobations.h"
#include "missions/MissionCalcul.h"
#include "missions/MissionRunner.h"
#include "missions/MissionStore.h"
#include "missions/OrchestrateurBoucle.h"
#include "orchestrator/Orchestrator.h"
#include "platform/UserDefaults.h"
#include "shell/AgentFeedStore.h"

#include "FluxQt.h"
#include "support/Attente.h"
#include "support/CleEnv.h"
#include "support/ImpressionQt.h"
#include "support/ServeurOpenAIFactice.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using wxtest::ExecuteurFactice;
using wxtest::ServeurOpenAIFactice;

using wxtest::u8;

// Requests said to the cockpit, down the whole pipeline, with one brain pointed at the scripted
// stand-in and a runner whose executor the test holds.
class MissionVoixTest : public wxtest::EtatDeTest {
protected:
    void SetUp() override
    {
        EtatDeTest::SetUp();
        UserDefaults::ouvrir()->remove(QStringLiteral("brainChoice"));
        QMap<QString, QString> env = wxtest::cerveauxSurCetteMachine();
        env.insert(QStringLiteral("GROQ_API_KEY"), QStringLiteral("gk-essai"));
        env.insert(QStringLiteral("GROQ_BASE_URL"), groq.base());
        env.insert(QStringLiteral("BRAIN_ROUTING"), QStringLiteral("groq"));
        wxtest::poserEnv(env);
        AppState &app = construire();
        porte = std::make_unique<PorteApplication>(app);
        auto e = std::make_unique<ExecuteurFactice>();
        executeur = e.get();
        app.installerMissionRunner(std::make_unique<MissionRunner>(app, std::move(e)));
        app.missionRunner().surCloture = nullptr;
    }
    void TearDown() override
    {
        porte.reset();
        EtatDeTest::TearDown();
        wxtest::poserEnv({});
    }

    void dire(const QString &texte)
    {
        bool fini = false;
        QObject contexte;
        QCoro::connect(etat->orchestrator().handle(texte), &contexte, [&fini] { fini = true; });
        ASSERT_TRUE(wxtest::attendre([&] { return fini; }, 20000)) << texte.toStdString();
    }
    QStringList historique() const
    {
        QStringList h;
        for (const HistoryEntry &e : etat->history())
            h.prepend(e.glyph + u' ' + e.text);
        return h;
    }
    QStringList lignesDuChef() const
    {
        QStringList l;
        for (const AgentPanel &p : etat->agentFeed().agents())
            if (p.kind == AgentKind::Chef)
                for (const LogLine &x : p.logs)
                    l << x.glyph + u' ' + x.text;
        return l;
    }

    ServeurOpenAIFactice groq;
    std::unique_ptr<PorteApplication> porte;
    ExecuteurFactice *executeur = nullptr;
};

const char *decomposition =
    R"({"titre":"Page de profil","definition_of_done":["La page s'affiche","Les tests passent"],
"taches":[{"id":"t1","role":"chercheur","titre":"Lire le code du compte","depends_on":[]},
{"id":"t2","role":"codeur","titre":"Écrire la page","depends_on":[]},
{"id":"t3","role":"verificateur","titre":"Vérifier la page","depends_on":["t1","t2"]}]})";

TEST_F(MissionVoixTest, AProposedPlanWaitsForParsThenRunsAndTheGoalPassClosesIt)
{
    executeur->bloquer = false;
    groq.ajouter(ServeurOpenAIFactice::json(u8(decomposition)));
    groq.ajouter(ServeurOpenAIFactice::json(QStringLiteral(R"({"satisfaits":[1,2],"taches":[]})")));

    dire(u8("lance une mission : Ajouter la page de profil"));
    ASSERT_TRUE(wxtest::attendre([&] { return missionEnAttenteValidation(*etat).has_value(); }, 20000))
        << historique();
    const Mission m = *missionEnAttenteValidation(*etat);
    EXPECT_EQ(m.demande, u8("Ajouter la page de profil"));
    EXPECT_TRUE(historique().contains(u8("✻ Plan proposé — 3 étapes : Lire le code du compte, Écrire la "
                                         "page, Vérifier la page, et 2 critères de fin. "
                                         "Je pars ?")))
        << historique();
    EXPECT_TRUE(lignesDuChef().contains(
        u8("✓ Vague 1 : [Longue-Vue] Lire le code du compte · [Forge] Écrire la page")))
        << lignesDuChef();
    EXPECT_TRUE(lignesDuChef().contains(u8("✓ Vague 2 : [Blitz] Vérifier la page")));
    EXPECT_TRUE(executeur->journal.isEmpty()) << "nothing runs before the go-ahead";

    dire(QStringLiteral("pars"));
    EXPECT_TRUE(historique().contains(u8("✓ Plan validé — le crew part seul sur « Page de profil ».")))
        << historique();
    ASSERT_TRUE(wxtest::attendre(
        [&] { return MissionCalcul::statut(*etat->missionStore().mission(m.id)) == EtatMission::Terminee; },
        20000))
        << historique();
    ASSERT_TRUE(wxtest::attendre([&] {
        return historique().contains(u8("✓ Mission terminée : Page de profil"));
    })) << historique();
    EXPECT_TRUE(parole->dites.contains(u8("Mission terminée : Page de profil.")));
    EXPECT_LT(executeur->journal.indexOf(u8("fin:Écrire la page")),
              executeur->journal.indexOf(u8("debut:Vérifier la page")));

    // The goal pass saw the three finished tasks' journals.
    ASSERT_EQ(groq.requetes().size(), 2);
    const QString objectif = groq.requetes()
                                 .last()
                                 .json()
                                 .value("messages")
                                 .toArray()
                                 .last()
                                 .toObject()
                                 .value("content")
                                 .toString();
    for (const char *bloc :
         {"Tâche : Lire le code du compte (agent Longue-Vue)", "Tâche : Écrire la page (agent Forge)",
          "Tâche : Vérifier la page (agent Blitz)"})
        EXPECT_TRUE(objectif.contains(u8(bloc))) << bloc;
}

TEST_F(MissionVoixTest, SpokenOrdersOnAProposedPlanAndOnTheQueue)
{
    struct Cas {
        const char *dit;
        const char *repondu;
    };
    const QList<Cas> cas{
        {"lance le template bugfix pour le bouton Valider",
         "Template bugfix : 5 étapes en chaîne. Je pars ?"},
        {"ajoute une étape de relecture", "Étape ajoutée : relecture"},
        {"arrete la mission", "Plan abandonné."},
        {"approuve tout", "Rien n'attend votre feu vert."},
    };
    for (const Cas &c : cas) {
        parole->dites.clear();
        dire(u8(c.dit));
        ASSERT_TRUE(wxtest::attendre([&] {
            for (const QString &d : parole->dites)
                if (d.startsWith(u8(c.repondu)))
                    return true;
            return false;
        })) << c.dit
            << " → " << parole->dites;
    }
    EXPECT_FALSE(missionEnAttenteValidation(*etat).has_value());
    // The amended plan was read back whole.
    EXPECT_TRUE(historique().contains(u8("• Étape ajoutée : relecture")));
}

// A word that would approve everything held is, while a plan waits for the go-ahead, the
// answer to the plan: the held action stays held.
TEST_F(MissionVoixTest, APlanWordGoesToThePlanEvenWithActionsHeld)
{
    executeur->bloquer = false;
    dire(u8("lance le template bugfix pour le bouton Valider"));
    ASSERT_TRUE(wxtest::attendre([&] { return missionEnAttenteValidation(*etat).has_value(); }));
    ActionEnAttente a;
    a.id = "tenue";
    a.titre = "Commande shell";
    etat->approbations().empiler(a, [](bool) -> QCoro::Task<> { co_return; });
    dire(QStringLiteral("ok"));
    EXPECT_FALSE(missionEnAttenteValidation(*etat).has_value());
    EXPECT_EQ(etat->approbations().attentes().size(), 1);
    EXPECT_FALSE(historique().filter(u8("✓ Plan validé — le crew part seul sur")).isEmpty()) << historique();
    ASSERT_TRUE(wxtest::attendre([&] { return etat->missionRunner().enVol().isEmpty(); }));
}

// A motive counts in characters as seen: one emoji is one character, too short to choose.
TEST_F(MissionVoixTest, ARefusalMotiveOfOneCharacterRefusesNothing)
{
    const QString emoji = QString::fromUtf8("\xF0\x9F\x9A\x80");
    ActionEnAttente a;
    a.id = "fusee";
    a.titre = "Publier " + emoji;
    etat->approbations().empiler(a, [](bool) -> QCoro::Task<> { co_return; });
    parole->dites.clear();
    MissionsVoix::refuserAvecRaison(*etat, emoji, QStringLiteral("pas maintenant"));
    EXPECT_EQ(etat->approbations().attentes().size(), 1);
    EXPECT_EQ(parole->dites.value(0), "Rien ne correspond à « " + emoji + " ».") << parole->dites;
}

TEST_F(MissionVoixTest, SuspendingAndCancellingByVoice)
{
    QTemporaryDir chantier;
    TacheCrew a = TacheCrew::nouvelle(u8("Écrire la page"), "a");
    a.chantierChemin = chantier.path();
    TacheCrew b = TacheCrew::nouvelle(u8("Lire le code"), "b");
    b.agent = AgentKind::Chercheur;
    b.chantierChemin = chantier.path();
    Mission m = Mission::nouvelle("Profil", "profil", {a, b});
    etat->missionStore().ajouter(m);
    etat->missionRunner().lancer(m.id);
    ASSERT_TRUE(wxtest::attendre([&] { return executeur->enCours.size() == 2; }));

    dire(QStringLiteral("suspends la mission"));
    EXPECT_TRUE(parole->dites.contains(u8("Mission suspendue : Profil."))) << parole->dites;
    QFile journal(QDir(chantier.path()).filePath("journal.jsonl"));
    ASSERT_TRUE(journal.open(QIODevice::ReadOnly));
    EXPECT_EQ(journal.readAll().count("\"type\":\"suspension\""), 2);

    dire(QStringLiteral("annule la tache 2"));
    EXPECT_TRUE(parole->dites.contains(u8("Tâche annulée : Lire le code."))) << parole->dites;
    EXPECT_EQ(etat->missionStore().tache("b")->etat, EtatTache::Annulee);
    executeur->bloquer = false;
    executeur->toutLiberer();
    ASSERT_TRUE(wxtest::attendre([&] { return etat->missionRunner().enVol().isEmpty(); }));
}

// The goal loop once the runner finds nothing ready: the model's judgement, the fallback, and
// the two rails.
TEST_F(MissionVoixTest, TheGoalLoopDecidesClosesOrStops)
{
    const auto mission = [this](std::optional<double> dureeMax, int seuil, int passesSansProgres,
                                bool dod = true) {
        TacheCrew t = TacheCrew::nouvelle(u8("Écrire la page"));
        t.etat = EtatTache::Terminee;
        Mission m = Mission::nouvelle("Profil", "profil", {t},
                                      {CritereFin{"k1", "La page s'affiche", false, std::nullopt},
                                       CritereFin{"k2", "Les tests passent", false, std::nullopt}},
                                      std::nullopt, horloge->maintenant().addSecs(-7200));
        m.dodApprouve = dod;
        m.rails.dureeMax = dureeMax;
        m.rails.seuilBlocage = seuil;
        m.passesSansProgres = passesSansProgres;
        m.statut = MissionCalcul::statut(m);
        etat->missionStore().ajouter(m);
        return m.id;
    };
    const auto passe = [this](const QString &id) {
        std::optional<bool> r;
        QObject contexte;
        QCoro::connect(etat->orchestrateurBoucle().passeSiNecessaire(id), &contexte, [&r](bool b) { r = b; });
        // The router's retries wait on the state's clock: it moves while the pass waits.
        EXPECT_TRUE(wxtest::attendre(
            [&] {
                horloge->avancer(std::chrono::milliseconds(100));
                return r.has_value();
            },
            20000));
        return r.value_or(false);
    };
    using S = ServeurOpenAIFactice;
    struct Cas {
        const char *nom;
        std::optional<double> dureeMax;
        int seuil, sansProgres;
        std::optional<wxtest::ReponseScriptee> reponse; // none: no model call expected
        bool pris;
        EtatMission statut;
        qsizetype taches;
    };
    const QList<Cas> cas{
        {"both proven", std::nullopt, 3, 0, S::json(R"({"satisfaits":[1,2],"taches":[]})"), true,
         EtatMission::Terminee, 1},
        {"time rail wins", 3600.0, 3, 0, S::json(R"({"satisfaits":[1,2],"taches":[]})"), true,
         EtatMission::ArretTemps, 1},
        {"stall threshold 0", std::nullopt, 0, 0, S::json("rien"), true, EtatMission::ArretBlocage, 1},
        // An answer that cannot be read proves nothing: not done, the user decides.
        {"judge unreadable", std::nullopt, 3, 0, S::json("rien"), false, EtatMission::BesoinHumain, 1},
        {"judge proves nothing, adds nothing", std::nullopt, 3, 0,
         S::json(R"({"satisfaits":[],"taches":[]})"), false, EtatMission::BesoinHumain, 1},
        {"stalled before", std::nullopt, 2, 2, S::json(R"({"satisfaits":[1],"taches":[]})"), true,
         EtatMission::ArretBlocage, 1},
        {"next wave", std::nullopt, 3, 0,
         S::json(R"({"satisfaits":[1],"taches":[{"role":"verificateur","titre":"Lancer les tests"}]})"), true,
         EtatMission::EnCours, 2},
        {"model down", std::nullopt, 3, 0, S::statut(400, "{}"), true, EtatMission::EnCours, 3},
    };
    executeur->bloquer = true;
    for (const Cas &c : cas) {
        const QString id = mission(c.dureeMax, c.seuil, c.sansProgres);
        const qsizetype avant = groq.requetes().size();
        if (c.reponse)
            groq.toujours(*c.reponse);
        EXPECT_EQ(passe(id), c.pris) << c.nom;
        const Mission m = *etat->missionStore().mission(id);
        EXPECT_EQ(m.statut, c.statut) << c.nom << " " << historique();
        EXPECT_EQ(m.taches.size(), c.taches) << c.nom;
        EXPECT_GT(groq.requetes().size(), avant) << c.nom;
        etat->missionStore().retirer(id);
    }
    EXPECT_TRUE(lignesDuChef().contains(u8("• Orchestrateur indisponible — repli déterministe.")));
    const QString muet =
        u8("Le juge n'a pas pu répondre : critères de fin non confirmés. À vous de décider.");
    EXPECT_EQ(historique().filter(muet).size(), 2)
        << "said for each unreadable answer only: " << historique();
    EXPECT_TRUE(lignesDuChef().contains(u8("✕ ") + muet));

    // Not approved, or nothing to judge: no model call and nothing decided.
    const qsizetype avant = groq.requetes().size();
    EXPECT_FALSE(passe(mission(std::nullopt, 3, 0, false)));
    EXPECT_TRUE(passe(QStringLiteral("inconnue")));
    EXPECT_EQ(groq.requetes().size(), avant);
    executeur->bloquer = false;
    executeur->toutLiberer();
}

} // namespace
