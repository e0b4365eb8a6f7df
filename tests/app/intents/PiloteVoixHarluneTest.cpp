#include "intents/PiloteVoixHarlune.h"

#include "../state/EtatDeTest.h"

#include "canvas/Choregraphe.h"
#include "door/PorteApplication.h"
#include "intents/VoixADE.h"
#include "support/ImpressionQt.h"
#include "support/TerminauxDeTest.h"
#include "terminals/TerminauxStore.h"

namespace {

using I = IntentionHarlune;

// The tutorial learns of a gesture the pilot carried out for the voice; the door's gestures
// teach it nothing.
class PiloteVoixHarluneTest : public wxtest::EtatDeTest {
protected:
    void SetUp() override
    {
        EtatDeTest::SetUp();
        AppState &e = construire();
        porte = std::make_unique<PorteApplication>(e);
        e.terminaux().setSessions({wxtest::session("term.1", "Orion")});
        e.choregraphe().sources.observerBrevet = [this](GesteBrevet g) { gestes << g; };
    }
    void TearDown() override
    {
        porte.reset();
        EtatDeTest::TearDown();
    }

    std::unique_ptr<PorteApplication> porte;
    QList<GesteBrevet> gestes;
};

TEST_F(PiloteVoixHarluneTest, SpokenGesturesReachTheTutorial)
{
    struct Cas {
        const char *nom;
        IntentionHarlune intention;
        bool voix;
        QList<GesteBrevet> attendus;
    };
    const QList<Cas> cas{
        {"an order given", {I::Dicter{"Personne", "lance les tests", true}}, true, {GesteBrevet::consigneDonnee}},
        {"a screen read", {I::Lire{"Orion", false}}, true, {GesteBrevet::ecranLu}},
        {"the state asked", {I::Etat{}}, true, {GesteBrevet::etatDemande}},
        {"a focus that moved nothing", {I::Focus{"Personne"}}, true, {}},
        {"a page that could not open", {I::OuvrirWeb{"  ", false}}, true, {}},
        {"through the door", {I::Dicter{"Personne", "lance les tests", true}}, false, {}},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        gestes.clear();
        PiloteVoixHarlune(*etat, *porte, porte->voix(), c.voix).executer(c.intention);
        EXPECT_EQ(gestes, c.attendus);
    }
}

} // namespace
