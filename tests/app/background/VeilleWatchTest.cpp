#include "background/VeilleWatch.h"

#include "../state/EtatDeTest.h"

#include "background/VeilleStore.h"
#include "background/VeilleuseLogique.h"
#include "missions/ApprobationsEtat.h"
#include "missions/FileApprobations.h"
#include "platform/PresenceMachine.h"
#include "state/EntreeDemandes.h"

#include <gtest/gtest.h>

namespace {

TEST(VeilleuseLogique, ThePresenceRuleNeedsBothIdleTimesPastTheThreshold)
{
    const struct {
        double machine, voix;
        VeilleuseOverride override;
        bool nuit;
    } cas[] = {
        {19 * 60, 19 * 60, VeilleuseOverride::aucun, false}, {20 * 60, 20 * 60, VeilleuseOverride::aucun, true},
        {5 * 3600, 5 * 60, VeilleuseOverride::aucun, false}, {5 * 60, 5 * 3600, VeilleuseOverride::aucun, false},
        {0, 0, VeilleuseOverride::force, true},              {1e9, 1e9, VeilleuseOverride::jamais, false},
    };
    for (const auto &c : cas)
        EXPECT_EQ(VeilleuseLogic::decide(c.machine, c.voix, c.override, 1200), c.nuit) << c.machine << " " << c.voix;
    EXPECT_FALSE(VeilleuseLogic::decide(1e300, 1e300, VeilleuseOverride::aucun,
                                        VeilleusesSeuils::secondes(VeilleuseSeuil::jamais)));
}

TEST(VeilleuseLogique, AStoredThresholdOtherThanTheFourKnownIsTwentyMinutes)
{
    const struct {
        std::optional<qint64> minutes;
        VeilleuseSeuil seuil;
    } cas[] = {{std::nullopt, VeilleuseSeuil::vingtMinutes}, {0, VeilleuseSeuil::jamais},
               {20, VeilleuseSeuil::vingtMinutes},          {60, VeilleuseSeuil::uneHeure},
               {120, VeilleuseSeuil::deuxHeures},           {45, VeilleuseSeuil::vingtMinutes},
               {-1, VeilleuseSeuil::vingtMinutes}};
    for (const auto &c : cas)
        EXPECT_EQ(VeilleusesSeuils::depuisMinutes(c.minutes), c.seuil);
}

TEST(VeilleuseLogique, SpokenOrdersToSleepOrStayAwake)
{
    using C = VeilleuseCommand;
    const struct {
        const char *texte;
        std::optional<C> ordre;
    } cas[] = {
        {"Reste éveillé !", C::resteEveille},   {"RESTE EVEILLE", C::resteEveille},
        {"reste éveillé, pas de veilleuse", C::resteEveille}, {"stay awake please", C::resteEveille},
        {"Bonne nuit.", C::veille},             {"bonne nuit les petits", std::nullopt},
        {"passe en veilleuse", C::veille},      {"Mets-toi en veille !", C::veille},
        {"mets toi en veille", std::nullopt},   {"  veille… ", C::veille},
        {"night watch", C::veille},             {"ouvre claude", std::nullopt},
    };
    for (const auto &c : cas)
        EXPECT_EQ(VeilleuseCommande::detect(QString::fromUtf8(c.texte)), c.ordre) << c.texte;
}

TEST(VeilleuseLogique, AskingForTheNightsReport)
{
    const struct {
        const char *texte;
        bool rapport;
    } cas[] = {{"Raconte-moi la nuit", true}, {"résumé de la nuit", true}, {"le bilan de cette nuit", true},
               {"tell me about last night", false}, {"bonne nuit", false}, {"raconte une histoire", false}};
    for (const auto &c : cas)
        EXPECT_EQ(VeilleuseCommande::isNightReportQuery(QString::fromUtf8(c.texte)), c.rapport) << c.texte;
}

class InactiviteReglable final : public InactiviteMachine {
public:
    explicit InactiviteReglable(std::optional<double> *valeur) : valeur(valeur) {}
    std::optional<double> idleSeconds() override { return *valeur; }
    std::optional<double> *valeur;
};

class MaintienNote final : public MaintienSysteme {
public:
    explicit MaintienNote(QStringList *journal) : journal(journal) {}
    bool prendre() override
    {
        journal->append("prendre");
        return tenu_ = true;
    }
    void relacher() override
    {
        if (tenu_)
            journal->append("relacher");
        tenu_ = false;
    }
    bool tenu() const override { return tenu_; }
    QStringList *journal;
    bool tenu_ = false;
};

class VeilleWatchTest : public wxtest::EtatDeTest {
protected:
    std::optional<double> idle = 0;
    QStringList maintien;

    AppState &lancer()
    {
        repertoire = dossier.path() + QStringLiteral("/etat");
        auto h = std::make_unique<wxtest::HorlogeSimulee>();
        auto p = std::make_unique<wxtest::ParoleReglable>();
        horloge = h.get();
        parole = p.get();
        etat = std::make_unique<AppState>(AppState::Options{
            .headless = false,
            .horloge = std::move(h),
            .parole = std::move(p),
            .dossierEtat = [chemin = repertoire] { return chemin; },
            .inactivite = std::make_unique<InactiviteReglable>(&idle),
            .maintien = std::make_unique<MaintienNote>(&maintien),
        });
        return *etat;
    }
    // Nobody at the keyboard and no request for `secondes`, the presence loop running.
    void absent(int secondes)
    {
        for (int t = 0; t < secondes; t += 30) {
            if (idle)
                *idle += 30;
            horloge->avancer(std::chrono::seconds(30));
        }
    }
    QString derniere() const { return etat->history().first().glyph + " " + etat->history().first().text; }
};

TEST_F(VeilleWatchTest, TwentyIdleMinutesEnterTheNightAndARequestEndsItWithAReport)
{
    AppState &app = lancer();
    absent(19 * 60);
    EXPECT_FALSE(app.veilleuse());
    absent(60);
    ASSERT_TRUE(app.veilleuse());
    EXPECT_EQ(derniere(), QStringLiteral("☾ La volerie passe en veilleuse — elle prépare, rien ne part."));
    EXPECT_EQ(maintien, QStringList{"prendre"});
    ASSERT_TRUE(app.veille().nightLog);

    // Held while asleep: a deferred approval is listed once.
    const ActionEnAttente action{.id = "a1", .titre = "Pousser la branche"};
    differerApprobation(app, action, nullptr);
    differerApprobation(app, ActionEnAttente{.id = "a2", .titre = "Pousser la branche"}, nullptr);
    EXPECT_EQ(app.veille().nightLog->greenLightsWaiting, QStringList{"Pousser la branche"});

    app.entree().submit(QStringLiteral("où en est Merlin ?"), false);
    EXPECT_FALSE(app.veilleuse());
    EXPECT_EQ(maintien, (QStringList{"prendre", "relacher"}));
    EXPECT_EQ(app.veille().nightLog, std::nullopt);
    ASSERT_TRUE(app.veille().nightReport());
    EXPECT_EQ(app.veille().nightReport()->greenLights, 1);
    QStringList lignes;
    for (const HistoryEntry &e : app.history())
        lignes.append(e.text);
    EXPECT_TRUE(lignes.contains(QStringLiteral("Retour au poste (l'humain a repris la main).")));
    EXPECT_TRUE(lignes.contains(QStringLiteral("Retour de veille : 1 à approuver.")));
}

TEST_F(VeilleWatchTest, AForcedNightSurvivesRequestsAndPresenceUntilTheSwitch)
{
    AppState &app = lancer();
    app.veilleWatch().commandeVeille();
    ASSERT_TRUE(app.veilleuse());
    EXPECT_EQ(parole->dites, QStringList{"Bonne nuit — je veille."});
    app.entree().submit(QStringLiteral("ouvre claude"), false);
    app.veilleWatch().evaluatePresence(0, 0);
    EXPECT_TRUE(app.veilleuse());
    app.veilleWatch().toggleVeilleuse();
    EXPECT_FALSE(app.veilleuse());
    EXPECT_EQ(app.veille().veilleuseOverride, VeilleuseOverride::aucun);
    EXPECT_EQ(derniere().left(1), QStringLiteral("☀"));
}

TEST_F(VeilleWatchTest, KeepAwakeEndsTheNightKeepsTheHoldAndReleasesItWhenOff)
{
    AppState &app = lancer();
    app.veilleWatch().enterVeilleuse();
    ASSERT_TRUE(app.veilleuse());
    app.veilleWatch().activerMaintienEveille();
    EXPECT_FALSE(app.veilleuse());
    EXPECT_EQ(maintien, QStringList{"prendre"});
    EXPECT_EQ(app.veille().veilleuseOverride, VeilleuseOverride::jamais);
    // Absence changes nothing while kept awake, and entering is refused.
    app.veilleWatch().evaluatePresence(1e6, 1e6);
    app.veilleWatch().enterVeilleuse();
    EXPECT_FALSE(app.veilleuse());
    app.veilleWatch().desactiverMaintienEveille();
    EXPECT_EQ(maintien, (QStringList{"prendre", "relacher"}));
    EXPECT_EQ(app.veille().veilleuseOverride, VeilleuseOverride::aucun);
    // Forcing the night from keep-awake turns it off first.
    app.veilleWatch().activerMaintienEveille();
    app.veilleWatch().commandeVeille();
    EXPECT_TRUE(app.veilleuse());
    EXPECT_FALSE(app.veilleWatch().maintienEveille());
}

TEST_F(VeilleWatchTest, WithoutAMeasureOfTheMachineTheCockpitsOwnRequestsDecide)
{
    idle = std::nullopt;
    AppState &app = lancer();
    absent(20 * 60);
    EXPECT_TRUE(app.veilleuse());
}

TEST_F(VeilleWatchTest, WithoutLogindTheNightStillComesAndAsksAgainNextTime)
{
    AppState &app = lancer();
    auto systeme = QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"), QStringLiteral("sans-bus"));
    auto m = PresenceMachine::maintien(systeme, QStringLiteral("essai"));
    EXPECT_FALSE(m->prendre());
    EXPECT_FALSE(m->tenu());
    m->relacher();
    app.veilleWatch().enterVeilleuse();
    EXPECT_TRUE(app.veilleuse());
    QDBusConnection::disconnectFromBus(QStringLiteral("sans-bus"));
}

} // namespace
