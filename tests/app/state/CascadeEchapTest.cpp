#include "app/state/EtatDeTest.h"

#include "shell/PulseStore.h"
#include "state/CascadeEchap.h"
#include "state/HudStore.h"

#include <bitset>

namespace {

using Etape = CascadeEchap::Etape;

// Every combination of the conditions: the first true one, and only it, acts.
TEST(CascadeEchap, TheFirstStepThatAppliesIsTheOnlyOneThatActs)
{
    constexpr int n = CascadeEchap::nombreEtapes;
    for (unsigned masque = 0; masque < (1u << n); ++masque) {
        const std::bitset<n> vraies(masque);
        std::bitset<n> agies;
        std::bitset<n> avant;
        CascadeEchap cascade;
        for (int i = 0; i < n; ++i)
            cascade.installer(
                Etape(i), [&vraies, i] { return vraies[size_t(i)]; }, [&agies, i] { agies.set(size_t(i)); });
        const auto etape = cascade.derouler([&avant](Etape e) { avant.set(size_t(e)); });
        if (masque == 0) {
            ASSERT_FALSE(etape);
            ASSERT_TRUE(agies.none());
            continue;
        }
        const int premiere = std::countr_zero(masque);
        ASSERT_EQ(etape, Etape(premiere)) << vraies;
        ASSERT_EQ(agies, std::bitset<n>(1u << premiere)) << vraies;
        ASSERT_EQ(avant, agies) << vraies;
    }
}

TEST(CascadeEchap, StepsNobodyFilledNeverApply)
{
    CascadeEchap cascade;
    cascade.installer(Etape::question, [] { return true; });
    EXPECT_EQ(cascade.derouler(), Etape::question);
}

class EchapSurLEtat : public wxtest::EtatDeTest {};

// What each step adds around its own action: the toast, and whether all speech stops.
TEST_F(EchapSurLEtat, EachStepShowsItsToastAndStopsSpeechFromTheConversationOn)
{
    struct Cas {
        Etape etape;
        const char *toast;
        bool arreteParole;
    };
    const Cas cas[] = {
        {Etape::guide, nullptr, false},
        {Etape::diplome, nullptr, false},
        {Etape::suggestionsPalette, nullptr, false},
        {Etape::galerieScenes, nullptr, false},
        {Etape::selecteurPlan, nullptr, false},
        {Etape::stage, nullptr, false},
        {Etape::rechercheVoliere, nullptr, false},
        {Etape::capacites, nullptr, false},
        {Etape::conversation, "Conversation raccrochée", true},
        {Etape::ecoute, "Écoute annulée", true},
        {Etape::sessionRealtime, "Session Realtime fermée", true},
        {Etape::outilEnAttente, nullptr, true},
        {Etape::actionPageEnAttente, nullptr, true},
        {Etape::forgeEnAttente, "Forge annulée", true},
        {Etape::question, "Question abandonnée", true},
        {Etape::parole, nullptr, true},
    };
    static_assert(std::size(cas) == CascadeEchap::nombreEtapes);
    for (const Cas &c : cas) {
        SCOPED_TRACE(int(c.etape));
        AppState &app = construire();
        bool agi = false;
        if (c.etape == Etape::parole)
            app.voiceStore().setSpeaking(true);
        else
            app.cascadeEchap().installer(
                c.etape, [] { return true; }, [&agi] { agi = true; });
        EXPECT_TRUE(app.cancelCurrent());
        EXPECT_TRUE(agi || c.etape == Etape::parole);
        EXPECT_EQ(app.hud().toast(), c.toast ? std::optional(QString::fromUtf8(c.toast)) : std::nullopt);
        EXPECT_EQ(parole->arrets, c.arreteParole ? 1 : 0);
    }
}

TEST_F(EchapSurLEtat, OnePressClosesOneThingMostSuperficialFirst)
{
    AppState &app = construire();
    bool guideOuvert = true, question = true;
    app.cascadeEchap().installer(Etape::guide, [&] { return std::exchange(guideOuvert, false); });
    app.cascadeEchap().installer(
        Etape::question, [&] { return question; }, [&] { question = false; });
    app.voiceStore().setSpeaking(true);

    EXPECT_TRUE(app.cancelCurrent());
    EXPECT_FALSE(guideOuvert);
    EXPECT_TRUE(question);
    EXPECT_TRUE(app.cancelCurrent());
    EXPECT_FALSE(question);
    EXPECT_EQ(app.hud().toast(), QStringLiteral("Question abandonnée"));
    EXPECT_TRUE(app.voiceStore().speaking());
    EXPECT_TRUE(app.cancelCurrent());
    EXPECT_FALSE(app.voiceStore().speaking());
    EXPECT_FALSE(app.cancelCurrent()); // nothing left: the key goes on to the focused view
}

} // namespace
