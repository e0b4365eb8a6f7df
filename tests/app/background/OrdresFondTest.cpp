#include "intents/VoixADE.h"

#include "../state/EtatDeTest.h"
#include "TerminauxDuRelais.h"

#include "background/JobsRunner.h"
#include "background/JobsStore.h"
#include "background/MissionsBench.h"
#include "background/RelaisRunner.h"
#include "background/RelaisStore.h"
#include "door/PorteApplication.h"
#include "intents/Intents.h"
#include "missions/MissionRunner.h"
#include "support/ImpressionQt.h"
#include "support/TerminauxDeTest.h"
#include "terminals/TerminauxStore.h"

#include <gtest/gtest.h>

namespace {

// Typed orders about jobs and relays, carried out on a state with two scripted terminals.
class OrdresFond : public wxtest::EtatDeTest {
protected:
    void SetUp() override
    {
        EtatDeTest::SetUp();
        AppState &app = construire();
        porte = std::make_unique<PorteApplication>(app);
        app.installerMissionRunner(std::make_unique<MissionRunner>(app, std::make_unique<MissionsBench::BoucleExecuteur>()));
        app.missionRunner().surCloture = nullptr;
        arthur = wxtest::merlinEtArthur(app, horloge->maintenant()).value(QStringLiteral("term.2"));
    }
    void TearDown() override
    {
        porte.reset();
        EtatDeTest::TearDown();
    }
    // The first sentence the order is answered with.
    QString dire(const char *ordre)
    {
        parole->dites.clear();
        porte->voix().traiter(QString::fromUtf8(ordre), {});
        return parole->dites.value(0);
    }

    std::unique_ptr<PorteApplication> porte;
    std::shared_ptr<wxtest::SurfaceScriptee> arthur;
};

// The examples the cockpit gives: the schedule is never the job's title, and the order said
// after a colon is the one each run carries out, as it was said.
TEST_F(OrdresFond, AJobKeepsItsOrderApartFromItsSchedule)
{
    const struct {
        const char *ordre, *titre;
        qint64 secondes;
    } cas[] = {
        {"create a review job every 2 hours", "review", 7200},
        {"crée un job toutes les 2 minutes : lis l'écran de Merlin", "lis l'écran de Merlin", 120},
    };
    for (const auto &c : cas) {
        etat->jobs().setJobs({});
        dire(c.ordre);
        ASSERT_EQ(etat->jobs().jobs().size(), 1) << c.ordre;
        const JobRecurrent j = etat->jobs().jobs().first();
        EXPECT_EQ(j.titre, QString::fromUtf8(c.titre)) << c.ordre;
        EXPECT_EQ(j.demande, QString::fromUtf8(c.titre)) << c.ordre;
        EXPECT_EQ(j.planning, (JobPlanning{JobPlanning::Intervalle{double(c.secondes)}})) << c.ordre;
    }
}

TEST_F(OrdresFond, AJobIsCreatedSwitchedAndFiredByName)
{
    // The history keeps the schedule in brackets; the spoken sentence runs on with a comma.
    EXPECT_EQ(dire("crée un job de revue toutes les 2 heures"), QStringLiteral("Job « revue » créé, toutes les 2 h."));
    ASSERT_FALSE(etat->history().isEmpty());
    EXPECT_EQ(etat->history().first().text, QStringLiteral("Job « revue » créé (toutes les 2 h)."));
    EXPECT_EQ(etat->history().first().glyph, QStringLiteral("✓"));
    ASSERT_EQ(etat->jobs().jobs().size(), 1);
    const JobRecurrent j = etat->jobs().jobs().first();
    EXPECT_EQ(j.planning, (JobPlanning{JobPlanning::Intervalle{7200}}));
    EXPECT_EQ(j.origine, OrigineJob::humain);
    EXPECT_TRUE(j.actif);

    const struct {
        const char *ordre;
        const char *dit;
    } cas[] = {
        {"désactive le job revue", "Job « revue » coupé."},
        {"désactive le job revue", "Le job « revue » est déjà au repos."},
        {"active le job revue", "Job « revue » activé."},
        {"active le job backup", "Je ne trouve pas ce job."},
        {"lance le job revue", "Je lance le job « revue »."},
    };
    for (const auto &c : cas)
        EXPECT_EQ(dire(c.ordre), QString::fromUtf8(c.dit)) << c.ordre;
    EXPECT_EQ(etat->jobs().job(j.id)->tirs, 1);
    EXPECT_EQ(etat->history().value(1).text, QStringLiteral("Tir manuel du job « revue »."));
    EXPECT_EQ(OperationsJobs::jobNomme(*etat, QString())->id, j.id) << "the only job answers to no name";
}

TEST_F(OrdresFond, ARelayDictatedOnMerlinTypesIntoArthurOnceMerlinHasEnded)
{
    EXPECT_EQ(dire("quand Merlin a fini, dis à Arthur de relancer les tests"),
              QStringLiteral("Entendu : Merlin quand il finit → envoyer à arthur : relancer les tests."));
    EXPECT_EQ(dire("montre les relais"),
              QStringLiteral("1 relais armé(s) : Merlin quand il finit → envoyer à arthur : relancer les tests"));
    etat->terminaux().modifier(QStringLiteral("term.1"), [](SessionTerminal &s) { s.vie = EtatsTerminal::Termine{0}; });
    etat->relaisRunner().passe(horloge->maintenant());
    EXPECT_TRUE(arthur->ecran.contains(QStringLiteral("relancer les tests"))) << arthur->ecran.toStdString();
    EXPECT_EQ(dire("annule les relais"), QStringLiteral("Aucun relais armé."));
}

} // namespace
