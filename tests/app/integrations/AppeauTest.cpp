#include "integrations/Appeau.h"

#include "../state/EtatDeTest.h"

#include "kit/voice/AnnonceVoix.h"
#include "terminals/PosteTerminaux.h"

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
        bool headless, demo, merite, annonce;
    } cas[] = {
        {"windowed, worth it", false, false, true, true},
        {"not worth it", false, false, false, false},
        {"headless", true, false, true, false},
        {"demo", false, true, true, false},
    };
    for (const auto &c : cas) {
        notes.clear();
        AppState &app = ecoute(c.headless, c.demo);
        EvenementAppeau e = besoin;
        e.merite = c.merite;
        Appeau::appelerLAppeau(app, e);
        EXPECT_EQ(notes, c.annonce ? QStringList{AnnonceVoix::evenement(besoin.titre, besoin.corps)} : QStringList{})
            << c.nom;
    }
}

// The terminal tick calls through its hook: out of the box that hook is the real call.
TEST_F(AppeauTest, TheTerminalTickCallReachesTheAnnouncer)
{
    AppState &app = ecoute(false, false);
    app.posteTerminaux().crochets.appelerLAppeau(besoin);
    EXPECT_EQ(notes, QStringList{AnnonceVoix::evenement(besoin.titre, besoin.corps)});
}

} // namespace
