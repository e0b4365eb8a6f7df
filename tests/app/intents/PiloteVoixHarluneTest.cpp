#include "intents/PiloteVoixHarlune.h"

#include "../state/EtatDeTest.h"

#include "canvas/Choregraphe.h"
#include "door/PorteApplication.h"
#include "intents/VoixADE.h"
#include "support/EnFrancais.h"
#include "support/ImpressionQt.h"
#include "support/TerminauxDeTest.h"
#include "terminals/PosteTerminaux.h"
#include "terminals/TerminauxStore.h"
#include "../terminals/SurfaceScriptee.h"

namespace {

using IH = IntentionHarlune;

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
        {"an order given", {IH::Dicter{"Orion", "lance les tests", true}}, true, {GesteBrevet::consigneDonnee}},
        {"an order nobody took", {IH::Dicter{"Personne", "lance les tests", true}}, true, {}},
        {"an order with nothing to say", {IH::Dicter{"Orion", "   ", true}}, true, {}},
        {"a screen read", {IH::Lire{"Orion", false}}, true, {GesteBrevet::ecranLu}},
        {"the state asked", {IH::Etat{}}, true, {GesteBrevet::etatDemande}},
        {"a focus that moved nothing", {IH::Focus{"Personne"}}, true, {}},
        {"a page that could not open", {IH::OuvrirWeb{"  ", false}}, true, {}},
        {"through the door", {IH::Dicter{"Personne", "lance les tests", true}}, false, {}},
    };
    // Orion at its prompt, so that an order to it is typed.
    auto surface = std::make_shared<wxtest::SurfaceScriptee>();
    surface->ecran = "> ";
    etat->terminaux().monterSurface("term.1", surface);
    etat->terminaux().modifier("term.1", [](SessionTerminal &s) {
        s.vie = EtatsTerminal::Vivant{};
        s.preteA = QDateTime::currentDateTimeUtc();
    });
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        gestes.clear();
        PiloteVoixHarlune(*etat, *porte, porte->voix(), c.voix).executer(c.intention);
        EXPECT_EQ(gestes, c.attendus);
    }
}

// What a dictation answers says what became of the text: sent, only typed, waiting on the
// agent's card behind a question or a start, or refused with its reason.
TEST_F(PiloteVoixHarluneTest, ADictationSaysWhetherItsTextWentOrWaits)
{
    const wxtest::EnFrancais francais;
    const auto orion = [&](std::function<void(SessionTerminal &)> changement) {
        etat->terminaux().modifier("term.1", changement);
    };
    auto surface = std::make_shared<wxtest::SurfaceScriptee>();
    surface->ecran = "> ";
    etat->terminaux().monterSurface("term.1", surface);
    struct Cas {
        const char *nom;
        std::function<void(SessionTerminal &)> session;
        bool valider;
        QString attendu;
        bool tape;
    };
    const QList<Cas> cas{
        {"ready", [](SessionTerminal &s) { s.preteA = QDateTime::currentDateTimeUtc(); }, true, "Envoyé à Orion.", true},
        {"ready, not submitted", [](SessionTerminal &s) { s.preteA = QDateTime::currentDateTimeUtc(); }, false,
         "Posé chez Orion, pas encore envoyé.", true},
        {"on a question", [](SessionTerminal &s) { s.attendReponse = true; }, true,
         "Orion attend une réponse à l'écran — votre texte attend sur sa carte ; je le lui tape dès qu'il aura répondu.",
         false},
        {"still starting", [](SessionTerminal &s) { s.derniereActivite = QDateTime::currentDateTimeUtc().addYears(1); }, true,
         "Orion n'est pas encore prêt — votre texte attend sur sa carte ; je le lui tape dès qu'il le sera.", false},
        {"ended", [](SessionTerminal &s) { s.vie = EtatsTerminal::Termine{1}; }, true, "La session Orion est terminée.",
         false},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        etat->posteTerminaux().oublierLivraisons("term.1");
        surface->ecrits.clear();
        orion([&](SessionTerminal &s) {
            s = wxtest::session("term.1", "Orion");
            s.vie = EtatsTerminal::Vivant{};
            c.session(s);
        });
        const QString dit = PiloteVoixHarlune(*etat, *porte, porte->voix(), false)
                                .executer(IH{IH::Dicter{"Orion", "lance les tests", c.valider}})
                                .value_or(QString());
        EXPECT_EQ(dit, c.attendu);
        EXPECT_EQ(!surface->ecrits.isEmpty(), c.tape);
    }
}

} // namespace
