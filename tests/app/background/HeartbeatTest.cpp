#include "background/Heartbeat.h"

#include "../state/EtatDeTest.h"
#include "MissionsDeTest.h"

#include "background/HeartbeatRunner.h"
#include "background/VeilleStore.h"
#include "kit/voice/AnnonceVoix.h"
#include "mainwindow/VueRacine.h"
#include "missions/FileApprobations.h"
#include "missions/MissionStore.h"
#include "platform/NotificationsBureau.h"
#include "platform/UserDefaults.h"
#include "terminals/PosteTerminaux.h"
#include "voice/VoiceEngine.h"

#include "../voice/FauxMotAppel.h"
#include "../voice/RealtimeScripte.h"
#include "support/EnFrancais.h"
#include "support/ImpressionQt.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

TacheCrew tache(const QString &id, EtatTache etat, std::optional<QString> raison = std::nullopt)
{
    return wxtest::tacheDe(id, etat, std::move(raison));
}

Mission mission(const QString &id, QList<TacheCrew> taches, EtatMission statut = EtatMission::EnCours)
{
    return wxtest::missionDe(id, std::move(taches), statut);
}

QStringList ids(const QList<SignalHeartbeat> &signaux)
{
    QStringList r;
    for (const SignalHeartbeat &s : signaux)
        r.append(s.id());
    return r;
}

struct CasSignaux {
    const char *nom;
    MondeHeartbeat monde;
    QStringList attendus;
};

TEST(Heartbeat, EachWorldRaisesTheSignalsItHoldsInOrder)
{
    const CasSignaux cas[] = {
        {"nothing", {}, {}},
        {"a task waiting for the user",
         {.missions = {mission("m1", {tache("t1", EtatTache::BesoinHumain), tache("t2", EtatTache::Active)})}},
         {"besoinDeVous:t1"}},
        {"a cancelled mission raises nothing, not even its waiting task",
         {.missions = {mission("m1", {tache("t1", EtatTache::BesoinHumain)}, EtatMission::Annulee)}},
         {}},
        {"a finished mission",
         {.missions = {mission("m1", {tache("t1", EtatTache::Terminee), tache("t2", EtatTache::Annulee)})}},
         {"missionTerminee:m1"}},
        {"a mission whose tasks were all cancelled has not finished",
         {.missions = {mission("m1", {tache("t1", EtatTache::Annulee)})}},
         {}},
        {"a stopped mission never finishes but its failures count",
         {.missions = {mission("m1", {tache("t1", EtatTache::Terminee), tache("t2", EtatTache::EnRevue, "casse")},
                               EtatMission::ArretTemps)}},
         {"echec:t2"}},
        {"a failure needs a reason that is not blank",
         {.missions = {mission("m1", {tache("t1", EtatTache::EnRevue, " \n\t "), tache("t2", EtatTache::EnRevue),
                                      tache("t3", EtatTache::EnRevue, "tests rouges")})}},
         {"echec:t3"}},
        {"waiting tasks, then the finish, then failures, then approvals",
         {.missions = {mission("m1", {tache("t1", EtatTache::EnRevue, "x"), tache("t2", EtatTache::BesoinHumain)}),
                       mission("m2", {tache("t3", EtatTache::Terminee)})},
          .idsApprobations = {"a1", "a2"}},
         {"besoinDeVous:t2", "echec:t1", "missionTerminee:m2", "besoinDeVous:approbation.a1",
          "besoinDeVous:approbation.a2"}},
        {"quota exhausted", {.quotaEpuise = true}, {"quotaEpuiseSansReleve:quota"}},
        {"a report with news", {.veilleAvecNeuf = true, .idRapportNuit = "R1"}, {"retourDeVeille:R1"}},
        {"a report without news", {.veilleAvecNeuf = false, .idRapportNuit = "R1"}, {}},
    };
    for (const CasSignaux &c : cas) {
        PoulsEtat etat;
        EXPECT_EQ(ids(Heartbeat::passe(c.monde, etat)), c.attendus) << c.nom;
    }
}

TEST(Heartbeat, TheLinesNameTheMissionAndTheReasonOrTitle)
{
    Langue::setOverride(AppLanguage::Fr);
    PoulsEtat etat;
    const MondeHeartbeat monde{.missions = {mission("m1", {tache("t1", EtatTache::BesoinHumain, ""),
                                                          tache("t2", EtatTache::BesoinHumain),
                                                          tache("t3", EtatTache::EnRevue, "  casse  ")})}};
    const QList<SignalHeartbeat> s = Heartbeat::passe(monde, etat);
    ASSERT_EQ(s.size(), 3);
    EXPECT_EQ(s[0].ligne, QStringLiteral("Mission m1 attend de vous : "));
    EXPECT_EQ(s[1].ligne, QStringLiteral("Mission m1 attend de vous : Tâche t2"));
    EXPECT_EQ(s[2].ligne, QStringLiteral("Échec sur « Tâche t3 » :   casse  "));
    Langue::setOverride(std::nullopt);
}

TEST(Heartbeat, ASignalIsRaisedOncePerIdentityAcrossPasses)
{
    PoulsEtat etat;
    MondeHeartbeat monde{.missions = {mission("m1", {tache("t1", EtatTache::BesoinHumain)})}, .idsApprobations = {"a1"}};
    EXPECT_EQ(Heartbeat::passe(monde, etat).size(), 2);
    EXPECT_TRUE(Heartbeat::passe(monde, etat).isEmpty());
    // The task waits again later, after having moved on: still not raised again.
    monde.missions[0].taches[0].etat = EtatTache::Active;
    EXPECT_TRUE(Heartbeat::passe(monde, etat).isEmpty());
    monde.missions[0].taches[0].etat = EtatTache::BesoinHumain;
    EXPECT_TRUE(Heartbeat::passe(monde, etat).isEmpty());
    // A new report is a new identity.
    monde.veilleAvecNeuf = true;
    monde.idRapportNuit = "R1";
    EXPECT_EQ(ids(Heartbeat::passe(monde, etat)), QStringList{"retourDeVeille:R1"});
    monde.idRapportNuit = "R2";
    EXPECT_EQ(ids(Heartbeat::passe(monde, etat)), QStringList{"retourDeVeille:R2"});
}

TEST(Heartbeat, AnExhaustedQuotaIsRaisedAgainOnlyAfterItCameBack)
{
    const bool suite[] = {true, true, true, false, true, true};
    const bool leve[] = {true, false, false, false, true, false};
    PoulsEtat etat;
    for (int i = 0; i < 6; ++i) {
        const auto s = Heartbeat::passe({.quotaEpuise = suite[i]}, etat);
        EXPECT_EQ(!s.isEmpty(), leve[i]) << "pass " << i;
        EXPECT_EQ(etat.quotaEnCours, suite[i]) << "pass " << i;
    }
}

TEST(Heartbeat, OnlyTheUrgentCausesDeserveAnAnnouncement)
{
    for (const CauseHeartbeat c : CausesHeartbeat::tous) {
        EXPECT_EQ(causeHeartbeatFromRaw(toRaw(c)), c);
        const bool urgent = c != CauseHeartbeat::missionTerminee && c != CauseHeartbeat::retourDeVeille;
        EXPECT_EQ(SignalHeartbeat{.cause = c}.merite(), urgent) << toRaw(c).toStdString();
    }
    EXPECT_EQ(causeHeartbeatFromRaw(QStringLiteral("BesoinDeVous")), std::nullopt);
}

TEST(Heartbeat, ThePeriodIsShortOnlyForTheExactSwitch)
{
    const struct {
        const char *valeur;
        int periode;
    } cas[] = {{"1", 1}, {"true", 30}, {"0", 30}, {"", 30}};
    const QByteArray avant = qgetenv("WX_JOBS_FAST");
    for (const auto &c : cas) {
        qputenv("WX_JOBS_FAST", c.valeur);
        EXPECT_EQ(Heartbeat::periodeSecondes(), c.periode) << c.valeur;
    }
    qputenv("WX_JOBS_FAST", avant);
}

class NotificationsNotees final : public NotifPorter {
public:
    void deliver(const QString &titre, const QString &corps) override { postees.append(titre + " | " + corps); }
    void badge(int nombre) override { badges.append(nombre); }
    QStringList postees;
    QList<int> badges;
};

class HeartbeatLivraison : public wxtest::EtatDeTest {
protected:
    NotificationsNotees *notes = nullptr;
    HeartbeatRunner &runner(AppState &app)
    {
        auto n = std::make_unique<NotificationsNotees>();
        notes = n.get();
        app.installerHeartbeat(std::make_unique<HeartbeatRunner>(app, std::move(n)));
        return app.heartbeatRunner();
    }
};

TEST_F(HeartbeatLivraison, ASignalReachesTheHistoryOnceAndAFailureIsDated)
{
    AppState &app = construire({}, false);
    HeartbeatRunner &h = runner(app);
    app.missionStore().ajouter(mission("m1", {tache("t1", EtatTache::EnRevue, "tests rouges")}));
    EXPECT_EQ(h.passe().size(), 1);
    EXPECT_EQ(app.history().first().glyph, QStringLiteral("✕"));
    EXPECT_EQ(app.history().first().text, QStringLiteral("Échec sur « Tâche t1 » : tests rouges"));
    EXPECT_EQ(app.veille().dernierEchec, horloge->maintenant());
    const qsizetype lignes = app.history().size();
    EXPECT_TRUE(h.passe().isEmpty());
    EXPECT_EQ(app.history().size(), lignes);
}

TEST_F(HeartbeatLivraison, NothingIsNotifiedAtNightNorWhileTheWindowIsActive)
{
    AppState &app = construire({}, false);
    HeartbeatRunner &h = runner(app);
    app.approbations().empiler(ActionEnAttente{.id = QStringLiteral("a1")}, nullptr);
    app.setVeilleuse(true);
    h.passe();
    EXPECT_TRUE(notes->postees.isEmpty());
    app.setVeilleuse(false);
    app.approbations().empiler(ActionEnAttente{.id = QStringLiteral("a2")}, nullptr);
    h.passe();
    EXPECT_EQ(notes->postees.size(), app.appActive() ? 0 : 1);
}

// A finished mission is news, not an alarm: only the failure reaches the open conversation.
TEST_F(HeartbeatLivraison, OnlyTheUrgentSignalsAreAnnouncedIntoTheConversation)
{
    AppState &app = construire({}, false);
    HeartbeatRunner &h = runner(app);
    QStringList annonces;
    app.posteTerminaux().crochets.annoncerAuHarlune = [&](const QString &note) {
        annonces.append(note);
        return true;
    };
    app.missionStore().ajouter(mission("m1", {tache("t1", EtatTache::Terminee)}));
    app.missionStore().ajouter(mission("m2", {tache("t2", EtatTache::EnRevue, "tests rouges")}));
    EXPECT_EQ(h.passe().size(), 2);
    EXPECT_EQ(annonces, QStringList{AnnonceVoix::evenement(QStringLiteral("Harlune"),
                                                           QStringLiteral("Échec sur « Tâche t2 » : tests rouges"))});
}

TEST_F(HeartbeatLivraison, TheSnapshotCarriesTheReportThatHasNews)
{
    AppState &app = construire();
    HeartbeatRunner &h = runner(app);
    EXPECT_EQ(h.monde().idRapportNuit, QString());
    NightReport r{.id = QUuid::createUuid(), .greenLights = 1};
    app.veille().setNightReport(r);
    const MondeHeartbeat m = h.monde();
    EXPECT_TRUE(m.veilleAvecNeuf);
    EXPECT_EQ(m.idRapportNuit, r.id.toString(QUuid::WithoutBraces).toUpper());
}

// The system voice: keeps every line it is asked to say.
struct VoixSysteme final : SyntheseVoix {
    explicit VoixSysteme(std::shared_ptr<QStringList> d) : dites(std::move(d)) {}
    bool parle() const override { return false; }
    void dire(const QString &texte, const QString &, double, std::function<void()>) override
    {
        dites->append(texte);
    }
    void arreterNet() override {}
    std::shared_ptr<QStringList> dites;
};

// A cockpit with a real voice engine, hands-free and spoken replies on, whose realtime
// conversations go to a transport the test reads.
class HeartbeatALaVoix : public ::testing::Test {
protected:
    void SetUp() override { oublierReglages(); }
    void TearDown() override
    {
        demonter();
        oublierReglages();
    }
    static void oublierReglages()
    {
        for (const char *cle : {"handsFreeEnabled", "ttsEnabled", "annoncesTaches"})
            UserDefaults::ouvrir()->remove(QLatin1String(cle));
    }

    void monter()
    {
        VoiceEngine::Dependances d;
        auto horlogeVoix = std::make_unique<wxtest::HorlogeSimulee>();
        temps = horlogeVoix.get();
        d.horloge = std::move(horlogeVoix);
        d.sousTests = [] { return false; };
        d.synthese = std::make_unique<VoixSysteme>(dites);
        d.lecteurPour = [](int, SonsEvenements::Canal) { return std::unique_ptr<LecteurPCM>(); };
        d.micro = std::make_unique<wxtest::MicroScripte>(std::make_shared<wxtest::MicroScripte::Etat>());
        d.motAppel = [] {
            return std::make_unique<wxtest::BackendScripte>(std::make_shared<wxtest::BackendScripte::Etat>());
        };
        d.microMotAppel = [] {
            return std::make_unique<wxtest::MicroScripte>(std::make_shared<wxtest::MicroScripte::Etat>());
        };
        d.microPrisParAutrui = [] { return std::optional<bool>(false); };
        wxtest::brancherRealtimeScripte(d, dossier.filePath("voix-usage.jsonl"), transport);
        auto moteur = std::make_unique<VoiceEngine>(std::move(d));
        voix = moteur.get();
        app = std::make_unique<AppState>(AppState::Options{
            .headless = false,
            .horloge = std::make_unique<wxtest::HorlogeSimulee>(),
            .parole = std::move(moteur),
            .dossierEtat = [this] { return dossier.path(); },
        });
        // As the root view wires it.
        app->posteTerminaux().crochets.annoncerAuHarlune = [this](const QString &note) {
            return VueRacine::annoncerAuHarlune(*app, *voix, note);
        };
        voix->setTtsEnabled(true);
        voix->setHandsFreeEnabled(true);
        auto n = std::make_unique<NotificationsNotees>();
        app->installerHeartbeat(std::make_unique<HeartbeatRunner>(*app, std::move(n)));
    }
    void demonter()
    {
        if (voix && voix->enConversation())
            voix->terminerConversation("raccroché");
        app.reset();
        voix = nullptr;
        transport.reset();
        dites->clear();
    }

    // The realtime session answers that it is ready.
    void connecter()
    {
        transport->rappels->surTexte(R"({"type":"session.created","session":{}})");
        transport->rappels->surTexte(R"({"type":"session.updated","session":{}})");
        QCoreApplication::processEvents();
    }

    wxtest::EnFrancais enFrancais;
    QTemporaryDir dossier;
    std::shared_ptr<QStringList> dites = std::make_shared<QStringList>();
    std::shared_ptr<wxtest::TransportScripte> transport;
    wxtest::HorlogeSimulee *temps = nullptr;
    VoiceEngine *voix = nullptr;
    std::unique_ptr<AppState> app;
};

// An urgent signal is said once: into the conversation when it takes it, else by the system voice.
TEST_F(HeartbeatALaVoix, AnUrgentSignalIsSaidOnceByTheConversationOrElseByTheSystemVoice)
{
    enum class Conversation { aucune, ecoute, reconnexion };
    const QString ligne = QStringLiteral("Échec sur « Tâche t1 » : tests rouges");
    const struct {
        const char *nom;
        Conversation conversation;
        bool annoncesCoupees;
        bool dansLaConversation;
    } cas[] = {
        {"no conversation", Conversation::aucune, false, false},
        {"a long conversation listening", Conversation::ecoute, false, true},
        // The microphone is off until the session is back; the note waits for it.
        {"a long conversation waiting to reconnect", Conversation::reconnexion, false, true},
        {"a conversation told to keep task news to itself", Conversation::reconnexion, true, false},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.nom);
        demonter();
        oublierReglages();
        monter();
        if (c.annoncesCoupees)
            UserDefaults::ouvrir()->setValue("annoncesTaches", false);
        if (c.conversation != Conversation::aucune) {
            voix->demarrerConversation();
            ASSERT_TRUE(voix->enConversation());
            connecter();
        }
        if (c.conversation == Conversation::reconnexion) {
            transport->rappels->surChute(QStringLiteral("connexion perdue"));
            QCoreApplication::processEvents();
            ASSERT_TRUE(voix->enConversation());
            ASSERT_FALSE(voix->isRecording());
        }
        ASSERT_TRUE(voix->handsFreeEnabled());
        app->missionStore().ajouter(mission("m1", {tache("t1", EtatTache::EnRevue, "tests rouges")}));
        ASSERT_EQ(app->heartbeatRunner().passe().size(), 1);
        if (c.conversation == Conversation::reconnexion) {
            temps->avancer(std::chrono::seconds(1));
            connecter();
        }
        const QString note = AnnonceVoix::evenement(QStringLiteral("Harlune"), ligne);
        EXPECT_EQ(wxtest::notesEnvoyees(transport), c.dansLaConversation ? QStringList{note} : QStringList{});
        EXPECT_EQ(*dites, c.dansLaConversation ? QStringList{} : QStringList{ligne});
    }
}

} // namespace
