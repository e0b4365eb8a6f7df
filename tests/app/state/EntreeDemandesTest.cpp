#include "app/state/EtatDeTest.h"

#include "state/EntreeDemandes.h"
#include "state/HudStore.h"

namespace {

class EntreeDemandesTest : public wxtest::EtatDeTest {};

TEST_F(EntreeDemandesTest, BlankRequestDoesNothingAtAll)
{
    AppState &app = construire();
    app.submit(QStringLiteral(" \n\t \r\n"), false);
    EXPECT_TRUE(app.accueilVisible());
    EXPECT_EQ(app.tourJeton, 0);
    EXPECT_FALSE(app.entree().tourConversation());
}

TEST_F(EntreeDemandesTest, RequestClosesTheWelcomeAndStartsATurnWithTheTrimmedText)
{
    AppState &app = construire();
    QStringList traitees;
    std::function<void()> finPremier;
    app.entree().traiterDemande = [&](const QString &texte, std::function<void()> fin) {
        traitees.append(texte);
        if (!finPremier)
            finPremier = std::move(fin);
    };
    app.submit(QStringLiteral("  ouvre claude \n"), true);
    EXPECT_FALSE(app.accueilVisible());
    EXPECT_EQ(app.derniereDemande, QStringLiteral("ouvre claude"));
    EXPECT_TRUE(app.replyOriginVoice);
    app.submit(QStringLiteral("ferme-le"), false);
    EXPECT_FALSE(app.replyOriginVoice);
    EXPECT_EQ(traitees, (QStringList{QStringLiteral("ouvre claude"), QStringLiteral("ferme-le")}));

    // The first turn ends after the second began: the second's turn stays current.
    finPremier();
    EXPECT_EQ(app.entree().tourConversation(), 2);
}

TEST_F(EntreeDemandesTest, TheGuideKeepsWhatItTakesAndNoTurnStarts)
{
    AppState &app = construire();
    app.entree().aiguillerVersLeGuide = [](const QString &texte, bool voix) {
        return !voix && texte == QStringLiteral("guide");
    };
    bool tour = false;
    app.entree().traiterDemande = [&](const QString &, std::function<void()>) { tour = true; };
    app.submit(QStringLiteral("guide"), false);
    EXPECT_FALSE(tour);
    EXPECT_FALSE(app.accueilVisible());
    EXPECT_EQ(app.tourJeton, 0);
    app.submit(QStringLiteral("guide"), true);
    EXPECT_TRUE(tour);
}

// The card of what can be said answers one request: the next request, typed, spoken or taken
// by the guide, and Escape each take it away; with nothing else open Escape takes it first.
TEST_F(EntreeDemandesTest, TheCapabilitiesCardGoesWithTheNextRequestOrEscape)
{
    AppState &app = construire();
    app.entree().aiguillerVersLeGuide = [](const QString &texte, bool) { return texte == QStringLiteral("guide"); };
    app.entree().traiterDemande = [](const QString &, std::function<void()> fin) { fin(); };
    struct Cas {
        const char *quoi;
        std::function<void()> geste;
    };
    const Cas cas[] = {
        {"a typed request", [&] { app.submit(QStringLiteral("ouvre claude"), false); }},
        {"a spoken request", [&] { app.submit(QStringLiteral("où en est le crew ?"), true); }},
        {"a request the guide takes", [&] { app.submit(QStringLiteral("guide"), false); }},
        {"Escape", [&] { EXPECT_TRUE(app.cancelCurrent()); }},
    };
    for (const Cas &c : cas) {
        app.setCapacitesVisible(true);
        c.geste();
        EXPECT_FALSE(app.capacitesVisible()) << c.quoi;
    }
    // A blank request is no request: the card stays.
    app.setCapacitesVisible(true);
    app.submit(QStringLiteral("  "), false);
    EXPECT_TRUE(app.capacitesVisible());
    // Once it is gone, Escape finds nothing to close.
    EXPECT_TRUE(app.cancelCurrent());
    EXPECT_FALSE(app.cancelCurrent());
}

TEST_F(EntreeDemandesTest, ClosingTheWelcomeRunsItsStepsInOrderOnce)
{
    AppState &app = construire();
    using E = EntreeDemandes::EtapeAccueil;
    QStringList fait;
    // Installed out of order; they run in the list's order, after the overlay hid.
    app.entree().installerEtapeAccueil(E::ressusciterChats, [&] { fait.append("chats"); });
    app.entree().installerEtapeAccueil(E::reprendreSession, [&] {
        fait.append(app.accueilVisible() ? "session sous l'accueil" : "session");
    });
    app.entree().installerEtapeAccueil(E::rebrancherScene, [&] { fait.append("scène"); });
    app.fermerAccueil();
    EXPECT_EQ(fait, (QStringList{"session", "scène", "chats"}));
    app.fermerAccueil();
    EXPECT_EQ(fait.size(), 3) << "nothing when the overlay is already closed";
}

TEST_F(EntreeDemandesTest, RealtimeVerdictGoesToWhatIsHeldElseBecomesASpokenRequest)
{
    AppState &app = construire();
    QStringList demandes;
    app.entree().traiterDemande = [&](const QString &texte, std::function<void()> fin) {
        demandes.append(texte);
        fin();
    };
    app.routeRealtimeVerdict(true);
    app.routeRealtimeVerdict(false);
    EXPECT_EQ(demandes, (QStringList{QStringLiteral("vas-y"), QStringLiteral("annule")}));
    EXPECT_TRUE(app.replyOriginVoice);

    std::optional<bool> tenu;
    app.entree().verdictTenu = [&](bool oui) {
        tenu = oui;
        return true;
    };
    app.routeRealtimeVerdict(true);
    EXPECT_EQ(tenu, true);
    EXPECT_EQ(demandes.size(), 2);
}

TEST_F(EntreeDemandesTest, RealtimeErrorIsRecordedAndToasted)
{
    AppState &app = construire();
    app.noteRealtimeError(QStringLiteral("socket fermée"));
    ASSERT_EQ(app.history().size(), 1);
    EXPECT_EQ(app.history().first().glyph, QStringLiteral("✕"));
    EXPECT_EQ(app.history().first().text, QStringLiteral("Realtime : socket fermée"));
    EXPECT_EQ(app.hud().toast(), QStringLiteral("Realtime indisponible — la prochaine pression réessaie."));
}

} // namespace
