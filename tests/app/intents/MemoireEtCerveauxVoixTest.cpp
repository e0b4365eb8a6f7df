#include "intents/Intents.h"
#include "intents/PlanPropose.h"
#include "intents/VoixADE.h"

#include "../state/EtatDeTest.h"

#include "brains/BrainSante.h"
#include "brains/ModeleStatutsCerveaux.h"
#include "brains/RateLimiter.h"
#include "door/PorteApplication.h"
#include "memory/MemoireCrew.h"
#include "memory/SkillsStore.h"
#include "platform/UserDefaults.h"
#include "support/Attente.h"
#include "support/OutilsFactices.h"
#include "support/TestSupport.h"

#include <QCoroTask>
#include <QDir>

#include <gtest/gtest.h>

namespace {

using I = IntentADE;

TEST(GrammaireMemoireEtCerveaux, EachOrderNamesItsIntent)
{
    const struct {
        const char *ordre;
        IntentADE attendu;
    } cas[] = {
        {"qu'est-ce que tu as appris cette nuit", I::ApprisCetteNuit{}},
        {"désactive la skill revue", I::BasculerSkill{"revue", false}},
        {"active la skill revue de code", I::BasculerSkill{"revue de code", true}},
        {"fais une skill", I::CreerSkill{""}},
        {"crée une skill deploiement", I::CreerSkill{"deploiement"}},
        {"range ça en skill release", I::CreerSkill{"release"}},
        {"retiens que la clé est sous le pot", I::Retenir{"la clé est sous le pot"}},
        {"cherche dans la mémoire à propos de migrations", I::ChercherMemoire{"migrations"}},
        {"on a déjà eu ce bug ?", I::ChercherMemoire{"on a déjà eu ce bug ?"}},
        {"quel cerveau tourne", I::CerveauCourant{}},
        {"passe par claude", I::BasculerCerveau{"claude"}},
        {"bascule sur openrouter", I::BasculerCerveau{"openrouter"}},
        {"combien il reste", I::QuotasRestants{}},
        {"où en sont les quotas", I::QuotasRestants{}},
        {"raconte la nuit", I::RaconterVeille{}},
        {"fais-moi le bilan de la veille", I::RaconterVeille{}},
    };
    for (const auto &c : cas)
        EXPECT_EQ(Intents::ade(QString::fromUtf8(c.ordre), {}, {}, {}, {}), std::optional(c.attendu))
            << c.ordre;
}

TEST(GrammaireMemoireEtCerveaux, OrdersThatAreNotTheirsAreLeftToTheNextStep)
{
    EXPECT_EQ(Intents::adeQuotas("passe par mistral"), std::nullopt) << "an unknown brain is no switch";
    EXPECT_EQ(Intents::adeQuotas("passe par mistral pour le quota"),
              std::optional<IntentADE>(I::QuotasRestants{}));
    for (const char *ordre : {"passe en veille", "mets toi en veille", "veille", "la nuit tombe"})
        EXPECT_FALSE(Intents::adeEstVeille(Intents::plier(QString::fromUtf8(ordre)))) << ordre;
    EXPECT_EQ(Intents::adeMemoire("j ai appris le piano", "j'ai appris le piano"), std::nullopt);
    EXPECT_EQ(Intents::nomSkill("skill revue"), QString()) << "a marker needs a word before it";
    EXPECT_EQ(Intents::sujetMemoire("cherche en mémoire là-dessus"), std::nullopt);
}

TEST(GrammaireMemoireEtCerveaux, ASpotlightNamesOneOpenTerminalOrNone)
{
    const struct {
        const char *ordre;
        QStringList sessions;
        std::optional<QString> vedette;
    } cas[] = {
        {"montre moi codex", {"Codex", "Claude"}, "Codex"},
        {"focus sur la fenêtre de claude", {"Codex", "Claude"}, "Claude"},
        {"montre moi codex", {"codex-1", "codex-2"}, std::nullopt},
        {"montre moi tout", {"Codex", "Claude"}, std::nullopt},
        {"montre moi codex", {}, std::nullopt},
    };
    for (const auto &c : cas) {
        const auto r = Intents::adeVedetteNommee(Intents::plier(QString::fromUtf8(c.ordre)), c.sessions);
        EXPECT_EQ(r, c.vedette ? std::optional<IntentADE>(I::MettreEnVedette{*c.vedette}) : std::nullopt)
            << c.ordre << " among " << c.sessions.join(u',').toStdString();
    }
}

// Typed orders on a headless state whose skills folder, lessons and brain rows the test sets.
class MemoireEtCerveauxVoix : public wxtest::EtatDeTest {
protected:
    void SetUp() override
    {
        EtatDeTest::SetUp();
        QDir(skills()).removeRecursively();
        UserDefaults::ouvrir()->remove("brainChoice");
        etat = std::make_unique<AppState>(AppState::Options{
            .headless = true,
            .horloge =
                [this] {
                    auto h = std::make_unique<wxtest::HorlogeSimulee>();
                    horloge = h.get();
                    return h;
                }(),
            .parole =
                [this] {
                    auto p = std::make_unique<wxtest::ParoleReglable>();
                    parole = p.get();
                    return p;
                }(),
            .dossierEtat = [d = dossier.path()] { return d; },
            .limiteur = &limiteur,
        });
        porte = std::make_unique<PorteApplication>(*etat);
    }
    void TearDown() override
    {
        porte.reset();
        EtatDeTest::TearDown();
        UserDefaults::ouvrir()->remove("brainChoice");
        QDir(skills()).removeRecursively();
    }
    static QString skills() { return QDir::homePath() + QStringLiteral("/brelvo/Skills"); }
    QString dire(const char *ordre)
    {
        parole->dites.clear();
        porte->voix().traiter(QString::fromUtf8(ordre), {});
        return parole->dites.value(0);
    }

    RateLimiter limiteur;
    std::unique_ptr<PorteApplication> porte;
};

TEST_F(MemoireEtCerveauxVoix, ASkillIsSwitchedByItsLooseName)
{
    wxtest::ecrireFichier(skills() + "/revue/SKILL.md", "---\nname: Revue de code\n---\nrelis tout");
    SkillsStore &store = etat->memoireCrew().skillsStore();
    store.setSkills(store.dossier().toutes());
    const struct {
        const char *ordre;
        const char *dit;
        bool active;
    } cas[] = {
        {"désactive la skill revue", "Skill « Revue de code » désactivée.", false},
        {"désactive la skill revue", "La skill « Revue de code » est déjà au repos.", false},
        {"active la skill de code", "Skill « Revue de code » activée.", true},
        {"active la skill revue", "La skill « Revue de code » est déjà active.", true},
        {"coupe la skill deploiement", "Je ne trouve pas cette skill.", true},
    };
    for (const auto &c : cas) {
        EXPECT_EQ(dire(c.ordre), QString::fromUtf8(c.dit)) << c.ordre;
        EXPECT_EQ(store.dossier().skill("revue")->active, c.active) << c.ordre;
    }
}

TEST_F(MemoireEtCerveauxVoix, ASkillMadeFromTheRecentStepsIsNamedAndLeftOff)
{
    dire("fais une skill");
    ASSERT_TRUE(wxtest::attendre([&] { return !parole->dites.isEmpty(); }));
    EXPECT_EQ(parole->dites.first(),
              QStringLiteral("Skill « procédure » créée, désactivée. Dites « active la skill "
                             "procédure » pour la mettre en service."));
    const QList<Skill> faites = etat->memoireCrew().skillsStore().dossier().toutes();
    ASSERT_EQ(faites.size(), 1);
    EXPECT_FALSE(faites.first().active);
}

TEST_F(MemoireEtCerveauxVoix, TheLessonsAreOfferedOnlyWhenThereAreSome)
{
    EXPECT_EQ(dire("qu'est-ce que tu as appris cette nuit"),
              QStringLiteral("Je n'ai retenu aucune leçon pour l'instant."));
    EXPECT_FALSE(etat->revueSujet.has_value());
    ASSERT_TRUE(QCoro::waitFor(etat->memoireCrew().enregistrerLecon(Lecon{
        .id = "tests", .titre = "Relancer les tests", .date = horloge->maintenant(), .corps = "toujours"})));
    EXPECT_EQ(dire("qu'est-ce que tu as appris cette nuit"),
              QStringLiteral("J'ai retenu une leçon, je vous la lis ?"));
    EXPECT_EQ(etat->memoireCrew().leconsAffichees().size(), 1);
    EXPECT_EQ(etat->revueSujet, std::optional<QString>("lecons"));
}

// A lesson written by the night's run: the yes that reads it also shows it on the memory card.
TEST_F(MemoireEtCerveauxVoix, ReadingTheLessonsRefreshesTheLessonsShown)
{
    ASSERT_TRUE(etat->memoireCrew().leconsDossier().ecrire(
        Lecon{.id = "nuit", .titre = "Garder les journaux", .date = horloge->maintenant(), .corps = "oui"}));
    EXPECT_TRUE(etat->memoireCrew().leconsAffichees().isEmpty());
    etat->revueSujet = QStringLiteral("lecons");
    etat->revueProposeeA = horloge->maintenant();
    parole->dites.clear();
    EXPECT_TRUE(consommerReponseRevue(*etat, QStringLiteral("oui")));
    ASSERT_EQ(etat->memoireCrew().leconsAffichees().size(), 1);
    EXPECT_EQ(etat->memoireCrew().leconsAffichees().first().titre, "Garder les journaux");
    EXPECT_TRUE(parole->dites.value(0).contains("Garder les journaux"))
        << parole->dites.join('|').toStdString();
}

TEST_F(MemoireEtCerveauxVoix, TheQuotasNameEachAvailableBrain)
{
    EXPECT_EQ(dire("combien il reste"), QStringLiteral("Aucun cerveau disponible."));
    etat->brainStatuses().setLignes({
        {.id = "claude",
         .name = "Claude",
         .available = true,
         .detail = {},
         .sante = Sante::Dispo{},
         .quotaResume = "5 h : 40 %"},
        {.id = "codex",
         .name = "Codex",
         .available = false,
         .detail = {},
         .sante = Sante::Dispo{},
         .quotaResume = "7 j : 10 %"},
        {.id = "openrouter",
         .name = "OpenRouter",
         .available = true,
         .detail = {},
         .sante = Sante::Dispo{},
         .quotaResume = {}},
    });
    EXPECT_EQ(dire("combien il reste"), QStringLiteral("Claude : 5 h : 40 % ; OpenRouter : dispo."));
    EXPECT_EQ(etat->history().first().text, QStringLiteral("Claude : 5 h : 40 % ; OpenRouter : dispo."));
}

TEST_F(MemoireEtCerveauxVoix, TheBrainInChargeIsSwitchedAndToldWithItsRest)
{
    wxtest::OutilsFactices outils;
    outils.installer("claude");
    EXPECT_EQ(dire("quel cerveau tourne"), QStringLiteral("claude pilote le routage."));
    limiteur.mettreEnPause("claude", {.reprise = horloge->maintenant().addSecs(3600), .raison = "429"},
                           horloge->maintenant());
    EXPECT_TRUE(dire("quel cerveau tourne")
                    .startsWith(QStringLiteral("claude pilote, mais sa fenêtre est épuisée jusqu'à ")));

    EXPECT_EQ(dire("passe par codex"), QStringLiteral("Je passe par codex."));
    EXPECT_EQ(UserDefaults::valeur("brainChoice").toString(), QStringLiteral("codex"));
    EXPECT_EQ(etat->history().first().text, QStringLiteral("Cerveau : codex"));
}

} // namespace
