#include "integrations/Appeau.h"

#include "../state/EtatDeTest.h"

#include "../terminals/SurfaceScriptee.h"
#include "kit/voice/AnnonceVoix.h"
#include "support/TerminauxDeTest.h"
#include "terminals/PosteTerminaux.h"
#include "terminals/TerminauxStore.h"
#include "voice/ObservateurAnnonces.h"
#include "voicecost/NoteAnnonceRealtime.h"

#include <gtest/gtest.h>

namespace {

// A state whose announcer into the open conversation is a recorder.
class AppeauTest : public wxtest::EtatDeTest {
protected:
    AppState &ecoute(bool headless, bool demo)
    {
        AppState &app = construire({}, headless);
        app.demoSeed = demo;
        app.posteTerminaux().crochets.annoncerAuHarlune = [this](const QString &note) { notes.append(note); };
        return app;
    }
    QStringList notes;
};

// What the heartbeat hands over: a line of the cockpit's own, about no agent window.
const EvenementAppeau signal{.titre = QStringLiteral("Harlune"),
                             .corps = QStringLiteral("La mission « revue » a besoin de vous."),
                             .merite = true,
                             .urgence = true};

// What the terminal tick hands over when an agent starts asking.
const EvenementAppeau besoin{.titre = QStringLiteral("Merlin a besoin de vous"),
                             .corps = QStringLiteral("Claude Code attend une réponse dans sa fenêtre."),
                             .session = QStringLiteral("wx-merlin"),
                             .etat = EvenementAppeau::Etat::besoin,
                             .merite = true,
                             .urgence = true};

TEST_F(AppeauTest, OnlyAnEventWorthItIsAnnouncedAndNeverHeadlessNorInDemo)
{
    const struct {
        const char *nom;
        EvenementAppeau evenement;
        bool headless, demo, merite, annonce;
    } cas[] = {
        {"windowed, worth it", signal, false, false, true, true},
        {"not worth it", signal, false, false, false, false},
        {"headless", signal, true, false, true, false},
        {"demo", signal, false, true, true, false},
        // The task announcements say an agent's own news, once, when the voice is free.
        {"an agent asking", besoin, false, false, true, false},
    };
    for (const auto &c : cas) {
        notes.clear();
        AppState &app = ecoute(c.headless, c.demo);
        EvenementAppeau e = c.evenement;
        e.merite = c.merite;
        Appeau::appelerLAppeau(app, e);
        EXPECT_EQ(notes, c.annonce ? QStringList{AnnonceVoix::evenement(e.titre, e.corps)} : QStringList{})
            << c.nom;
    }
}

// A claude terminal that starts asking, ticked every 2 s with the real hooks and the task
// announcements routed into an open conversation: the conversation hears of it once.
TEST_F(AppeauTest, AnAgentThatStartsAskingIsAnnouncedOnceIntoTheConversation)
{
    AppState &app = ecoute(false, false);
    SessionTerminal s = wxtest::session(QStringLiteral("term.1"), QStringLiteral("Merlin"));
    s.vie = EtatsTerminal::Vivant{};
    s.tmux = QStringLiteral("wx-merlin");
    app.terminaux().setSessions({s});
    auto surface = std::make_shared<wxtest::SurfaceScriptee>();
    surface->ecran = QStringLiteral("Claude Code\n> \n");
    app.terminaux().monterSurface(QStringLiteral("term.1"), surface);

    PosteTerminaux &poste = app.posteTerminaux();
    ObservateurAnnonces observateur{{
        .actif = [] { return true; },
        .veilleuse = [&] { return app.veilleuse(); },
        .occupe = [] { return false; },
        .agents = [&](const QDateTime &t) { return ObservateurAnnonces::agentsDe(app, t); },
        .afficher = [](const QString &) {},
        .surAnnonce =
            [&](const QList<EvenementAnnonce> &lot) {
                poste.crochets.annoncerAuHarlune(NoteAnnonceRealtime::note(lot));
            },
        .appelerAuTelephone = [](const QString &) {},
    }};
    poste.crochets.passeAnnonces = [&](const QDateTime &t) { observateur.passe(t); };
    const auto tic = [&] {
        horloge->avancer(std::chrono::seconds(2));
        poste.tickTerminaux(horloge->maintenant());
    };

    tic();
    surface->ecran = QStringLiteral("Claude Code\nDo you want to proceed? (y/n)\n");
    for (int i = 0; i < 5; ++i)
        tic();
    ASSERT_EQ(notes.size(), 1) << notes.join(u" | ").toStdString();
    EXPECT_TRUE(notes[0].contains(QStringLiteral("Merlin a besoin de toi"))) << notes[0].toStdString();
}

} // namespace
