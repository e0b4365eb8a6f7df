#include "app/state/EtatDeTest.h"

#include "canvas/Choregraphe.h"

#include "platform/UserDefaults.h"
#include "session/SessionCockpit.h"
#include "shell/AgentFeedStore.h"
#include "shell/PulseStore.h"
#include "state/HudStore.h"
#include "voice/FXVocalBus.h"

#include <QSignalSpy>

using namespace std::chrono_literals;

namespace {

class VerbesRapport : public wxtest::EtatDeTest {};

TEST_F(VerbesRapport, RepeatOfTheNewestLineWithinFiveSecondsIsDropped)
{
    struct Cas {
        const char *nom;
        const char *glyphe2;
        const char *texte2;
        std::chrono::milliseconds ecart;
        int lignes;
    };
    const Cas cas[] = {
        {"sameWithin4900ms", "•", "Cerveau prêt", 4900ms, 1},
        {"sameAt5000ms", "•", "Cerveau prêt", 5000ms, 2},
        {"otherGlyphAtOnce", "✓", "Cerveau prêt", 0ms, 2},
        {"otherTextAtOnce", "•", "Cerveau parti", 0ms, 2},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        AppState &app = construire();
        app.addHistory(QStringLiteral("•"), QStringLiteral("Cerveau prêt"));
        horloge->avancer(c.ecart);
        app.addHistory(QString::fromUtf8(c.glyphe2), QString::fromUtf8(c.texte2));
        EXPECT_EQ(app.history().size(), c.lignes);
    }
}

TEST_F(VerbesRapport, OnlyTheNewestLineIsComparedAndTheNewestComesFirst)
{
    AppState &app = construire();
    app.addHistory(QStringLiteral("•"), QStringLiteral("A"));
    app.addHistory(QStringLiteral("•"), QStringLiteral("B"));
    app.addHistory(QStringLiteral("•"), QStringLiteral("A"));
    ASSERT_EQ(app.history().size(), 3);
    EXPECT_EQ(app.history().first().text, QStringLiteral("A"));
    EXPECT_EQ(app.history()[1].text, QStringLiteral("B"));
    EXPECT_NE(app.history().first().id, app.history().last().id);
}

TEST_F(VerbesRapport, HistoryKeepsTheNewestFiveHundredLines)
{
    AppState &app = construire();
    for (int i = 1; i <= 501; ++i)
        app.addHistory(QStringLiteral("•"), QString::number(i));
    ASSERT_EQ(app.history().size(), 500);
    EXPECT_EQ(app.history().first().text, QStringLiteral("501"));
    EXPECT_EQ(app.history().last().text, QStringLiteral("2"));
}

TEST_F(VerbesRapport, EachNewLineIsSavedOneSecondLaterAndADroppedRepeatAsksNothing)
{
    AppState &app = construire();
    app.addHistory(QStringLiteral("✓"), QStringLiteral("Mission lancée"));
    horloge->avancer(1s);
    app.session().sauvegarde().attendreEcritures();
    QFile f(fichierSession());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const auto lu = SessionData::lire(f.readAll());
    ASSERT_TRUE(lu);
    ASSERT_EQ(lu->history.size(), 1);
    EXPECT_EQ(lu->history.first().text, QStringLiteral("Mission lancée"));

    app.addHistory(QStringLiteral("✓"), QStringLiteral("Mission lancée"));
    EXPECT_FALSE(app.session().sauvegarde().saveEnAttente());
}

TEST_F(VerbesRapport, ToastStaysItsOwnFullTimeAndAnOlderClearingDoesNothing)
{
    AppState &app = construire();
    QSignalSpy annonces(&app.hud(), &HudStore::annonce);
    app.showToast(QStringLiteral("premier"));
    horloge->avancer(1s);
    app.showToast(QStringLiteral("second"));
    horloge->avancer(3s);
    EXPECT_EQ(app.hud().toast(), QStringLiteral("second"));
    horloge->avancer(200ms);
    EXPECT_FALSE(app.hud().toast());
    EXPECT_EQ(annonces.count(), 2);
}

TEST_F(VerbesRapport, ToastNeverReplacesAnUndoToastButIsStillAnnounced)
{
    AppState &app = construire();
    QSignalSpy annonces(&app.hud(), &HudStore::annonce);
    app.hud().toastUndo = [] {};
    app.hud().setToast(QStringLiteral("Fenêtre fermée"));
    const qint64 seq = app.hud().toastSeq;
    app.showToast(QStringLiteral("Rangé"));
    EXPECT_EQ(app.hud().toast(), QStringLiteral("Fenêtre fermée"));
    EXPECT_EQ(app.hud().toastSeq, seq);
    ASSERT_EQ(annonces.count(), 1);
    EXPECT_EQ(annonces.first().first().toString(), QStringLiteral("Rangé"));
}

// A confirmation keeps its own few seconds, whatever toasts come meanwhile, and goes when the
// node it names is gone.
TEST_F(VerbesRapport, AConfirmationGoesAfterItsTimeOrWithItsSubject)
{
    AppState &app = construire();
    const auto enBarre = [&] { return app.fxVocal().confirmation().has_value(); };
    for (const bool annulable : {false, true}) {
        SCOPED_TRACE(annulable);
        app.confirmerDansLaBarre(QStringLiteral("Merlin ouvert"), QStringLiteral("term.1"),
                                 annulable ? std::function<void()>([] {}) : nullptr, 5);
        horloge->avancer(1s);
        app.showToast(QStringLiteral("Merlin — dernières lignes : Faux agent pret"));
        horloge->avancer(3900ms);
        EXPECT_TRUE(enBarre());
        horloge->avancer(100ms);
        EXPECT_FALSE(enBarre()) << "a toast in between does not keep it on screen";
        EXPECT_FALSE(app.performToastUndo());
        horloge->avancer(1s);
    }

    app.confirmerDansLaBarre(
        QStringLiteral("Merlin ouvert"), QStringLiteral("term.1"), [] {}, 5);
    app.oublierConfirmationDe(QStringLiteral("term.2"));
    EXPECT_TRUE(enBarre()) << "another node's end leaves it";
    app.oublierConfirmationDe(QStringLiteral("term.1"));
    EXPECT_FALSE(enBarre());
    EXPECT_FALSE(app.hud().toastUndoLabel());
    EXPECT_FALSE(app.performToastUndo()) << "its undo went with it";
    // A newer confirmation is not cleared by the older one's timer.
    app.confirmerDansLaBarre(QStringLiteral("Merlin ouvert"), QStringLiteral("term.1"), nullptr, 5);
    horloge->avancer(2s);
    app.confirmerDansLaBarre(QStringLiteral("Milan ouvert"), QStringLiteral("term.2"), nullptr, 5);
    horloge->avancer(4s);
    EXPECT_TRUE(enBarre());
    horloge->avancer(1s);
    EXPECT_FALSE(enBarre());
}

TEST_F(VerbesRapport, EmptyToastShowsEmptyTextWithoutAnnouncementAndClears)
{
    AppState &app = construire();
    QSignalSpy annonces(&app.hud(), &HudStore::annonce);
    app.showToast(QString());
    EXPECT_EQ(app.hud().toast(), QString());
    EXPECT_EQ(annonces.count(), 0);
    horloge->avancer(3200ms);
    EXPECT_FALSE(app.hud().toast());
}

TEST_F(VerbesRapport, NightModeSilencesSpeechAndToastsButNotHistoryOrLogs)
{
    AppState &app = construire();
    app.setVeilleuse(true);
    app.say(QStringLiteral("bonsoir"));
    app.showToast(QStringLiteral("bonsoir"));
    app.addHistory(QStringLiteral("☾"), QStringLiteral("Veilleuse"));
    app.log(AgentKind::Chef, QStringLiteral("•"), QStringLiteral("ligne"));
    EXPECT_TRUE(parole->dites.isEmpty());
    EXPECT_FALSE(app.hud().toast());
    EXPECT_FALSE(app.voiceStore().speaking());
    EXPECT_EQ(app.history().size(), 1);
    EXPECT_EQ(app.agentFeed().panel(AgentKind::Chef).logs.size(), 1);
}

// Where a sentence goes, after the voice engine's situation.
TEST_F(VerbesRapport, SpeechGoesToTheRealtimeCallOrTheEngineOrNowhere)
{
    struct Cas {
        const char *nom;
        bool realtime, appel, enregistre, reglageCoupe;
        bool versRealtime, dit, marque;
    };
    const Cas cas[] = {
        {"plain", false, false, false, false, false, true, true},
        {"recording", false, false, true, false, false, false, false},
        {"realtimeCallWaitingWhileRecording", true, true, true, false, true, false, true},
        {"realtimeWithoutCall", true, false, false, false, false, true, true},
        {"answersOffEvenWithCallWaiting", true, true, false, true, false, false, false},
    };
    // The setting lives in the process's defaults: left off, it would silence later tests.
    struct Remettre {
        ~Remettre() { UserDefaults::ouvrir()->remove(QStringLiteral("voix.direLesReponses")); }
    } remettre;
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        UserDefaults::ouvrir()->setValue(QStringLiteral("voix.direLesReponses"), !c.reglageCoupe);
        AppState &app = construire();
        parole->realtime = c.realtime;
        parole->appelEnAttente = c.appel;
        parole->enregistre = c.enregistre;
        app.say(QStringLiteral("C'est fait."));
        EXPECT_EQ(!parole->versRealtime.isEmpty(), c.versRealtime);
        EXPECT_EQ(!parole->dites.isEmpty(), c.dit);
        EXPECT_EQ(app.voiceStore().speaking(), c.marque);
    }
}

TEST_F(VerbesRapport, SpeakingMarkLastsAfterTheLengthOfTheText)
{
    // Characters as a reader counts them: an emoji outside the basic plane, or a letter and
    // its combining accent, is one character.
    struct Cas {
        QString texte;
        std::chrono::milliseconds duree;
    };
    const Cas cas[] = {
        {QString(26, u'a'), 2400ms},
        {QString(5, u'a'), 1400ms},
        {QStringLiteral("\U0001F389").repeated(26), 2400ms},
        {QStringLiteral("e\u0301").repeated(26), 2400ms},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.texte.toStdString());
        AppState &app = construire();
        app.markSpeaking(c.texte);
        horloge->avancer(c.duree - 1ms);
        EXPECT_TRUE(app.voiceStore().speaking());
        horloge->avancer(1ms);
        EXPECT_FALSE(app.voiceStore().speaking());
    }
    AppState &app = construire();
    parole->tts = false;
    app.markSpeaking(QStringLiteral("rien"));
    EXPECT_FALSE(app.voiceStore().speaking());
}

TEST_F(VerbesRapport, PanelLogCountsActivityAndKeepsTwoHundredLines)
{
    AppState &app = construire();
    for (int i = 1; i <= 201; ++i)
        app.log(AgentKind::Codeur, QStringLiteral("•"), QString::number(i));
    const AgentPanel &p = app.agentFeed().panel(AgentKind::Codeur);
    ASSERT_EQ(p.logs.size(), 200);
    EXPECT_EQ(p.logs.first().text, QStringLiteral("2"));
    EXPECT_EQ(p.logs.last().text, QStringLiteral("201"));
    EXPECT_EQ(app.battements, 201);
}

TEST_F(VerbesRapport, StatusChangeAsksForALayoutPassAndTheSceneFollowsTheWorkingRole)
{
    AppState &app = construire();
    QSignalSpy passes(&app.choregraphe(), &Choregraphe::passe);
    const auto raisons = [&] {
        QStringList r;
        for (const auto &p : passes)
            r.append(p.first().toString());
        passes.clear();
        return r;
    };
    app.setStatus(AgentKind::Chercheur, AgentStatus::Working);
    EXPECT_EQ(app.agentFeed().panel(AgentKind::Chercheur).status, AgentStatus::Working);
    EXPECT_EQ(app.scene(), CanvasScene(Scenes::AgentWork{AgentKind::Chercheur}));
    EXPECT_EQ(raisons(), (QStringList{QStringLiteral("agent-working"), QStringLiteral("agent-status")}));

    // The same status again: no status pass, but the role's scene is entered again.
    app.setStatus(AgentKind::Chercheur, AgentStatus::Working);
    EXPECT_EQ(raisons(), QStringList{QStringLiteral("agent-working")});

    // Another role finishing leaves the scene alone.
    app.setStatus(AgentKind::Codeur, AgentStatus::Done);
    horloge->avancer(3s);
    EXPECT_EQ(app.scene(), CanvasScene(Scenes::AgentWork{AgentKind::Chercheur}));

    app.setStatus(AgentKind::Chercheur, AgentStatus::Done);
    horloge->avancer(2499ms);
    EXPECT_EQ(app.scene(), CanvasScene(Scenes::AgentWork{AgentKind::Chercheur}));
    horloge->avancer(1ms);
    EXPECT_EQ(app.scene(), CanvasScene(Scenes::Overview{}));
}

TEST_F(VerbesRapport, ReturnToTheOverviewIsReplacedOrCancelledByALaterChange)
{
    AppState &app = construire();
    app.setScene(Scenes::AgentWork{AgentKind::Scribe}, QStringLiteral("test"));
    app.scheduleSceneDefocus(1s);
    horloge->avancer(500ms);
    app.scheduleSceneDefocus(2s); // only the second delay counts
    horloge->avancer(1s);
    EXPECT_EQ(app.scene(), CanvasScene(Scenes::AgentWork{AgentKind::Scribe}));
    app.setScene(Scenes::AgentWork{AgentKind::Chef}, QStringLiteral("test"));
    horloge->avancer(5s);
    EXPECT_EQ(app.scene(), CanvasScene(Scenes::AgentWork{AgentKind::Chef}));
}

TEST_F(VerbesRapport, ActivityCountNeverGoesBelowZeroAndNamesWhatRuns)
{
    AppState &app = construire();
    const auto etat = [&] {
        return std::tuple(app.pulse().activeRequests(), app.orchestratorBusy(),
                          app.pulse().orchestratorStatus());
    };
    app.beginActivity(QStringLiteral("Analyse"));
    EXPECT_EQ(etat(), std::tuple(1, true, QStringLiteral("Analyse")));
    app.beginActivity(QStringLiteral("Recherche"));
    EXPECT_EQ(etat(), std::tuple(2, true, QStringLiteral("2 en parallèle")));
    app.endActivity();
    EXPECT_EQ(etat(), std::tuple(1, true, QStringLiteral("1 en cours")));
    app.endActivity();
    EXPECT_EQ(etat(), std::tuple(0, false, QStringLiteral("prêt")));
    app.endActivity();
    EXPECT_EQ(etat(), std::tuple(0, false, QStringLiteral("prêt")));
}

} // namespace
