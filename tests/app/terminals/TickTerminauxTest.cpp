#include "PosteReel.h"
#include "SurfaceScriptee.h"

#include "headless/HooksStatut.h"
#include "kit/voice/AnnonceVoix.h"
#include "platform/UserDefaults.h"
#include "settings/ReglageResumes.h"
#include "support/CleEnv.h"
#include "support/ServeurOpenAIFactice.h"
#include "support/TerminauxDeTest.h"
#include "support/TestSupport.h"
#include "terminals/ActiviteTerminal.h"
#include "voice/ObservateurAnnonces.h"
#include "windows/FenetresStore.h"

using namespace std::chrono_literals;

namespace {

using wxtest::SurfaceScriptee;

const QString invite = QStringLiteral("Claude Code\n> \n");
const QString question = QStringLiteral("Claude Code\nDo you want to proceed? (y/n)\n");
const QString travail = QStringLiteral("Claude Code\n* Working... (esc to interrupt)\n");
const QString repos = QStringLiteral("Claude Code\n✻ Baked for 3s\n> \n");

// A screen the real tool showed (tests/fixtures/terminals/ecrans).
// What a terminal shows the moment its grid shrinks: the old screen's top rows, until the
// program has repainted at the new size.
QString rangeesDuHaut(const QString &ecran, int rangees)
{
    return ecran.split(u'\n').mid(0, rangees).join(u'\n');
}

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
        poste().crochets.passeAnnonces = [](const QDateTime &) {};
        observateur.reset();
        etat->terminaux().setServices(vrais);
        UserDefaults::ouvrir()->remove(ReglageResumes::cleActifs);
        EtatDeTest::TearDown();
    }
    PosteTerminaux &poste() { return etat->posteTerminaux(); }
    // Term.1 becomes a gemini just opened, on a card of 93 × 37.
    void gemini()
    {
        etat->terminaux().modifier(QStringLiteral("term.1"), [](SessionTerminal &s) {
            s.cli = AgentCLI::gemini();
            s.nom = QStringLiteral("Gerfaut");
            s.tmux = QStringLiteral("harlune-gemini");
        });
        surface->grilleScriptee = {93, 37};
    }
    // The cockpit's announcement observer on this state, its lines kept.
    void observer()
    {
        observateur = std::make_unique<ObservateurAnnonces>(ObservateurAnnonces::Branchements{
            .actif = [] { return true; },
            .veilleuse = [] { return false; },
            .occupe = [] { return false; },
            .agents = [this](const QDateTime &t) { return ObservateurAnnonces::agentsDe(*etat, t); },
            .afficher = [this](const QString &l) { lignes << l; },
            .effacer = [this](const QString &l) { effacees << l; },
            .surAnnonce = {},
            .appelerAuTelephone = {},
        });
        poste().crochets.passeAnnonces = [this](const QDateTime &t) { observateur->passe(t); };
    }
    FenetreEtat etatFenetre()
    {
        return etat->terminaux().etatTerminal(QStringLiteral("term.1"), horloge->maintenant());
    }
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
    std::unique_ptr<ObservateurAnnonces> observateur;
    QStringList lignes;   // the observer's announcements
    QStringList effacees; // and those it took off the screen
};

TEST_F(TickTerminaux, AQuestionRingsOnceUntilItLeavesTheScreen)
{
    tick();
    surface->ecran = question;
    tick();
    ASSERT_EQ(appels.size(), 1);
    EXPECT_EQ(appels[0],
              (EvenementAppeau{.titre = QStringLiteral("Merlin a besoin de vous"),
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
        EXPECT_EQ(annonces, secondes < 20
                                ? QStringList{}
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

// Gemini asks whether to trust its folder; a re-layout makes its card smaller, and gemini,
// short of rows, hides the question's first lines. It still waits, and is not rung twice.
TEST_F(TickTerminaux, AQuestionKeepsItsPillWhenTheCardShrinksAndGrowsAgain)
{
    gemini();
    const QString confiance = wxtest::ecranReel(QStringLiteral("gemini-reel-confiance"));
    surface->ecran = confiance;
    tick();
    ASSERT_EQ(appels.size(), 1);
    ASSERT_EQ(etatFenetre(), FenetreEtat::besoinDeVous);

    surface->grilleScriptee = {60, 15};
    surface->ecran = rangeesDuHaut(confiance, 15);
    tick();
    EXPECT_EQ(etatFenetre(), FenetreEtat::besoinDeVous) << "the screen before gemini repainted";
    surface->ecran = wxtest::ecranReel(QStringLiteral("gemini-reel-confiance-etroit"));
    for (int i = 0; i < 3; ++i) {
        tick();
        EXPECT_EQ(etatFenetre(), FenetreEtat::besoinDeVous) << "repainted, pass " << i;
    }
    surface->grilleScriptee = {93, 37};
    surface->ecran = wxtest::ecranReel(QStringLiteral("gemini-reel-confiance-etroit"));
    tick();
    surface->ecran = confiance;
    tick();
    EXPECT_EQ(etatFenetre(), FenetreEtat::besoinDeVous);
    EXPECT_EQ(appels.size(), 1) << "the same question, never rung again";
    EXPECT_EQ(espion->sons.size(), 1u);
}

// A resize in the middle of a pass: the screen is cut before the agent repaints, and the cut
// is no change of state; read on the next pass, the screen says the same as before.
TEST_F(TickTerminaux, AScreenCutByAResizeIsReadOnceTheAgentHasRepainted)
{
    struct Cas {
        const char *outil;
        const char *ecran;
        FenetreEtat etat;
    };
    const Cas cas[] = {
        {"claude", "claude-reel-permission-commande", FenetreEtat::besoinDeVous},
        {"claude", "claude-reel-travail", FenetreEtat::travaille},
        {"codex", "codex-reel-permission-edition", FenetreEtat::besoinDeVous},
        {"gemini", "gemini-reel-permission-commande", FenetreEtat::besoinDeVous},
        {"gemini", "gemini-reel-travail", FenetreEtat::travaille},
    };
    int n = 0;
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.ecran);
        SessionTerminal s = wxtest::session(QStringLiteral("term.r%1").arg(++n), QStringLiteral("Milan"));
        s.cli = *AgentCLI::parId(QString::fromUtf8(c.outil));
        s.vie = EtatsTerminal::Vivant{};
        etat->terminaux().setSessions({s});
        auto scriptee = std::make_shared<SurfaceScriptee>();
        scriptee->grilleScriptee = {93, 37};
        const QString plein = wxtest::ecranReel(QString::fromUtf8(c.ecran));
        scriptee->ecran = plein;
        etat->terminaux().monterSurface(s.sessionId, scriptee);
        const auto lire = [&] { return etat->terminaux().etatTerminal(s.sessionId, horloge->maintenant()); };
        // The answer streams: the screen moves at every pass.
        for (int i = 0; i < 2; ++i) {
            scriptee->ecran = plein + QString(i, u' ');
            tick();
        }
        ASSERT_EQ(lire(), c.etat);
        const int sonnes = appels.size();
        scriptee->grilleScriptee = {93, 17};
        scriptee->ecran = rangeesDuHaut(plein, 17);
        tick(500);
        EXPECT_EQ(lire(), c.etat) << "cut";
        scriptee->ecran = plein;
        tick(500);
        EXPECT_EQ(lire(), c.etat) << "repainted";
        EXPECT_EQ(appels.size(), sonnes) << "no second call for the same question";
    }
}

// Gemini takes its time to start, then stops at its trust question: it has not finished
// anything, however long it took, nor once it has waited there for a while.
TEST_F(TickTerminaux, AnAgentStoppedAtItsTrustQuestionHasNotFinished)
{
    gemini();
    observer();
    const QString confiance = wxtest::ecranReel(QStringLiteral("gemini-reel-confiance"));
    const QStringList rangees = ActiviteTerminal::lignesNettes(confiance);
    // Its logo, then its tips, line by line, for 24 s.
    for (int i = 1; i <= 12; ++i) {
        surface->ecran = rangees.mid(0, i).join(u'\n');
        tick();
    }
    surface->ecran = confiance;
    for (int i = 0; i < 30; ++i)
        tick();
    surface->grilleScriptee = {60, 15};
    surface->ecran = rangeesDuHaut(confiance, 15);
    tick();
    surface->ecran = wxtest::ecranReel(QStringLiteral("gemini-reel-confiance-etroit"));
    for (int i = 0; i < 30; ++i)
        tick();
    EXPECT_EQ(etatFenetre(), FenetreEtat::besoinDeVous);
    EXPECT_TRUE(annonces.isEmpty()) << annonces.join(u'|').toStdString();
    EXPECT_EQ(lignes, QStringList{QStringLiteral("Gerfaut a besoin de vous.")});
}

// A new user's gemini starts slowly, with a pause long enough to be taken as ready, then asks
// to trust the folder; answered, it restarts, asks how to sign in and for its key, and sits at
// its prompt. It showed no work of its own: it is never said to have finished.
TEST_F(TickTerminaux, AToolThatOnlyStartsAndIsAnsweredUpToItsPromptHasNotFinished)
{
    gemini();
    observer();
    surface->ecran = QString();
    for (int i = 0; i < 3; ++i)
        tick();
    ASSERT_TRUE(session().preteA.has_value()) << "a still screen is taken as ready";
    const QString confiance = wxtest::ecranReel(QStringLiteral("gemini-reel-confiance"));
    const QStringList rangees = ActiviteTerminal::lignesNettes(confiance);
    for (int i = 1; i <= 8; ++i) {
        surface->ecran = rangees.mid(0, i).join(u'\n');
        tick();
    }
    surface->ecran = confiance;
    for (int i = 0; i < 5; ++i)
        tick();
    for (const char *nom : {"gemini-reel-connexion", "gemini-reel-cle-api", "gemini-reel-repos"}) {
        // Each answer redraws the screen, its top lines first.
        const QString suivant = wxtest::ecranReel(QString::fromLatin1(nom));
        surface->ecran = rangeesDuHaut(suivant, 8);
        tick();
        surface->ecran = suivant;
        for (int i = 0; i < 5; ++i)
            tick();
    }
    for (int i = 0; i < 15; ++i)
        tick();
    EXPECT_EQ(etatFenetre(), FenetreEtat::idle);
    EXPECT_TRUE(annonces.isEmpty()) << annonces.join(u'|').toStdString();
    EXPECT_EQ(lignes, QStringList{QStringLiteral("Gerfaut a besoin de vous.")});
}

// Claude works on, then asks to run a command: the question is announced, not an end.
TEST_F(TickTerminaux, AnAgentThatAsksAfterALongSpanOfWorkHasNotFinished)
{
    observer();
    const QString travail = wxtest::ecranReel(QStringLiteral("claude-reel-travail"));
    for (int i = 0; i < 15; ++i) {
        surface->ecran = travail + QString(i, u' ');
        tick();
    }
    ASSERT_TRUE(session().travailleDepuis.has_value());
    surface->ecran = wxtest::ecranReel(QStringLiteral("claude-reel-permission-commande"));
    for (int i = 0; i < 15; ++i)
        tick();
    EXPECT_EQ(etatFenetre(), FenetreEtat::besoinDeVous);
    EXPECT_TRUE(annonces.isEmpty()) << annonces.join(u'|').toStdString();
    EXPECT_EQ(lignes, QStringList{QStringLiteral("Merlin a besoin de vous.")});

    // Allowed, it works again, then ends its turn: that end is announced.
    for (int i = 0; i < 12; ++i) {
        surface->ecran = travail + QString(i, u'.');
        tick();
    }
    surface->ecran = wxtest::ecranReel(QStringLiteral("claude-reel-fin-de-tour"));
    for (int i = 0; i < 12; ++i)
        tick();
    EXPECT_EQ(annonces.size(), 1);
    EXPECT_TRUE(lignes.value(1).startsWith(QStringLiteral("Merlin a fini")))
        << lignes.join(u'|').toStdString();
}

// Refused with Escape, claude's question ends with no hook: the needs-you its hook wrote gives
// way to the screen for the announcements as it does on the card, and the line that said it
// leaves the screen.
TEST_F(TickTerminaux, ANeedsYouRefusedWithEscapeLeavesTheAnnouncements)
{
    observer();
    const QString travail = wxtest::ecranReel(QStringLiteral("claude-reel-travail"));
    for (int i = 0; i < 15; ++i) {
        surface->ecran = travail + QString(i, u' ');
        tick();
    }
    surface->ecran = wxtest::ecranReel(QStringLiteral("claude-reel-permission-commande"));
    ASSERT_TRUE(HooksStatut::poserStatut(StatutExact::besoinDeVous, etat->dossierEtat(),
                                         QStringLiteral("term.1"), horloge->maintenant()));
    for (int i = 0; i < 3; ++i)
        tick();
    ASSERT_EQ(lignes, QStringList{QStringLiteral("Merlin a besoin de vous.")});

    horloge->avancer(std::chrono::seconds(1));
    surface->ecran = invite;
    tick();
    EXPECT_NE(etatFenetre(), FenetreEtat::besoinDeVous);
    tick();
    EXPECT_EQ(effacees, QStringList{QStringLiteral("Merlin a besoin de vous.")});
    EXPECT_EQ(lignes.size(), 1) << lignes.join(u'|').toStdString();
}

// At its prompt, the agent waits while the user types an order into it, slowly, then leaves
// it unsent: it neither works nor finishes anything.
TEST_F(TickTerminaux, TypingAtThePromptIsNoWork)
{
    struct Cas {
        const char *outil;
        const char *repos, *saisie, *tape; // at rest, a prompt typed, and that prompt's line
    };
    const Cas cas[] = {
        {"claude", "claude-reel-repos", "claude-reel-saisie", "❯ LENT raconte une histoire"},
        {"codex", "codex-reel-repos", "codex-reel-saisie", "› LENT raconte une histoire"},
        {"gemini", "gemini-reel-repos", "gemini-reel-saisie", " > BASH crée un fichier"},
    };
    observer();
    int n = 0;
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.outil);
        lignes.clear();
        annonces.clear();
        SessionTerminal s = wxtest::session(QStringLiteral("term.s%1").arg(++n), QStringLiteral("Milan"));
        s.cli = *AgentCLI::parId(QString::fromUtf8(c.outil));
        s.vie = EtatsTerminal::Vivant{};
        etat->terminaux().setSessions({s});
        auto scriptee = std::make_shared<SurfaceScriptee>();
        scriptee->ecran = wxtest::ecranReel(QString::fromUtf8(c.repos));
        etat->terminaux().monterSurface(s.sessionId, scriptee);
        const auto lire = [&] { return etat->terminaux().etatTerminal(s.sessionId, horloge->maintenant()); };
        for (int i = 0; i < 3; ++i)
            tick();
        ASSERT_EQ(lire(), FenetreEtat::idle);

        const QString saisie = wxtest::ecranReel(QString::fromUtf8(c.saisie));
        const QString tape = QString::fromUtf8(c.tape);
        const qsizetype debut = tape.indexOf(u' ', 2) - 4; // the words, one more at each pass
        for (qsizetype fin = debut + 5; fin <= tape.size(); fin += 5) {
            scriptee->ecran = QString(saisie).replace(tape, tape.left(fin));
            tick();
            EXPECT_EQ(lire(), FenetreEtat::idle) << tape.left(fin).toStdString();
        }
        for (int i = 0; i < 15; ++i)
            tick();
        EXPECT_EQ(lire(), FenetreEtat::idle);
        EXPECT_TRUE(lignes.isEmpty()) << lignes.join(u'|').toStdString();
        EXPECT_TRUE(annonces.isEmpty()) << annonces.join(u'|').toStdString();
    }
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

// A text or keys sent as the agent starts find it ready before a pass does, and stamp it so:
// its summary moves on all the same (a reattached agent answered by keys said it was starting
// for as long as it lived).
TEST_F(TickTerminaux, ASummaryStillSayingItStartsMovesOnWhoeverSawTheAgentReady)
{
    etat->terminaux().modifier(QStringLiteral("term.1"), [&](SessionTerminal &s) {
        s.titre = QStringLiteral("atelier");
        s.resume = QStringLiteral("Claude Code démarre dans atelier.");
    });
    surface->ecran = QStringLiteral("Faux agent pret\n> \n");
    tick();
    // The delivery pump's stamp, between two passes.
    etat->terminaux().modifier(QStringLiteral("term.1"),
                               [&](SessionTerminal &s) { s.preteA = horloge->maintenant(); });
    tick();
    EXPECT_EQ(session().resume, QStringLiteral("Faux agent pret"));
    EXPECT_EQ(session().titre, QStringLiteral("Atelier"));

    // Once only: after that, a refresh waits for its changes again.
    surface->ecran += QStringLiteral("Reçu : bonjour\n> \n");
    tick();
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
    ASSERT_TRUE(wxtest::attendre([&] {
        return groq.requetes().size() == 2 &&
               !poste().suivisTerminaux().value(QStringLiteral("term.1")).enVol;
    }));
    EXPECT_EQ(session().sourceResume, SourceResume::deterministe);
    EXPECT_EQ(session().titre, QStringLiteral("Atelier"));
    EXPECT_EQ(session().resume, QStringLiteral("étape 16 des migrations"));

    // A long answer is cut at 220 characters, never in the middle of an emoji.
    const QString fusee = QStringLiteral("\U0001F680");
    groq.toujours(
        wxtest::ServeurOpenAIFactice::json(QStringLiteral("{\"titre\": \"Fusées\", \"resume\": \"") +
                                           fusee.repeated(230) + QStringLiteral("\"}")));
    horloge->avancer(31s);
    changer(8, 17);
    ASSERT_TRUE(wxtest::attendre([&] {
        return groq.requetes().size() == 3 &&
               !poste().suivisTerminaux().value(QStringLiteral("term.1")).enVol;
    }));
    EXPECT_EQ(session().sourceResume, SourceResume::cascade);
    EXPECT_EQ(session().resume, fusee.repeated(220));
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
    EXPECT_EQ(poste().resumerTerminalALaVoix(std::nullopt, false),
              QStringLiteral("Merlin, Migrations. Écrit la table."));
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
        {true, true, "normale", {M::local, 5, 3}},  {false, true, "", {M::cascade, 30, 8}},
        {false, false, "x", {M::aucun, 5, 3}},      {true, false, "vive", {M::local, 2.5, 1}},
        {false, true, "eco", {M::cascade, 90, 16}}, {false, true, "vive", {M::cascade, 15, 4}},
        {false, false, "vive", {M::aucun, 2.5, 1}}, {true, false, "eco", {M::local, 15, 6}},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(PosteTerminaux::cadence(c.local, c.cerveau, QString::fromLatin1(c.reglage)), c.attendu)
            << c.local << c.cerveau << c.reglage;
}

} // namespace
