#include "voice/MainsLibres.h"
#include "voice/MicCourtesy.h"
#include "voice/VoiceEngine.h"

#include "app/state/EtatDeTest.h"
#include "app/voice/FauxMotAppel.h"
#include "door/PorteApplication.h"
#include "platform/UserDefaults.h"
#include "support/Attente.h"
#include "support/EnFrancais.h"
#include "support/HorlogeSimulee.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using wxtest::BackendScripte;
using wxtest::MicroScripte;

namespace {

struct Reconnaisseur final : ReconnaisseurSysteme {
    struct Etat {
        int demarrages = 0, annulations = 0;
        Rappels rappels;
        // Decoding behind the microphone: the text of all the audio comes through `fin`, later.
        bool enRetard = false;
        std::function<void(const QString &)> fin;
        std::vector<float> audio; // every sample given, in order
    };
    explicit Reconnaisseur(std::shared_ptr<Etat> e) : etat(std::move(e)) {}
    bool disponible() const override { return true; }
    void demarrer(const QStringList &, Rappels r) override
    {
        ++etat->demarrages;
        etat->rappels = std::move(r);
    }
    void ajouter(const std::vector<float> &e) override
    {
        etat->audio.insert(etat->audio.end(), e.begin(), e.end());
    }
    void finirAudio() override {}
    void annuler() override { ++etat->annulations; }
    bool finirPuis(std::function<void(const QString &)> fin) override
    {
        if (!etat->enRetard)
            return false;
        etat->fin = std::move(fin);
        return true;
    }
    std::shared_ptr<Etat> etat;
};

struct Voix final : SyntheseVoix {
    bool *parle_;
    explicit Voix(bool *p) : parle_(p) {}
    bool parle() const override { return *parle_; }
    void dire(const QString &, const QString &, double, std::function<void()>) override { *parle_ = true; }
    void arreterNet() override { *parle_ = false; }
};

class MainsLibresTest : public ::testing::Test {
protected:
    void SetUp() override { UserDefaults::ouvrir()->remove("handsFreeEnabled"); }
    void TearDown() override
    {
        engine.reset();
        UserDefaults::ouvrir()->remove("handsFreeEnabled");
    }

    VoiceEngine &moteur()
    {
        if (engine)
            return *engine;
        VoiceEngine::Dependances d;
        auto h = std::make_unique<wxtest::HorlogeSimulee>();
        horloge = h.get();
        d.horloge = std::move(h);
        d.reconnaisseurPour = [this](const QString &) -> std::unique_ptr<ReconnaisseurSysteme> {
            if (!avecReconnaisseur)
                return nullptr;
            return std::make_unique<Reconnaisseur>(reco);
        };
        d.micro = std::make_unique<MicroScripte>(microCapture);
        d.synthese = std::make_unique<Voix>(&parle);
        d.sousTests = [] { return false; };
        d.motAppel = [this] { return std::make_unique<BackendScripte>(backend); };
        d.microMotAppel = [this] { return std::make_unique<MicroScripte>(microAppel); };
        d.microPrisParAutrui = [this] { return autrui; };
        engine = std::make_unique<VoiceEngine>(std::move(d));
        engine->onFinalTranscript = [this](const QString &t) { finals << t; };
        engine->onBargeIn = [this](Interruption::Source s) { interruptions << s; };
        engine->onWakeError = [this](const QString &m) { erreurs << m; };
        engine->onMicCourtesy = [this](bool b) { courtoisie << b; };
        return *engine;
    }

    // Hands-free on, the models loaded, the spotter listening.
    void ecoute()
    {
        backend->pret = true;
        moteur().setHandsFreeEnabled(true);
        ASSERT_TRUE(engine->spotterListening());
    }

    // The spotter hears the wake word at its next look.
    void motAppel()
    {
        for (int i = 0; i < 13; ++i)
            microAppel->tap(std::vector<float>(1024, 0.1f));
        horloge->avancer(800ms);
        ASSERT_TRUE(backend->finSpot);
        std::exchange(backend->finSpot, nullptr)({"Harlune"});
    }

    void entend(const QString &t) { reco->rappels.resultat(t, false); }

    wxtest::EnFrancais enFrancais;
    wxtest::HorlogeSimulee *horloge = nullptr;
    std::shared_ptr<Reconnaisseur::Etat> reco = std::make_shared<Reconnaisseur::Etat>();
    std::shared_ptr<MicroScripte::Etat> microCapture = std::make_shared<MicroScripte::Etat>();
    std::shared_ptr<MicroScripte::Etat> microAppel = std::make_shared<MicroScripte::Etat>();
    std::shared_ptr<BackendScripte::Etat> backend = std::make_shared<BackendScripte::Etat>();
    std::optional<bool> autrui = false;
    bool parle = false;
    bool avecReconnaisseur = true;
    std::unique_ptr<VoiceEngine> engine;
    QStringList finals, erreurs;
    QList<Interruption::Source> interruptions;
    QList<bool> courtoisie;
};

} // namespace

TEST(HandsFreeCommand, DetectsTheSpokenOnAndOff)
{
    using C = HandsFreeCommand;
    struct Cas {
        const char *texte;
        std::optional<C> attendu;
    };
    const Cas cas[] = {
        {"je n'écoute plus", C::couperEcoute},
        {"Arrête d'écouter.", C::couperEcoute},
        {"Stop listening.", C::couperEcoute},
        {"tu n’écoutes pas", std::nullopt}, // "n ecoutes pas" holds no listed form
        {"cesse d'écouter s'il te plaît", C::couperEcoute},
        {"Écoute !", C::activerEcoute},
        {"mets-toi à l'écoute", C::activerEcoute},
        {"écoute le mot d'appel…", C::activerEcoute},
        {"start listening", C::activerEcoute},
        {"écoute claude", std::nullopt},
        {"ouvre un terminal", std::nullopt},
        {"", std::nullopt},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(HandsFreeCommands::detect(QString::fromUtf8(c.texte)), c.attendu) << c.texte;
}

TEST_F(MainsLibresTest, TheSettingStartsAndStopsListeningAndIsStored)
{
    moteur().setHandsFreeEnabled(true);
    EXPECT_EQ(UserDefaults::ouvrir()->value("handsFreeEnabled").toBool(), true);
    EXPECT_EQ(backend->chargements, 1);
    EXPECT_FALSE(engine->spotterListening());
    backend->pret = true;
    backend->finChargement(std::nullopt);
    EXPECT_TRUE(engine->spotterListening());
    EXPECT_TRUE(engine->micCourtesy()->polling());

    engine->setHandsFreeEnabled(false);
    EXPECT_FALSE(engine->spotterListening());
    EXPECT_FALSE(microAppel->enMarche);
    EXPECT_FALSE(engine->micCourtesy()->polling());
    EXPECT_EQ(UserDefaults::ouvrir()->value("handsFreeEnabled").toBool(), false);
}

TEST_F(MainsLibresTest, SpotterErrorsReachTheErrorCallback)
{
    microAppel->existe = false;
    backend->pret = true;
    moteur().setHandsFreeEnabled(true);
    EXPECT_FALSE(engine->spotterListening());
    EXPECT_EQ(erreurs, QStringList{"micro indisponible pour l'écoute — vérifiez l'autorisation micro"});
}

TEST_F(MainsLibresTest, TheWakeWordSilencesTheCockpitAndASentenceEndsAfterASilence)
{
    ecoute();
    moteur().speak("Bonjour");
    ASSERT_TRUE(parle);
    motAppel();
    EXPECT_FALSE(parle);
    EXPECT_EQ(interruptions.first(), Interruption::Source::motAppel);
    EXPECT_TRUE(engine->isRecording());
    EXPECT_TRUE(engine->handsFreeCapturing());
    EXPECT_FALSE(engine->spotterListening()); // the capture has the microphone

    entend("ouvre");
    horloge->avancer(900ms);
    entend("ouvre un terminal");
    horloge->avancer(1200ms); // still within the pause after the last change
    EXPECT_TRUE(engine->isRecording());
    horloge->avancer(600ms);
    EXPECT_FALSE(engine->isRecording());
    EXPECT_EQ(finals, QStringList{"ouvre un terminal"});
    EXPECT_FALSE(engine->handsFreeCapturing());
    EXPECT_TRUE(engine->spotterListening());
}

// "Harlune, open a terminal" in one breath: the wake word is spotted a while after it was said,
// and the capture it opens hears the order from the word's end on, through the spotter's
// microphone still running (no gap while another one opens), then gives that microphone back.
TEST_F(MainsLibresTest, TheOrderSaidRightAfterTheWakeWordIsHeard)
{
    ecoute();
    for (int i = 0; i < 8; ++i)
        microAppel->tap(std::vector<float>(1024, 0.1f)); // the wake word
    for (int i = 0; i < 5; ++i)
        microAppel->tap(std::vector<float>(1024, 0.3f)); // the order begins
    horloge->avancer(800ms);
    ASSERT_TRUE(backend->finReperage);
    // Words keep coming while the window is spotted.
    microAppel->tap(std::vector<float>(1024, 0.3f));
    microAppel->tap(std::vector<float>(1024, 0.3f));
    std::exchange(backend->finReperage, nullptr)({"Harlune"}, 8 * 1024);
    ASSERT_TRUE(engine->isRecording());
    EXPECT_FALSE(microCapture->enMarche) << "no second microphone opening meanwhile";
    EXPECT_EQ(reco->audio, std::vector<float>(7 * 1024, 0.3f)) << "the order from the word's end on";
    microAppel->tap(std::vector<float>(1024, 0.6f));
    ASSERT_EQ(reco->audio.size(), 8u * 1024);
    EXPECT_EQ(reco->audio.back(), 0.6f) << "then the live buffers";

    const int demarrages = microAppel->demarrages;
    entend("open a terminal");
    horloge->avancer(2100ms);
    EXPECT_FALSE(engine->isRecording());
    EXPECT_EQ(finals, QStringList{"open a terminal"});
    // Listening again, with a window of its own, on the microphone as it ran: one closed and
    // opened again is deaf a while on a busy machine.
    EXPECT_TRUE(engine->spotterListening());
    EXPECT_TRUE(microAppel->enMarche);
    EXPECT_EQ(microAppel->demarrages, demarrages) << "the microphone was opened again";
    ASSERT_TRUE(engine->wakeSpotter());
    EXPECT_EQ(engine->wakeSpotter()->samplesKept(), 0u);
    microAppel->tap(std::vector<float>(1024, 0.1f));
    EXPECT_EQ(reco->audio.size(), 8u * 1024) << "the capture's over: nothing more reaches it";
}

TEST_F(MainsLibresTest, SilenceAfterTheWakeWordCancelsAfterFourSeconds)
{
    ecoute();
    motAppel();
    ASSERT_TRUE(engine->isRecording());
    horloge->avancer(3800ms);
    EXPECT_TRUE(engine->isRecording());
    horloge->avancer(400ms);
    EXPECT_FALSE(engine->isRecording());
    EXPECT_TRUE(finals.isEmpty());
    EXPECT_TRUE(engine->spotterListening());
}

// On a busy machine the recogniser lags behind the microphone: the order said right after the
// wake word may not show before the four seconds are up. The recogniser is asked to finish then,
// and what it heard is the command, however late it tells it; a capture in which it heard
// nothing ends without a word.
TEST_F(MainsLibresTest, WordsStillInTheRecogniserWhenTheGraceEndsAreTheCommand)
{
    reco->enRetard = true;
    ecoute();
    for (const QString &entendu : {QStringLiteral("ouvre un terminal"), QString()}) {
        SCOPED_TRACE(entendu.toStdString());
        finals.clear();
        motAppel();
        ASSERT_TRUE(engine->isRecording());
        const int annulations = reco->annulations;
        horloge->avancer(4200ms);
        EXPECT_FALSE(engine->isRecording());
        EXPECT_EQ(reco->annulations, annulations) << "what the recogniser holds is not dropped";
        ASSERT_TRUE(reco->fin) << "the recogniser is asked for all it heard";
        horloge->avancer(15s);
        EXPECT_TRUE(finals.isEmpty());
        std::exchange(reco->fin, nullptr)(entendu);
        EXPECT_EQ(finals, entendu.isEmpty() ? QStringList() : QStringList{entendu});
        EXPECT_TRUE(engine->spotterListening());
    }
}

TEST_F(MainsLibresTest, AWakeWordWhoseCaptureCannotStartLeavesTheSpotterListening)
{
    avecReconnaisseur = false;
    ecoute();
    motAppel();
    EXPECT_FALSE(engine->isRecording());
    EXPECT_EQ(engine->statusMessage(),
              "Reconnaissance vocale indisponible : modèle français absent — voir Réglages › Voix");
    EXPECT_FALSE(engine->handsFreeCapturing());
    EXPECT_TRUE(engine->spotterListening());
}

TEST_F(MainsLibresTest, TurningOffCancelsOnlyAWakeWordCapture)
{
    ecoute();
    motAppel();
    entend("ouvre");
    engine->setHandsFreeEnabled(false);
    EXPECT_FALSE(engine->isRecording());
    EXPECT_TRUE(finals.isEmpty());
    horloge->avancer(5s);
    EXPECT_FALSE(engine->spotterListening());

    // A capture of the voice key is left alone, and the spotter comes back after it.
    engine->setHandsFreeEnabled(true);
    EXPECT_TRUE(engine->spotterListening());
    engine->start();
    EXPECT_FALSE(engine->spotterListening());
    EXPECT_TRUE(engine->isRecording());
    engine->setHandsFreeEnabled(false);
    EXPECT_TRUE(engine->isRecording());
    engine->setHandsFreeEnabled(true);
    EXPECT_FALSE(engine->spotterListening()); // not during the capture
    entend("ferme tout");
    engine->stop();
    EXPECT_EQ(finals, QStringList{"ferme tout"});
    EXPECT_TRUE(engine->spotterListening());
}

TEST_F(MainsLibresTest, AnotherProgramOnTheMicrophoneSuspendsListeningUntilItLetsGo)
{
    ecoute();
    autrui = true;
    horloge->avancer(10s);
    EXPECT_EQ(courtoisie, QList<bool>{true});
    EXPECT_TRUE(engine->micSuspendedByCourtesy());
    EXPECT_FALSE(engine->spotterListening());
    horloge->avancer(20s); // same state: no second event
    EXPECT_EQ(courtoisie, QList<bool>{true});

    // The courtesy holds the spotter back after a capture too.
    engine->start();
    engine->cancel();
    EXPECT_FALSE(engine->spotterListening());

    autrui = std::nullopt; // an unreadable server counts as free
    horloge->avancer(10s);
    EXPECT_EQ(courtoisie, (QList<bool>{true, false}));
    EXPECT_TRUE(engine->spotterListening());

    // Off while suspended: cleared without a word; on again polls afresh.
    autrui = true;
    horloge->avancer(10s);
    EXPECT_EQ(courtoisie.size(), 3);
    engine->setHandsFreeEnabled(false);
    EXPECT_FALSE(engine->micSuspendedByCourtesy());
    EXPECT_EQ(courtoisie.size(), 3);
    autrui = false;
    engine->setHandsFreeEnabled(true);
    EXPECT_TRUE(engine->spotterListening());
    EXPECT_EQ(courtoisie.size(), 3);
}

TEST_F(MainsLibresTest, ACaptureOfOurOwnIsNotAnotherProgram)
{
    ecoute();
    engine->start();
    autrui = true;
    horloge->avancer(10s);
    EXPECT_TRUE(courtoisie.isEmpty());
}

TEST_F(MainsLibresTest, AWakeWordDuringACaptureIsIgnored)
{
    ecoute();
    for (int i = 0; i < 13; ++i)
        microAppel->tap(std::vector<float>(1024, 0.1f));
    horloge->avancer(800ms);
    auto fin = std::exchange(backend->finSpot, nullptr);
    ASSERT_TRUE(fin);
    engine->start(); // the voice key, while the spotter's call is in flight
    fin({"harlune"});
    EXPECT_FALSE(engine->handsFreeCapturing());
    EXPECT_TRUE(interruptions.empty() || interruptions.last() != Interruption::Source::motAppel);
}

class MainsLibresAppTest : public wxtest::EtatDeTest {};

TEST_F(MainsLibresAppTest, TheMenuSwitchAndTheSpokenCommandsWriteTheirHistoryLines)
{
    UserDefaults::ouvrir()->remove("handsFreeEnabled");
    AppState &app = construire();
    VoiceEngine::Dependances d;
    d.horloge = std::make_unique<wxtest::HorlogeSimulee>();
    VoiceEngine voix(std::move(d)); // no wake-word models: the error shows
    const auto lignes = [&app] {
        QStringList l;
        for (const auto &h : app.history())
            l.prepend(h.glyph + " " + h.text);
        return l;
    };

    MainsLibres::commandeNEcoutePlus(app, voix); // already off: nothing
    MainsLibres::toggleHandsFree(app, voix);
    EXPECT_TRUE(voix.handsFreeEnabled());
    MainsLibres::commandeEcoute(app, voix); // already on: nothing
    MainsLibres::commandeNEcoutePlus(app, voix);
    MainsLibres::commandeEcoute(app, voix);
    MainsLibres::noteMicCourtesy(app, true);
    MainsLibres::noteMicCourtesy(app, false);
    EXPECT_EQ(
        lignes(),
        (QStringList{
            "✕ Écoute du mot d'appel : modèles du mot d'appel indisponibles",
            "👂 Écoute du mot d'appel activée — « Harlune… » (100 % local, rien ne quitte l'ordinateur).",
            "👂 Écoute du mot d'appel coupée.",
            "✕ Écoute du mot d'appel : modèles du mot d'appel indisponibles",
            "👂 Écoute du mot d'appel activée (100 % local).",
            "🎧 Micro occupé (visio ?) — l'écoute du mot d'appel reprendra après.",
            "🎧 Micro de nouveau libre — écoute du mot d'appel reprise.",
        }));
    voix.setHandsFreeEnabled(false);
    UserDefaults::ouvrir()->remove("handsFreeEnabled");
}

// The spoken or typed on and off reach hands-free mode through the request road itself: the
// console's submit and the door's command, with the cockpit's own voice engine as its speech.
class MainsLibresOrdresTest : public wxtest::EtatDeTest {
protected:
    void SetUp() override
    {
        EtatDeTest::SetUp();
        UserDefaults::ouvrir()->remove("handsFreeEnabled");
        // The small intent model is a stage of its own: nothing here may reach it.
        UserDefaults::ouvrir()->setValue("moteurIntentionsActif", false);
    }
    void TearDown() override
    {
        porte.reset();
        etat.reset();
        UserDefaults::ouvrir()->remove("handsFreeEnabled");
        UserDefaults::ouvrir()->remove("moteurIntentionsActif");
        EtatDeTest::TearDown();
    }

    AppState &construireAvecVoix()
    {
        repertoire = dossier.path() + QStringLiteral("/etat-voix");
        VoiceEngine::Dependances d;
        d.horloge = std::make_unique<wxtest::HorlogeSimulee>();
        d.sousTests = [] { return false; };
        d.motAppel = [this] { return std::make_unique<BackendScripte>(backend); };
        d.microMotAppel = [this] { return std::make_unique<wxtest::MicroScripte>(micro); };
        d.microPrisParAutrui = [] { return std::optional<bool>(false); };
        auto v = std::make_unique<VoiceEngine>(std::move(d));
        voix = v.get();
        backend->pret = true;
        etat = std::make_unique<AppState>(AppState::Options{
            .headless = true,
            .horloge = std::make_unique<wxtest::HorlogeSimulee>(),
            .parole = std::move(v),
            .dossierEtat = [chemin = repertoire] { return chemin; },
        });
        porte = std::make_unique<PorteApplication>(*etat);
        return *etat;
    }

    QStringList historique() const
    {
        QStringList l;
        for (const HistoryEntry &h : etat->history())
            l.prepend(h.glyph + " " + h.text);
        return l;
    }

    std::shared_ptr<BackendScripte::Etat> backend = std::make_shared<BackendScripte::Etat>();
    std::shared_ptr<wxtest::MicroScripte::Etat> micro = std::make_shared<wxtest::MicroScripte::Etat>();
    VoiceEngine *voix = nullptr;
    std::unique_ptr<PorteApplication> porte;
};

TEST_F(MainsLibresOrdresTest, TypedOrdersSwitchWakeWordListeningAndEndThere)
{
    AppState &app = construireAvecVoix();
    const struct {
        const char *demande;
        bool parLaPorte;
        bool ecoute;
        const char *ligne; // the history line it adds, none when the mode is already so
    } cas[] = {
        {"écoute", false, true, "👂 Écoute du mot d'appel activée (100 % local)."},
        {"Écoute !", true, true, nullptr},
        {"arrête d'écouter", true, false, "👂 Écoute du mot d'appel coupée."},
        {"mets-toi à l'écoute", true, true, "👂 Écoute du mot d'appel activée (100 % local)."},
        {"Stop listening.", false, false, "👂 Écoute du mot d'appel coupée."},
        {"je n'écoute plus", false, false, nullptr},
    };
    for (const auto &c : cas) {
        const qsizetype avant = app.history().size();
        if (c.parLaPorte)
            porte->soumettre(QString::fromUtf8(c.demande));
        else
            app.submit(QString::fromUtf8(c.demande), false);
        ASSERT_TRUE(wxtest::attendre([&] { return app.history().size() > avant; }, 5000)) << c.demande;
        QCoreApplication::processEvents();
        const QStringList nouvelles = historique().mid(avant);
        EXPECT_EQ(voix->handsFreeEnabled(), c.ecoute) << c.demande;
        EXPECT_EQ(micro->enMarche, c.ecoute) << c.demande << ": the wake word's microphone";
        QStringList attendues{QStringLiteral("• Demande : « %1 »").arg(QString::fromUtf8(c.demande))};
        if (c.ligne)
            attendues << QString::fromUtf8(c.ligne);
        EXPECT_EQ(nouvelles, attendues) << c.demande;
    }
    EXPECT_EQ(UserDefaults::ouvrir()->value("handsFreeEnabled").toBool(), false);
    EXPECT_TRUE(historique().filter("Pas compris").isEmpty()) << historique().join('\n').toStdString();
    EXPECT_FALSE(app.capacitesVisible());
}
