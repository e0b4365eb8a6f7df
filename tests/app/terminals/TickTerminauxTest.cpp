#include "PosteReel.h"
#include "SurfaceScriptee.h"

#include "kit/voice/AnnonceVoix.h"
#include "platform/UserDefaults.h"
#include "settings/ReglageResumes.h"
#include "support/CleEnv.h"
#include "support/ServeurOpenAIFactice.h"
#include "support/TerminauxDeTest.h"
#include "windows/FenetresStore.h"

using namespace std::chrono_literals;

namespace {

using wxtest::SurfaceScriptee;

const QString invite = QStringLiteral("Claude Code\n> \n");
const QString question = QStringLiteral("Claude Code\nDo you want to proceed? (y/n)\n");
const QString travail = QStringLiteral("Claude Code\n* Working... (esc to interrupt)\n");
const QString repos = QStringLiteral("Claude Code\n✻ Baked for 3s\n> \n");

// One claude terminal on a scripted screen, on a simulated clock.
class TickTerminaux : public wxtest::EtatDeTest {
protected:
    void SetUp() override
    {
        EtatDeTest::SetUp();
        AppState &app = construire();
        espion = std::make_unique<wxtest::ServicesEspion>(app.terminaux().services());
        vrais = app.terminaux().services();
        app.terminaux().setServices(espion.get());
        poste().crochets.appelerLAppeau = [this](const EvenementAppeau &e) { appels.push_back(e); };
        poste().crochets.annoncerAuHarlune = [this](const QString &t) {
            annonces.push_back(t);
            return true;
        };
        poste().crochets.passeAnnonces = [this](const QDateTime &) { ++passesAnnonces; };
        poste().crochets.evaluerAttentes = [this](const QDateTime &) { ++evaluations; };
        SessionTerminal s = wxtest::session(QStringLiteral("term.1"), QStringLiteral("Merlin"));
        s.vie = EtatsTerminal::Vivant{};
        s.cwd = QStringLiteral("/projets/atelier");
        s.tmux = QStringLiteral("harlune-claude");
        app.terminaux().setSessions({s});
        surface = std::make_shared<SurfaceScriptee>();
        surface->ecran = invite;
        app.terminaux().monterSurface(QStringLiteral("term.1"), surface);
        UserDefaults::ouvrir()->remove(ReglageResumes::cleActifs);
    }
    void TearDown() override
    {
        etat->terminaux().setServices(vrais);
        UserDefaults::ouvrir()->remove(ReglageResumes::cleActifs);
        EtatDeTest::TearDown();
    }
    PosteTerminaux &poste() { return etat->posteTerminaux(); }
    SessionTerminal session() { return *etat->terminaux().session(QStringLiteral("term.1")); }
    // The clock moves by `ms`, then one pass runs.
    void tick(int ms = 2000)
    {
        horloge->avancer(std::chrono::milliseconds(ms));
        poste().tickTerminaux(horloge->maintenant());
    }

    std::shared_ptr<SurfaceScriptee> surface;
    std::unique_ptr<wxtest::ServicesEspion> espion;
    ServicesTerminaux *vrais = nullptr;
    QList<EvenementAppeau> appels;
    QStringList annonces;
    int passesAnnonces = 0;
    int evaluations = 0;
};

TEST_F(TickTerminaux, AQuestionRingsOnceUntilItLeavesTheScreen)
{
    tick();
    surface->ecran = question;
    tick();
    ASSERT_EQ(appels.size(), 1);
    EXPECT_EQ(appels[0], (EvenementAppeau{.titre = QStringLiteral("Merlin a besoin de vous"),
                                          .corps = QStringLiteral("Claude Code attend une réponse dans sa fenêtre."),
                                          .session = QStringLiteral("harlune-claude"),
                                          .hote = std::nullopt,
                                          .etat = EvenementAppeau::Etat::besoin,
                                          .merite = true,
                                          .urgence = true}));
    EXPECT_EQ(espion->sons, std::vector{ServicesTerminaux::Son::attention});
    EXPECT_EQ(etat->terminaux().etatTerminal(QStringLiteral("term.1"), horloge->maintenant()),
              FenetreEtat::besoinDeVous);

    // The same question, redrawn: nothing more.
    surface->ecran = question + QStringLiteral("\n");
    surface->ecran += QStringLiteral(" ");
    tick();
    tick();
    EXPECT_EQ(appels.size(), 1);
    // Gone, then asked again: a second call.
    surface->ecran = invite;
    tick();
    surface->ecran = question;
    tick();
    EXPECT_EQ(appels.size(), 2);
    EXPECT_EQ(espion->sons.size(), 2u);
}

TEST_F(TickTerminaux, TheEndOfALongSpanOfWorkIsAnnouncedAndAShortOneIsNot)
{
    poste().appliquerResumeTerminal(QStringLiteral("term.1"), QStringLiteral("Parseur des dates"),
                                    QStringLiteral("Corrige le parseur."), SourceResume::deterministe);
    UserDefaults::ouvrir()->setValue(ReglageResumes::cleActifs, false); // the title stays as set
    for (const int secondes : {19, 20}) {
        SCOPED_TRACE(secondes);
        annonces.clear();
        surface->ecran = travail + QString::number(secondes);
        tick();
        ASSERT_TRUE(session().travailleDepuis.has_value());
        horloge->avancer(std::chrono::seconds(secondes - 2));
        tick();
        surface->ecran = repos + QString::number(secondes);
        tick(0);
        EXPECT_FALSE(session().travailleDepuis.has_value());
        EXPECT_EQ(annonces, secondes < 20 ? QStringList{}
                                          : QStringList{AnnonceVoix::aFini(QStringLiteral("Merlin"),
                                                                           QStringLiteral("Parseur des dates"))});
    }
}

TEST_F(TickTerminaux, TheFirstChangeAfterAResizeIsARepaintNotActivity)
{
    tick();
    const int avant = session().changements;
    surface->grilleScriptee = {100, 30};
    surface->ecran = invite + QStringLiteral("redessiné");
    tick(1000);
    EXPECT_EQ(session().changements, avant) << "the repaint is not activity";
    EXPECT_FALSE(session().repeinteJusqua.has_value()) << "the window closes at its first change";
    surface->ecran = invite + QStringLiteral("du nouveau");
    tick(1000);
    EXPECT_EQ(session().changements, avant + 1);

    // A reattached session's first known grid opens the window too; a fresh one's does not.
    SessionTerminal r = session();
    r.sessionId = QStringLiteral("term.2");
    r.rebranchee = true;
    r.grille.reset();
    r.changements = 0;
    etat->terminaux().setSessions(etat->terminaux().sessions() + QList<SessionTerminal>{r});
    auto autre = std::make_shared<SurfaceScriptee>();
    autre->ecran = repos;
    etat->terminaux().monterSurface(QStringLiteral("term.2"), autre);
    tick();
    EXPECT_EQ(etat->terminaux().session(QStringLiteral("term.2"))->changements, 0);
}

// A reattached agent at rest shows the screen it was left with and never moves it: its quiet
// time runs from that first repaint, so it becomes ready and takes orders like any other.
TEST_F(TickTerminaux, AReattachedAgentAtRestIsReadyOnceTheScreenItWasLeftWithStaysStill)
{
    etat->terminaux().modifier(QStringLiteral("term.1"), [](SessionTerminal &s) {
        s.rebranchee = true;
        s.grille.reset();
    });
    surface->ecran = repos;
    tick();
    EXPECT_FALSE(session().derniereActivite.has_value()) << "the repaint is not activity";
    tick(2000);
    EXPECT_FALSE(session().preteA.has_value()) << "still for 2 s only";
    tick(1000);
    EXPECT_EQ(session().preteA, horloge->maintenant()) << "still for 3 s since its screen was found";
    EXPECT_EQ(poste().verdictPret(session(), horloge->maintenant()), VerdictPret::pret);
}

TEST_F(TickTerminaux, WithoutAModelTheSummaryComesFromTheScreenAfterEnoughChanges)
{
    // Under tests the included brain always counts as available: no brain at all is said here.
    poste().crochets.cerveauDisponible = [] { return false; };
    for (int i = 0; i < 2; ++i) {
        surface->ecran = invite + QStringLiteral("étape %1 du refactoring").arg(i);
        tick();
    }
    EXPECT_EQ(session().sourceResume, SourceResume::deterministe);
    EXPECT_TRUE(session().titre.isEmpty()) << "two changes are not enough";
    surface->ecran = invite + QStringLiteral("Les migrations sont écrites\n╰──────╯\n? for shortcuts");
    tick();
    EXPECT_EQ(session().titre, QStringLiteral("Atelier"));
    EXPECT_EQ(session().resume, QStringLiteral("Les migrations sont écrites"));
    EXPECT_EQ(poste().suivisTerminaux().value(QStringLiteral("term.1")).evenementsVus, 3);

    UserDefaults::ouvrir()->setValue(ReglageResumes::cleActifs, false);
    poste().suivisTerminaux().clear();
    for (int i = 0; i < 4; ++i) {
        surface->ecran = invite + QString::number(i);
        tick();
    }
    EXPECT_TRUE(poste().suivisTerminaux().isEmpty()) << "summaries switched off leave the follow-up alone";
}

// The summary given at opening says the agent is starting; it moves on once the agent is ready,
// even when its screen changed only once, and without asking the brain that is there.
TEST_F(TickTerminaux, OnceReadyTheSummaryNoLongerSaysTheAgentIsStarting)
{
    etat->terminaux().modifier(QStringLiteral("term.1"), [](SessionTerminal &s) {
        s.titre = QStringLiteral("atelier");
        s.resume = QStringLiteral("Claude Code démarre dans atelier.");
    });
    surface->ecran = QStringLiteral("Faux agent pret\n> \n");
    tick();
    ASSERT_FALSE(session().preteA.has_value());
    EXPECT_EQ(session().resume, QStringLiteral("Claude Code démarre dans atelier."));
    for (int i = 0; i < 10 && !session().preteA; ++i)
        tick();
    ASSERT_TRUE(session().preteA.has_value()) << "a quiet screen makes it ready";
    EXPECT_EQ(session().changements, 1);
    EXPECT_EQ(session().resume, QStringLiteral("Faux agent pret"));
    EXPECT_EQ(session().titre, QStringLiteral("Atelier"));
    EXPECT_FALSE(poste().suivisTerminaux().value(QStringLiteral("term.1")).enVol) << "no model was asked";

    // After that, a refresh waits for its changes again.
    surface->ecran += QStringLiteral("Reçu : bonjour\n> \n");
    tick();
    EXPECT_EQ(session().resume, QStringLiteral("Faux agent pret"));
}

// With a brain's key in ~/brelvo/.env the summary is asked of the router, every 8 changes
// and 30 s at most; an answer it cannot read leaves the screen's own summary.
TEST_F(TickTerminaux, WithABrainTheSummaryComesFromItsAnswer)
{
    wxtest::ServeurOpenAIFactice groq;
    groq.toujours(wxtest::ServeurOpenAIFactice::json(
        QStringLiteral("Voici : {\"titre\": \"Migrations\", \"resume\": \"Claude écrit les migrations.\"}")));
    wxtest::poserEnv({{QStringLiteral("GROQ_API_KEY"), QStringLiteral("gk-test-1")},
                      {QStringLiteral("GROQ_BASE_URL"), groq.base()},
                      {QStringLiteral("BRAIN_ROUTING"), QStringLiteral("groq")}});
    const struct Retrait {
        ~Retrait() { QFile::remove(QDir::homePath() + QStringLiteral("/brelvo/.env")); }
    } retrait;

    const auto changer = [&](int n, int debut) {
        for (int i = debut; i < debut + n; ++i) {
            surface->ecran = invite + QStringLiteral("étape %1 des migrations").arg(i);
            tick();
        }
    };
    changer(7, 0);
    EXPECT_TRUE(groq.requetes().isEmpty()) << "seven changes are not enough";
    changer(1, 7);
    ASSERT_TRUE(wxtest::attendre([&] { return session().sourceResume == SourceResume::cascade; }));
    EXPECT_EQ(session().titre, QStringLiteral("Migrations"));
    EXPECT_EQ(session().resume, QStringLiteral("Claude écrit les migrations."));
    ASSERT_EQ(groq.requetes().size(), 1);
    const QJsonArray messages = groq.requetes()[0].json().value(QStringLiteral("messages")).toArray();
    const QString prompt = messages.last().toObject().value(QStringLiteral("content")).toString();
    EXPECT_TRUE(prompt.contains(QStringLiteral("où tourne Claude Code.")));
    EXPECT_TRUE(prompt.contains(QStringLiteral("Écran :\n"))) << prompt.toStdString();
    EXPECT_TRUE(prompt.contains(QStringLiteral("étape 7 des migrations")));
    EXPECT_FALSE(poste().suivisTerminaux().value(QStringLiteral("term.1")).enVol);

    groq.toujours(wxtest::ServeurOpenAIFactice::json(QStringLiteral("Je ne sais pas.")));
    changer(8, 8);
    EXPECT_EQ(groq.requetes().size(), 1) << "not within 30 s of the last one";
    horloge->avancer(14s);
    changer(1, 16);
    ASSERT_TRUE(wxtest::attendre([&] { return groq.requetes().size() == 2 && !poste().suivisTerminaux().value(QStringLiteral("term.1")).enVol; }));
    EXPECT_EQ(session().sourceResume, SourceResume::deterministe);
    EXPECT_EQ(session().titre, QStringLiteral("Atelier"));
    EXPECT_EQ(session().resume, QStringLiteral("étape 16 des migrations"));
}

TEST_F(TickTerminaux, AnUnmountedSessionIsLeftAsItIsAndTheDoorAndVoiceStillRun)
{
    etat->terminaux().oublierSurface(QStringLiteral("term.1"));
    const SessionTerminal avant = session();
    tick();
    tick();
    EXPECT_EQ(session(), avant);
    EXPECT_EQ(passesAnnonces, 2);
    EXPECT_EQ(evaluations, 2);

    etat->terminaux().setSessions({});
    tick();
    EXPECT_EQ(passesAnnonces, 3);
    EXPECT_EQ(evaluations, 3);
}

TEST_F(TickTerminaux, AskedWhatATerminalDoesTheVoiceGetsItsTitleOrItsLastLines)
{
    surface->ecran = QStringLiteral("un\ndeux\ntrois\nquatre\ncinq\nsix");
    EXPECT_EQ(poste().resumerTerminalALaVoix(QStringLiteral("merl"), true),
              QStringLiteral("Merlin — dernières lignes : trois · quatre · cinq · six"));
    EXPECT_EQ(parole->dites.size(), 1);
    poste().appliquerResumeTerminal(QStringLiteral("term.1"), QStringLiteral("Migrations"),
                                    QStringLiteral("Écrit la table."), SourceResume::deterministe);
    // No name: the focused window is a document, the last one looked at is gone: the last terminal.
    etat->fenetres().setFocusId(QStringLiteral("doc.1"));
    etat->terminaux().setDernierRegarde(QStringLiteral("term.9"));
    EXPECT_EQ(poste().resumerTerminalALaVoix(std::nullopt, false), QStringLiteral("Merlin, Migrations. Écrit la table."));
    EXPECT_EQ(etat->history().value(0).text, QStringLiteral("Merlin — Merlin, Migrations. Écrit la table."));
    EXPECT_EQ(poste().resumerTerminalALaVoix(QStringLiteral("Vautour"), false),
              QStringLiteral("Je ne trouve aucune session nommée Vautour."));
    EXPECT_EQ(parole->dites.size(), 1) << "asked not to speak";
}

TEST(CadenceResumes, ByProducerAndSetting)
{
    using M = PosteTerminaux::ModeResume;
    struct Cas {
        bool local, cerveau;
        const char *reglage;
        PosteTerminaux::Cadence attendu;
    };
    const Cas cas[] = {
        {true, true, "normale", {M::local, 5, 3}},    {false, true, "", {M::cascade, 30, 8}},
        {false, false, "x", {M::aucun, 5, 3}},        {true, false, "vive", {M::local, 2.5, 1}},
        {false, true, "eco", {M::cascade, 90, 16}},   {false, true, "vive", {M::cascade, 15, 4}},
        {false, false, "vive", {M::aucun, 2.5, 1}},   {true, false, "eco", {M::local, 15, 6}},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(PosteTerminaux::cadence(c.local, c.cerveau, QString::fromLatin1(c.reglage)), c.attendu)
            << c.local << c.cerveau << c.reglage;
}

} // namespace
