#include "voice/VoiceEngine.h"
#include "voice/JournalVoixLocale.h"
#include "voice/PCMStreamPlayer.h"

#include "kit/voice/TransportRealtime.h"
#include "platform/StateDirectory.h"
#include "platform/UserDefaults.h"
#include "shell/AppLanguage.h"
#include "shell/BusWx.h"
#include "shell/NomsWx.h"
#include "support/Attente.h"
#include "support/CleEnv.h"
#include "support/EnFrancais.h"
#include "support/HorlogeSimulee.h"
#include "support/MicroFactice.h"
#include "support/ServeurOpenAIFactice.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// A realtime transport that connects nowhere and answers nothing.
struct TransportMuet final : TransportRealtime {
    void demarrer(RappelsTransportRealtime) override {}
    void envoyer(const QString &) override {}
    void fermer() override {}
};

// A recogniser the test drives: it records what it was given and sends what the test says.
struct ReconnaisseurScripte final : ReconnaisseurSysteme {
    struct Etat {
        bool disponible = true;
        int demarrages = 0;
        int annulations = 0;
        int fins = 0;
        QStringList indices;
        size_t echantillons = 0;
        size_t echantillonsALaFin = 0; // what it had been given when asked to finish
        Rappels rappels;
        std::function<void(bool)> quandPret;
        // A recogniser that lags behind the microphone tells the text of all the audio at the end.
        bool enRetard = false;
        std::function<void(const QString &)> fin;
        QStringList preparations;
        std::vector<float> audio; // every sample given, in order
    };
    explicit ReconnaisseurScripte(std::shared_ptr<Etat> e) : etat(std::move(e)) {}
    bool disponible() const override { return etat->disponible; }
    void quandPret(std::function<void(bool)> rappel) override { etat->quandPret = std::move(rappel); }
    void demarrer(const QStringList &indices, Rappels r) override
    {
        ++etat->demarrages;
        etat->indices = indices;
        etat->rappels = std::move(r);
    }
    void ajouter(const std::vector<float> &e) override
    {
        etat->echantillons += e.size();
        etat->audio.insert(etat->audio.end(), e.begin(), e.end());
    }
    void finirAudio() override
    {
        ++etat->fins;
        etat->echantillonsALaFin = etat->echantillons;
    }
    bool finirPuis(std::function<void(const QString &)> fin) override
    {
        ++etat->fins;
        etat->echantillonsALaFin = etat->echantillons;
        if (!etat->enRetard)
            return false;
        etat->fin = std::move(fin);
        return true;
    }
    void preparer(const QStringList &indices) override { etat->preparations = indices; }
    void annuler() override
    {
        ++etat->annulations;
        etat->fin = {};
    }
    std::shared_ptr<Etat> etat;
};

struct SyntheseFactice final : SyntheseVoix {
    struct Etat {
        QStringList dites;
        bool parle = false;
        int arrets = 0;
        std::function<void()> fin;
        bool disponible = true;
    };
    explicit SyntheseFactice(std::shared_ptr<Etat> e) : etat(std::move(e)) {}
    bool disponible() const override { return etat->disponible; }
    bool parle() const override { return etat->parle; }
    void dire(const QString &t, const QString &, double, std::function<void()> f) override
    {
        etat->dites << t;
        etat->parle = true;
        etat->fin = [this, f = std::move(f)] {
            etat->parle = false;
            f();
        };
    }
    void arreterNet() override
    {
        etat->parle = false;
        ++etat->arrets;
    }
    std::shared_ptr<Etat> etat;
};

struct LecteurFactice final : LecteurPCM {
    struct Etat {
        bool enMarche = false;
        std::optional<QString> echec;
        QList<size_t> tampons;
        int arrets = 0;
    };
    explicit LecteurFactice(std::shared_ptr<Etat> e) : etat(std::move(e)) {}
    std::optional<QString> demarrer() override
    {
        if (etat->echec)
            return etat->echec;
        etat->enMarche = true;
        return std::nullopt;
    }
    bool enMarche() const override { return etat->enMarche; }
    void planifier(const std::vector<float> &e) override { etat->tampons << e.size(); }
    void arreter() override
    {
        etat->enMarche = false;
        ++etat->arrets;
    }
    std::shared_ptr<Etat> etat;
};

// An on-device model the test prepares and answers by hand.
struct ModeleScripte final : RecogniseurModele {
    struct Etat {
        int preparations = 0;
        std::function<void(double)> progres;
        std::function<void(std::optional<QString>)> fin;
        struct Appel {
            size_t echantillons;
            QStringList termes;
            QString langue;
            std::function<void(Resultat)> fin;
        };
        QList<Appel> appels;
    };
    explicit ModeleScripte(std::shared_ptr<Etat> e) : etat(std::move(e)) {}
    void downloadAndLoad(std::function<void(double)> p,
                         std::function<void(std::optional<QString>)> f) override
    {
        ++etat->preparations;
        etat->progres = std::move(p);
        etat->fin = std::move(f);
    }
    void transcrire(std::vector<float> s, QStringList t, QString l, std::function<void(Resultat)> f) override
    {
        etat->appels.append({s.size(), t, l, std::move(f)});
    }
    std::shared_ptr<Etat> etat;
};

const QStringList clesReglages{
    "ttsEnabled",     "ttsBackend",           "realtimeMode",     "fusionVoix", "activationVoix",
    "microEntreeUID", "departInstantaneVoix", "handsFreeEnabled", "sttEngine",  "parakeetVocabBiasing"};

void effacerReglages()
{
    auto r = UserDefaults::ouvrir();
    for (const QString &c : clesReglages)
        r->remove(c);
}

QList<QJsonObject> lignesJournal()
{
    JournalVoixLocale::attendreEcritures();
    QFile f(JournalVoixLocale::chemin());
    QList<QJsonObject> lignes;
    if (!f.open(QIODevice::ReadOnly))
        return lignes;
    for (const QByteArray &l : f.readAll().split('\n'))
        if (!l.isEmpty())
            lignes << QJsonDocument::fromJson(l).object();
    return lignes;
}

QList<QJsonObject> evenements(const QString &evt)
{
    QList<QJsonObject> r;
    for (const QJsonObject &o : lignesJournal())
        if (o.value("evt").toString() == evt)
            r << o;
    return r;
}

class VoiceEngineTest : public ::testing::Test {
public:
    void SetUp() override
    {
        effacerReglages();
        QFile::remove(JournalVoixLocale::chemin());
    }
    void TearDown() override { effacerReglages(); }

    VoiceEngine &moteur()
    {
        if (!engine) {
            VoiceEngine::Dependances d;
            auto h = std::make_unique<wxtest::HorlogeSimulee>();
            horloge = h.get();
            d.horloge = std::move(h);
            d.reconnaisseurPour = [this](const QString &locale) -> std::unique_ptr<ReconnaisseurSysteme> {
                locales << locale;
                if (!avecReconnaisseur)
                    return nullptr;
                return std::make_unique<ReconnaisseurScripte>(reco);
            };
            d.micro = std::make_unique<wxtest::MicroScripte>(micro);
            d.synthese = std::make_unique<SyntheseFactice>(voix);
            d.cleRealtime = [this] { return cle; };
            d.sousTests = [] { return false; };
            d.lecteurPour = [this](int hz, SonsEvenements::Canal canal) {
                lecteursFaits << std::pair{hz, canal};
                return std::make_unique<LecteurFactice>(lecteur);
            };
            d.fournisseurTTS = [this] { return fournisseur; };
            // The realtime road opens on a transport that answers nothing.
            d.releve = [this](const TonVoix &) -> std::optional<RealtimeConfig::Releve> {
                if (!cle)
                    return std::nullopt;
                return RealtimeConfig::Releve{RealtimeProvider::openai(), "k", "m", "v"};
            };
            d.clientRealtime = [](const RealtimeConfig::Releve &r, const ContratVoix &c,
                                  const RealtimeClient::Handlers &h, std::optional<unsigned> cap,
                                  std::optional<ProfilEcouteVoix> p, std::optional<QString> e) {
                return std::make_unique<RealtimeClient>(std::make_shared<TransportMuet>(), r.provider,
                                                        r.voice, c, h, cap, p, e, r.model);
            };
            d.environnement = [] {
                QProcessEnvironment env;
                env.insert("WX_VOIX_USAGE", "/nonexistent-wx/voix-usage.jsonl");
                return env;
            };
            d.casquePrive = [] { return false; };
            if (avecModeles)
                d.modelePour = [this](VoiceEngine::STTEngine) {
                    return std::make_unique<ModeleScripte>(modele);
                };
            engine = std::make_unique<VoiceEngine>(std::move(d));
            engine->fxVocal = &bus;
            engine->onFinalTranscript = [this](const QString &t) { finals << t; };
            engine->onSegmentFinal = [this](const QString &t) { segments << t; };
            engine->onDictationEnded = [this] { ++dicteesFinies; };
            engine->onBargeIn = [this](Interruption::Source s) { interruptions << s; };
            engine->onConversationEtat = [this](bool ouverte) {
                if (ouverte)
                    ++bascules;
            };
            engine->preparerModele = [this](VoiceEngine::STTEngine e) { modelesPrepares << e; };
        }
        return *engine;
    }

    void entend(const QString &t, bool final = false) { reco->rappels.resultat(t, final); }
    void realtime(bool fusion)
    {
        moteur().setRealtimeMode(true);
        moteur().setFusionVoix(fusion);
    }

    wxtest::EnFrancais enFrancais;
    std::shared_ptr<ReconnaisseurScripte::Etat> reco = std::make_shared<ReconnaisseurScripte::Etat>();
    std::shared_ptr<wxtest::MicroScripte::Etat> micro = std::make_shared<wxtest::MicroScripte::Etat>();
    std::shared_ptr<SyntheseFactice::Etat> voix = std::make_shared<SyntheseFactice::Etat>();
    std::shared_ptr<LecteurFactice::Etat> lecteur = std::make_shared<LecteurFactice::Etat>();
    QList<std::pair<int, SonsEvenements::Canal>> lecteursFaits;
    std::optional<FournisseurTTSRepli> fournisseur;
    bool avecReconnaisseur = true;
    bool avecModeles = false;
    std::shared_ptr<ModeleScripte::Etat> modele = std::make_shared<ModeleScripte::Etat>();
    bool cle = false;
    wxtest::HorlogeSimulee *horloge = nullptr;
    FXVocalBus bus;
    std::unique_ptr<VoiceEngine> engine;
    QStringList locales, finals, segments;
    QList<Interruption::Source> interruptions;
    QList<VoiceEngine::STTEngine> modelesPrepares;
    int dicteesFinies = 0;
    int bascules = 0;
};

} // namespace

TEST(RoutageVoix, RoutesEachGestureByModeAndKey)
{
    const wxtest::EnFrancais enFrancais;
    using G = CheminVoix::Genre;
    using M = ModeControleVoix;
    struct Cas {
        M mode;
        GesteVoix geste;
        bool cle;
        G attendu;
    };
    const Cas cas[] = {
        {M::local, GesteVoix::commande, true, G::captureCommande},
        {M::conversationnel, GesteVoix::commande, true, G::conversation},
        {M::conversationnel, GesteVoix::commande, false, G::captureCommande},
        {M::fusion, GesteVoix::commande, true, G::captureCommande},
        {M::conversationnel, GesteVoix::dictee, true, G::captureDictee},
        {M::local, GesteVoix::conversation, true, G::refus},
        {M::fusion, GesteVoix::conversation, false, G::refus},
        {M::fusion, GesteVoix::conversation, true, G::conversation},
        {M::conversationnel, GesteVoix::conversation, true, G::conversation},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(RoutageVoix::chemin(c.mode, c.geste, c.cle).genre, c.attendu)
            << int(c.mode) << " " << int(c.geste) << " " << c.cle;
    EXPECT_EQ(RoutageVoix::chemin(M::local, GesteVoix::conversation, true).message,
              "Le mode Local ne converse pas — choisissez Conversationnel ou Fusion.");

    EXPECT_TRUE(TapFusion::estTap(M::fusion, GesteVoix::commande, 0.3499));
    EXPECT_FALSE(TapFusion::estTap(M::fusion, GesteVoix::commande, 0.35));
    EXPECT_FALSE(TapFusion::estTap(M::conversationnel, GesteVoix::commande, 0.1));
    EXPECT_FALSE(TapFusion::estTap(M::fusion, GesteVoix::dictee, 0.1));
}

TEST_F(VoiceEngineTest, ReadsStoredSettingsWithTheirDefaults)
{
    {
        VoiceEngine &e = moteur();
        EXPECT_TRUE(e.ttsEnabled());
        EXPECT_EQ(e.ttsBackend(), "system");
        EXPECT_EQ(e.activation(), ActivationVoix::maintenir);
        EXPECT_EQ(e.microUID(), "");
        EXPECT_FALSE(e.departInstantane());
        EXPECT_FALSE(e.handsFreeEnabled());
        EXPECT_EQ(e.engine(), VoiceEngine::STTEngine::apple);
        EXPECT_EQ(e.modeControle(), ModeControleVoix::local);
        EXPECT_EQ(locales, QStringList{"fr-FR"});
        EXPECT_TRUE(e.available());
    }
    struct Cas {
        QString cle;
        QVariant stocke;
        std::function<bool(const VoiceEngine &)> verifie;
    };
    const QList<Cas> cas{
        {"ttsEnabled", "non", [](const VoiceEngine &e) { return e.ttsEnabled(); }},
        {"ttsEnabled", false, [](const VoiceEngine &e) { return !e.ttsEnabled(); }},
        {"ttsBackend", "cartesia", [](const VoiceEngine &e) { return e.ttsBackend() == "grok"; }},
        {"ttsBackend", "GROK", [](const VoiceEngine &e) { return e.ttsBackend() == "system"; }},
        {"activationVoix", "bascule",
         [](const VoiceEngine &e) { return e.activation() == ActivationVoix::bascule; }},
        {"activationVoix", "Bascule",
         [](const VoiceEngine &e) { return e.activation() == ActivationVoix::maintenir; }},
        {"sttEngine", "parakeet",
         [](const VoiceEngine &e) { return e.engine() == VoiceEngine::STTEngine::parakeet; }},
        {"sttEngine", "Whisper",
         [](const VoiceEngine &e) { return e.engine() == VoiceEngine::STTEngine::apple; }},
        {"fusionVoix", true,
         [](const VoiceEngine &e) { return e.modeControle() == ModeControleVoix::local; }},
    };
    for (const Cas &c : cas) {
        effacerReglages();
        UserDefaults::ouvrir()->setValue(c.cle, c.stocke);
        engine.reset();
        EXPECT_TRUE(c.verifie(moteur())) << c.cle.toStdString() << "=" << c.stocke.toString().toStdString();
    }
    engine.reset();
    realtime(true);
    EXPECT_EQ(moteur().modeControle(), ModeControleVoix::fusion);
    moteur().setFusionVoix(false);
    EXPECT_EQ(moteur().modeControle(), ModeControleVoix::conversationnel);
}

// French has no system recogniser here: with no model on disk the push says the French model
// is missing and points at the voice page, which tells where it goes and how to get it.
TEST_F(VoiceEngineTest, NoRecogniserForTheLanguageLeavesTheEngineUnavailable)
{
    avecReconnaisseur = false;
    VoiceEngine &e = moteur();
    EXPECT_FALSE(e.available());
    EXPECT_TRUE(e.presser(GesteVoix::dictee));
    EXPECT_FALSE(e.isRecording());
    EXPECT_EQ(e.statusMessage(),
              "Reconnaissance vocale indisponible : modèle français absent — voir Réglages › Voix");
    EXPECT_EQ(dicteesFinies, 1);
    EXPECT_EQ(e.mode(), VoiceEngine::Mode::command);
    const std::optional<QString> manque = e.modeleFrancaisManquant();
    ASSERT_TRUE(manque);
    EXPECT_TRUE(manque->contains(
        QDir::toNativeSeparators(StateDirectory::url() + "/modeles/parakeet-tdt-0.6b-v3-int8")))
        << manque->toStdString();
    EXPECT_TRUE(manque->contains("« sttEngine » à « parakeet »")) << manque->toStdString();

    // In English the refusal is the plain one: no French model would help.
    {
        const std::optional<AppLanguage> avant = Langue::override();
        Langue::setOverride(AppLanguage::En);
        engine.reset();
        VoiceEngine &en = moteur();
        en.presser(GesteVoix::commande);
        EXPECT_FALSE(en.isRecording());
        EXPECT_EQ(en.statusMessage(), "Speech recognition unavailable");
        EXPECT_FALSE(en.modeleFrancaisManquant());
        Langue::setOverride(avant);
    }
}

// A recogniser's models take seconds to load: a switch to another language and back finds the
// one it had. A capture under way at a switch still ends at once, its recognition cancelled.
TEST_F(VoiceEngineTest, ASwitchToAnotherLanguageAndBackKeepsTheRecognisersMet)
{
    VoiceEngine &e = moteur();
    ASSERT_TRUE(e.presser(GesteVoix::commande));
    entend("open");
    const struct {
        AppLanguage langue;
        QStringList locales; // those a recogniser was made for, in turn
    } cas[] = {
        {AppLanguage::En, {"fr-FR", "en-US"}},
        {AppLanguage::Fr, {"fr-FR", "en-US"}},
        {AppLanguage::En, {"fr-FR", "en-US"}},
        {AppLanguage::En, {"fr-FR", "en-US"}}, // told again with no change
    };
    int tour = 0;
    for (const auto &c : cas) {
        SCOPED_TRACE(tour);
        Langue::setOverride(c.langue);
        // Each switch tells the recogniser in force the words to expect.
        e.contextualStrings = {QStringLiteral("mot%1").arg(++tour)};
        BusWx::instance().poster(NomsWx::appLanguageChanged);
        EXPECT_EQ(reco->preparations, e.contextualStrings);
        EXPECT_EQ(locales, c.locales);
        EXPECT_FALSE(e.isRecording());
    }
    EXPECT_EQ(reco->annulations, 1);
    EXPECT_TRUE(finals.isEmpty());
}

// A warning of the engine's own shown when the language changes reads in the new language; a
// text given from outside stays as it was given.
TEST_F(VoiceEngineTest, AWarningFollowsALanguageChange)
{
    struct Cas {
        const char *quoi;
        std::function<void(VoiceEngine &)> provoquer;
        QString francais;
        QString anglais;
    };
    const QList<Cas> cas{
        {"no system voice",
         [this](VoiceEngine &e) {
             voix->disponible = false;
             e.speak("Ada a fini.");
         },
         "Voix du système indisponible — vérifiez speech-dispatcher",
         "System voice unavailable — check speech-dispatcher"},
        {"no audio input",
         [this](VoiceEngine &e) {
             micro->canaux = 0;
             e.presser(GesteVoix::commande);
         },
         "Aucune entrée audio", "No audio input"},
    };
    const std::optional<AppLanguage> avant = Langue::override();
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.quoi);
        engine.reset();
        voix->disponible = true;
        micro->canaux = 1;
        Langue::setOverride(AppLanguage::Fr);
        VoiceEngine &e = moteur();
        c.provoquer(e);
        EXPECT_EQ(e.statusMessage(), c.francais);
        QSignalSpy change(&e, &VoiceEngine::changed);
        const std::pair<AppLanguage, QString> tours[] = {
            {AppLanguage::En, c.anglais}, {AppLanguage::Fr, c.francais}, {AppLanguage::En, c.anglais}};
        for (const auto &[langue, attendu] : tours) {
            Langue::setOverride(langue);
            BusWx::instance().poster(NomsWx::appLanguageChanged);
            EXPECT_EQ(e.statusMessage(), attendu);
        }
        EXPECT_GE(change.count(), 3);
        e.setStatusMessage("venu d'ailleurs");
        Langue::setOverride(AppLanguage::Fr);
        BusWx::instance().poster(NomsWx::appLanguageChanged);
        EXPECT_EQ(e.statusMessage(), "venu d'ailleurs");
    }
    Langue::setOverride(avant);
}

// The system recogniser's models load for seconds after the start: the journal says when it
// listens, or that it never will.
TEST_F(VoiceEngineTest, TheJournalSaysWhenTheSystemRecogniserIsReady)
{
    for (const auto &[pret, etat] : {std::pair{true, "apple-pret"}, std::pair{false, "apple-echec"}}) {
        engine.reset();
        QFile::remove(JournalVoixLocale::chemin());
        moteur();
        EXPECT_TRUE(evenements("modele").isEmpty()) << etat;
        ASSERT_TRUE(reco->quandPret) << etat;
        reco->quandPret(pret);
        ASSERT_EQ(evenements("modele").size(), 1) << etat;
        EXPECT_EQ(evenements("modele").first().value("etat").toString(), etat);
    }
}

TEST_F(VoiceEngineTest, StatusAndEngineChangesAreJournaledOnce)
{
    VoiceEngine &e = moteur();
    e.setStatusMessage("Micro occupé");
    e.setStatusMessage("Micro occupé");
    e.setStatusMessage("");
    e.setEngine(VoiceEngine::STTEngine::apple);
    e.setEngine(VoiceEngine::STTEngine::whisper);
    EXPECT_EQ(evenements("statut").size(), 1);
    ASSERT_EQ(evenements("moteur").size(), 1);
    EXPECT_EQ(evenements("moteur").first().value("moteur").toString(), "whisper");
    EXPECT_EQ(UserDefaults::ouvrir()->value("sttEngine").toString(), "whisper");
    EXPECT_FALSE(evenements("statut").first().value("t").toString().isEmpty());
    // Spoken requests land in this file: nobody else may read it.
    EXPECT_EQ(QFile::permissions(JournalVoixLocale::chemin()) & (QFile::ReadGroup | QFile::ReadOther), 0);
}

TEST_F(VoiceEngineTest, HoldToTalkDeliversTheTextOnScreenAtRelease)
{
    VoiceEngine &e = moteur();
    e.contextualStrings = {"Ada"};
    ASSERT_TRUE(e.presser(GesteVoix::commande));
    EXPECT_TRUE(e.isRecording());
    EXPECT_EQ(bus.etatBord(), FXVocalBus::EtatBord::ecoute);
    EXPECT_EQ(reco->indices, QStringList{"Ada"});
    EXPECT_TRUE(interruptions.isEmpty()) << "a held key may still be a chord";
    micro->tap(std::vector<float>(1024, 0.5f));
    EXPECT_EQ(reco->echantillons, 1024u);
    EXPECT_DOUBLE_EQ(e.audioLevel(), 1.0);
    entend("ouvre un");
    EXPECT_EQ(interruptions, QList{Interruption::Source::pushToTalk})
        << "words heard: the press was no chord";
    entend("ouvre un terminal");
    horloge->avancer(2s);
    e.terminer(GesteVoix::commande);
    EXPECT_EQ(finals, QStringList{"ouvre un terminal"});
    EXPECT_FALSE(e.isRecording());
    EXPECT_FALSE(micro->enMarche);
    EXPECT_EQ(e.audioLevel(), 0.0);
    EXPECT_EQ(reco->fins, 1);
    // The recogniser's own final answer comes later: shown, never delivered twice.
    entend("ouvre un terminal.", true);
    EXPECT_EQ(finals.size(), 1);
    EXPECT_EQ(e.partialTranscript(), "ouvre un terminal.");
    ASSERT_EQ(evenements("session").size(), 1);
    EXPECT_EQ(evenements("session").first().value("mode").toString(), "commande");
    EXPECT_EQ(evenements("session").first().value("hz").toInt(), 16000);
    ASSERT_EQ(evenements("fin").size(), 1);
    EXPECT_EQ(evenements("fin").first().value("caracteres").toInt(), 17);
}

// A recogniser decoding on a thread of its own lags behind the microphone (by seconds at the
// first press after a launch, while its models load; by tens of them on a loaded machine): the
// command is the text of all its audio, told once it has caught up, not what showed at the
// release (often nothing then, or a guess from the first words).
TEST_F(VoiceEngineTest, ACommandLetGoWaitsForTheTextOfAllItsAudio)
{
    const struct {
        const char *nom;
        std::optional<QString> aLaFin; // what the recogniser tells at the end; none: an error instead
        bool echap = false;            // Escape before it comes
        bool appuiSuivant = false;     // the key pressed again before it comes
        QStringList attendu;
        std::chrono::seconds retard{1}; // how long after the release it comes
    } cas[] = {
        {"the whole order, told after the release", "open a terminal", false, false, {"open a terminal"}},
        {"the whole order, told a minute after the release",
         "open a terminal",
         false,
         false,
         {"open a terminal"},
         60s},
        {"a blank end keeps what showed", "", false, false, {"open"}},
        {"a recogniser that fails before it catches up: what showed", std::nullopt, false, false, {"open"}},
        {"Escape meanwhile drops it", "open a terminal", true, false, {}},
        {"pressed again meanwhile: the first goes with what showed",
         "open a terminal",
         false,
         true,
         {"open"}},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.nom);
        engine.reset();
        finals.clear();
        reco->enRetard = true;
        VoiceEngine &e = moteur();
        const int fins = int(evenements("fin").size());
        ASSERT_TRUE(e.presser(GesteVoix::commande));
        entend("open");
        e.terminer(GesteVoix::commande);
        EXPECT_FALSE(e.isRecording());
        EXPECT_FALSE(micro->enMarche) << "the microphone closes at the release";
        EXPECT_TRUE(e.commandeEnDecodage());
        EXPECT_TRUE(finals.isEmpty()) << "nothing delivered before the recogniser has caught up";
        if (c.echap)
            e.cancel();
        if (c.appuiSuivant)
            e.presser(GesteVoix::commande);
        const auto fin = reco->fin;
        const auto rappels = reco->rappels;
        horloge->avancer(c.retard);
        EXPECT_TRUE(finals.isEmpty() || c.appuiSuivant) << "nothing delivered while it still decodes";
        // As a recogniser does: its last result, then the end.
        if (fin && c.aLaFin) {
            rappels.resultat(*c.aLaFin, true);
            fin(*c.aLaFin);
        } else if (!c.aLaFin && rappels.erreur)
            rappels.erreur(QStringLiteral("decoder lost"));
        horloge->avancer(15s);
        EXPECT_EQ(finals, c.attendu);
        EXPECT_FALSE(e.commandeEnDecodage());
        EXPECT_EQ(int(evenements("fin").size()) - fins, c.echap ? 0 : 1)
            << "one journal line per command delivered";
    }
    reco->enRetard = false;
}

// The last words said before the key is let go are still on their way from the microphone at
// the release (in the source, a buffer not yet full, the converter's tail): they reach the
// recogniser before it is asked to finish, or the end of the order is lost.
TEST_F(VoiceEngineTest, TheReleaseHandsTheRecogniserWhatTheMicrophoneStillHeld)
{
    for (const bool enRetard : {false, true}) {
        SCOPED_TRACE(enRetard ? "a recogniser lagging behind" : "a recogniser on time");
        engine.reset();
        finals.clear();
        reco = std::make_shared<ReconnaisseurScripte::Etat>();
        reco->enRetard = enRetard;
        micro = std::make_shared<wxtest::MicroScripte::Etat>();
        VoiceEngine &e = moteur();
        ASSERT_TRUE(e.presser(GesteVoix::commande));
        micro->tap(std::vector<float>(1024, 0.1f));
        entend("ouvre un");
        micro->enAttente.assign(600, 0.1f);
        e.terminer(GesteVoix::commande);
        EXPECT_EQ(reco->echantillons, 1624u);
        EXPECT_EQ(reco->echantillonsALaFin, 1624u) << "all the audio is in before the end is asked";
        EXPECT_EQ(reco->fins, 1);
        EXPECT_FALSE(micro->enMarche);
        EXPECT_FALSE(micro->tap) << "nothing heard after the release";
        if (enRetard) {
            ASSERT_TRUE(reco->fin);
            reco->fin("ouvre un terminal");
        }
        EXPECT_EQ(finals, QStringList{enRetard ? "ouvre un terminal" : "ouvre un"});
    }
}

// A person presses and speaks at once, while the key's press still waits to know it is no
// chord: the microphone opens as the key goes down, and the capture hears from there on (not what
// a warm microphone heard before the key). A chord that comes first closes it, hearing nothing.
TEST_F(VoiceEngineTest, WordsSaidAsTheKeyGoesDownAreHeard)
{
    const struct {
        const char *nom;
        bool instantane;        // the microphone already runs between captures
        size_t avantLaTouche;   // what it heard before the key went down
        bool accord;            // another key comes before the press
        size_t attendusDAvance; // what the capture is handed before the live buffers
    } cas[] = {
        {"a cold microphone opened by the key", false, 0, false, 150 * 16},
        {"a warm microphone: from the key on, with its margin", true, 32000, false, 250 * 16},
        {"a chord before the press", false, 0, true, 0},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.nom);
        engine.reset();
        effacerReglages();
        finals.clear();
        reco = std::make_shared<ReconnaisseurScripte::Etat>();
        micro = std::make_shared<wxtest::MicroScripte::Etat>();
        VoiceEngine &e = moteur();
        e.setDepartInstantane(c.instantane);
        micro->entendu.assign(c.avantLaTouche, 0.5f);
        const int demarrages = micro->demarrages;
        e.anticiper(GesteVoix::commande);
        EXPECT_TRUE(micro->enMarche) << "open from the key's going down";
        EXPECT_EQ(micro->demarrages, c.instantane ? demarrages : demarrages + 1);
        // The words, in the 150 ms the key is held before its press.
        micro->entendu.insert(micro->entendu.end(), 150 * 16, 0.25f);
        horloge->avancer(150ms);
        if (c.accord) {
            e.renoncer(GesteVoix::commande);
            EXPECT_EQ(micro->enMarche, c.instantane);
            EXPECT_EQ(reco->demarrages, 0);
            continue;
        }
        ASSERT_TRUE(e.presser(GesteVoix::commande, 150ms));
        micro->tap(std::vector<float>(1024, 0.75f));
        ASSERT_EQ(reco->audio.size(), c.attendusDAvance + 1024);
        EXPECT_EQ(std::count(reco->audio.begin(), reco->audio.end(), 0.25f), 150 * 16)
            << "every word said since the key went down";
        EXPECT_EQ(reco->audio.back(), 0.75f) << "then the live buffers";
        e.terminer(GesteVoix::commande);
        EXPECT_EQ(micro->enMarche, c.instantane);
    }
}

// The hint words the cockpit gives are told to the recogniser as soon as they are known, not at
// the press that would wait for them.
TEST_F(VoiceEngineTest, HintWordsAreToldToTheRecogniserAhead)
{
    VoiceEngine &e = moteur();
    e.contextualStrings = {"Ada", "Merlin"};
    e.preparerIndices();
    EXPECT_EQ(reco->preparations, (QStringList{"Ada", "Merlin"}));
}

// A key held for a voice gesture may turn out to be a chord at any moment (right Alt, then Tab
// a second later): what it started is undone with nothing sent, and it interrupted nothing. A
// key let go alone, or one whose words are heard, interrupts the cockpit as a press does.
TEST_F(VoiceEngineTest, AChordInterruptsNothingAndSendsNothing)
{
    const struct {
        const char *nom;
        QString entendu;
        bool accord;
        bool interrompu;
        QStringList attendu;
    } cas[] = {
        {"a chord before any word", "", true, false, {}},
        {"a chord after words came", "open", true, true, {}},
        {"a tap, let go alone", "", false, true, {}},
        {"held alone and spoken", "open claude", false, true, {"open claude"}},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.nom);
        engine.reset();
        finals.clear();
        interruptions.clear();
        VoiceEngine &e = moteur();
        ASSERT_TRUE(e.presser(GesteVoix::commande));
        if (!c.entendu.isEmpty())
            entend(c.entendu);
        if (c.accord)
            e.abandonner(GesteVoix::commande);
        else
            e.terminer(GesteVoix::commande);
        horloge->avancer(15s);
        EXPECT_FALSE(e.isRecording());
        EXPECT_EQ(finals, c.attendu);
        EXPECT_EQ(interruptions.size(), c.interrompu ? 1 : 0);
    }
    // The microphone button is no key that may be a chord: it interrupts at once.
    engine.reset();
    interruptions.clear();
    moteur().toggle();
    EXPECT_EQ(interruptions, QList{Interruption::Source::pushToTalk});
}

TEST_F(VoiceEngineTest, BlankCaptureDeliversNothingAndFlashesTheEdge)
{
    VoiceEngine &e = moteur();
    e.presser(GesteVoix::commande);
    entend("   ");
    e.terminer(GesteVoix::commande);
    EXPECT_TRUE(finals.isEmpty());
    EXPECT_EQ(bus.etatBord(), FXVocalBus::EtatBord::nonCompris);
    horloge->avancer(600ms);
    EXPECT_EQ(bus.etatBord(), FXVocalBus::EtatBord::nonCompris);
    horloge->avancer(200ms);
    EXPECT_EQ(bus.etatBord(), FXVocalBus::EtatBord::repos);
}

TEST_F(VoiceEngineTest, TheNotUnderstoodFlashEndsAndNeverHidesANewCapture)
{
    VoiceEngine &e = moteur();
    // Timers that wake 5 % early still end the flash.
    horloge->enAvance = 0.05;
    e.presser(GesteVoix::commande);
    e.terminer(GesteVoix::commande);
    ASSERT_EQ(bus.etatBord(), FXVocalBus::EtatBord::nonCompris);
    horloge->avancer(700ms);
    EXPECT_EQ(bus.etatBord(), FXVocalBus::EtatBord::repos);

    // A blank command still being decoded when the key is pressed again: the new capture's
    // listening band shows at once, not the old one's flash.
    reco->enRetard = true;
    e.presser(GesteVoix::commande);
    e.terminer(GesteVoix::commande);
    ASSERT_EQ(bus.etatBord(), FXVocalBus::EtatBord::repos);
    e.presser(GesteVoix::commande);
    EXPECT_TRUE(e.isRecording());
    EXPECT_EQ(bus.etatBord(), FXVocalBus::EtatBord::ecoute);
    horloge->avancer(2s);
    EXPECT_EQ(bus.etatBord(), FXVocalBus::EtatBord::ecoute);
    EXPECT_TRUE(finals.isEmpty());
}

TEST_F(VoiceEngineTest, FusionTapOpensTheConversationOnlyWithAKey)
{
    struct Cas {
        bool cle;
        std::chrono::milliseconds tenu;
        bool conversation;
    };
    for (const Cas c : {Cas{true, 300ms, true}, Cas{true, 350ms, false}, Cas{false, 300ms, false}}) {
        engine.reset();
        finals.clear();
        bascules = 0;
        cle = c.cle;
        realtime(true);
        VoiceEngine &e = moteur();
        ASSERT_TRUE(e.presser(GesteVoix::commande));
        entend("statut");
        horloge->avancer(c.tenu);
        e.terminer(GesteVoix::commande);
        EXPECT_EQ(bascules, c.conversation ? 1 : 0) << c.tenu.count();
        EXPECT_EQ(finals, c.conversation ? QStringList{} : QStringList{"statut"}) << c.tenu.count();
        // The conversation's microphone stays open.
        EXPECT_EQ(e.isRecording(), c.conversation) << c.tenu.count();
    }
}

TEST_F(VoiceEngineTest, ConversationalAndLocalModesRouteTheKeys)
{
    cle = true;
    realtime(false);
    VoiceEngine &e = moteur();
    EXPECT_TRUE(e.presser(GesteVoix::commande));
    e.terminer(GesteVoix::commande);
    EXPECT_EQ(bascules, 1);
    EXPECT_TRUE(e.enConversation());
    e.basculerConversation();
    EXPECT_FALSE(e.isRecording());

    e.setRealtimeMode(false);
    EXPECT_FALSE(e.presser(GesteVoix::conversation));
    EXPECT_EQ(e.statusMessage(), "Le mode Local ne converse pas — choisissez Conversationnel ou Fusion.");
    EXPECT_EQ(bascules, 1);
    EXPECT_FALSE(e.isRecording());
}

TEST_F(VoiceEngineTest, ToggleActivationStartsAndStopsOnPresses)
{
    moteur().setActivation(ActivationVoix::bascule);
    EXPECT_EQ(UserDefaults::ouvrir()->value("activationVoix").toString(), "bascule");
    VoiceEngine &e = moteur();
    EXPECT_TRUE(e.presser(GesteVoix::commande));
    e.terminer(GesteVoix::commande);
    EXPECT_TRUE(e.isRecording());
    entend("lance les tests");
    EXPECT_TRUE(e.presser(GesteVoix::commande));
    EXPECT_FALSE(e.isRecording());
    EXPECT_EQ(finals, QStringList{"lance les tests"});
}

TEST_F(VoiceEngineTest, HoldModeIgnoresASecondKeyWhileCapturing)
{
    VoiceEngine &e = moteur();
    ASSERT_TRUE(e.presser(GesteVoix::commande));
    EXPECT_FALSE(e.presser(GesteVoix::dictee));
    EXPECT_EQ(e.mode(), VoiceEngine::Mode::command);
    EXPECT_EQ(reco->demarrages, 1);
}

TEST_F(VoiceEngineTest, DictationDeliversSegmentsAndEndsAfterThreeRapidEmptyOnes)
{
    VoiceEngine &e = moteur();
    ASSERT_TRUE(e.presser(GesteVoix::dictee));
    EXPECT_EQ(e.mode(), VoiceEngine::Mode::dictation);
    EXPECT_TRUE(interruptions.isEmpty()); // dictation does not cut the cockpit short
    entend("bonjour", true);
    EXPECT_EQ(segments, QStringList{"bonjour"});
    EXPECT_TRUE(e.isRecording());
    EXPECT_EQ(reco->demarrages, 2);

    // An empty segment a second or more after the last one neither counts nor resets.
    horloge->avancer(200ms);
    entend("", true);
    horloge->avancer(200ms);
    entend("", true);
    horloge->avancer(1500ms);
    entend("", true);
    EXPECT_TRUE(e.isRecording());
    horloge->avancer(200ms);
    entend("", true);
    EXPECT_FALSE(e.isRecording());
    EXPECT_EQ(e.mode(), VoiceEngine::Mode::command);
    EXPECT_EQ(dicteesFinies, 1);
    EXPECT_EQ(segments, QStringList{"bonjour"});
}

TEST_F(VoiceEngineTest, ReleasingDictationDeliversTheRestAndDropsLateResults)
{
    VoiceEngine &e = moteur();
    e.presser(GesteVoix::dictee);
    entend("la suite ");
    e.terminer(GesteVoix::dictee);
    EXPECT_EQ(segments, QStringList{"la suite "});
    EXPECT_EQ(dicteesFinies, 1);
    EXPECT_EQ(e.intentionCourante(), GesteVoix::commande);
    entend("trop tard", true);
    EXPECT_EQ(e.partialTranscript(), "");
    EXPECT_EQ(segments.size(), 1);

    e.presser(GesteVoix::commande);
    entend("annule");
    e.cancel();
    entend("annule ça", true);
    reco->rappels.erreur("perdu");
    EXPECT_TRUE(finals.isEmpty());
    EXPECT_EQ(e.partialTranscript(), "");
    EXPECT_TRUE(evenements("erreur").isEmpty());
}

TEST_F(VoiceEngineTest, RecogniserErrorEndsTheCommandWithItsText)
{
    VoiceEngine &e = moteur();
    e.presser(GesteVoix::commande);
    entend("ferme Ada");
    reco->rappels.erreur("réseau coupé");
    EXPECT_EQ(finals, QStringList{"ferme Ada"});
    ASSERT_EQ(evenements("erreur").size(), 1);
    EXPECT_EQ(evenements("erreur").first().value("contexte").toString(), "apple-reconnaissance");
}

TEST_F(VoiceEngineTest, TranscriptClearsTenSecondsAfterTheCaptureUnlessANewOneStarted)
{
    VoiceEngine &e = moteur();
    e.presser(GesteVoix::commande);
    entend("statut");
    e.terminer(GesteVoix::commande);
    horloge->avancer(9900ms);
    EXPECT_EQ(e.partialTranscript(), "statut");
    horloge->avancer(100ms);
    EXPECT_EQ(e.partialTranscript(), "");

    e.presser(GesteVoix::commande);
    entend("premier");
    e.terminer(GesteVoix::commande);
    horloge->avancer(5s);
    e.presser(GesteVoix::commande);
    entend("second");
    horloge->avancer(6s);
    EXPECT_EQ(e.partialTranscript(), "second");
}

TEST_F(VoiceEngineTest, StartFailuresSayWhy)
{
    struct Cas {
        std::function<void(VoiceEngineTest &)> prepare;
        QString message;
        bool modele = false;
    };
    const QList<Cas> cas{
        {[](VoiceEngineTest &t) { t.micro->existe = false; }, "Micro ou reconnaissance vocale refusé"},
        {[](VoiceEngineTest &t) { t.micro->canaux = 0; }, "Aucune entrée audio"},
        {[](VoiceEngineTest &t) { t.micro->echec = "périphérique occupé"; },
         "Démarrage audio impossible : périphérique occupé"},
        {[](VoiceEngineTest &t) { t.reco->disponible = false; },
         "Reconnaissance vocale indisponible : modèle français absent — voir Réglages › Voix"},
    };
    for (const Cas &c : cas) {
        engine.reset();
        reco = std::make_shared<ReconnaisseurScripte::Etat>();
        micro = std::make_shared<wxtest::MicroScripte::Etat>();
        dicteesFinies = 0;
        c.prepare(*this);
        VoiceEngine &e = moteur();
        e.presser(GesteVoix::dictee);
        EXPECT_FALSE(e.isRecording()) << c.message.toStdString();
        EXPECT_EQ(e.statusMessage(), c.message);
        EXPECT_FALSE(e.available()) << c.message.toStdString();
        EXPECT_EQ(e.mode(), VoiceEngine::Mode::command) << c.message.toStdString();
        EXPECT_EQ(dicteesFinies, 1) << c.message.toStdString();
        EXPECT_FALSE(micro->enMarche) << c.message.toStdString();
    }
}

TEST_F(VoiceEngineTest, EveryChosenInputReachesTheMicrophoneTheSystemDefaultToo)
{
    VoiceEngine &e = moteur();
    micro->choisis.clear();
    e.setMicroUID("micro-b");
    e.setMicroUID("");
    EXPECT_EQ(micro->choisis, (QStringList{"micro-b", ""})) << "the system default left micro-b in use";
}

TEST_F(VoiceEngineTest, ChosenModelNotReadyFallsBackToTheSystemRecogniser)
{
    for (auto [moteurChoisi, message] :
         {std::pair{VoiceEngine::STTEngine::parakeet,
                    "Modèle Parakeet en préparation — reconnaissance du système utilisée"},
          std::pair{VoiceEngine::STTEngine::whisper,
                    "Modèle Whisper en préparation — reconnaissance du système utilisée"}}) {
        engine.reset();
        modelesPrepares.clear();
        moteur().setEngine(moteurChoisi);
        VoiceEngine &e = moteur();
        e.presser(GesteVoix::commande);
        EXPECT_TRUE(e.isRecording());
        EXPECT_EQ(modelesPrepares, QList{moteurChoisi});
        EXPECT_EQ(lignesJournal().last().value("evt").toString(), "session");
        EXPECT_TRUE(evenements("statut").last().value("message").toString() == message);
        e.cancel();
    }
}

TEST_F(VoiceEngineTest, SpeechShowsOnTheEdgeAndStopsAtOnce)
{
    VoiceEngine &e = moteur();
    e.speak("  \n ");
    EXPECT_TRUE(voix->dites.isEmpty());
    e.speak(" Ada a fini. ");
    EXPECT_EQ(voix->dites, QStringList{"Ada a fini."});
    EXPECT_EQ(bus.etatBord(), FXVocalBus::EtatBord::parole);
    // A blank line does not interrupt what is being said.
    e.speak(" ");
    EXPECT_EQ(voix->arrets, 0);
    voix->fin();
    EXPECT_EQ(bus.etatBord(), FXVocalBus::EtatBord::repos);

    e.speak("une");
    e.stopAllSpeech();
    EXPECT_FALSE(voix->parle);
    EXPECT_FALSE(e.enTrainDeParler());

    e.setTtsEnabled(false);
    e.speak("rien");
    EXPECT_EQ(voix->dites.size(), 2);
}

TEST(PCMStreamPlayer, ConvertsLittleEndianSamples)
{
    EXPECT_TRUE(PCMStreamPlayer::depuisInt16LE({}).empty());
    EXPECT_TRUE(PCMStreamPlayer::depuisInt16LE(QByteArray(1, '\x01')).empty());
    EXPECT_EQ(PCMStreamPlayer::depuisInt16LE(QByteArray(4801, '\0')).size(), 2400u);
    const auto v = PCMStreamPlayer::depuisInt16LE(QByteArray::fromHex("0080ff7f0000"));
    ASSERT_EQ(v.size(), 3u);
    EXPECT_EQ(v[0], -1.0f);
    EXPECT_EQ(v[1], 32767.0f / 32768.0f);
    EXPECT_EQ(v[2], 0.0f);
}

TEST(RequeteTTSRepli, TakesTheVoiceFromTheKeyFileOnly)
{
    const FournisseurTTSRepli &f = FournisseurTTSRepli::grok();
    EXPECT_EQ(RequeteTTSRepli::voix({{"XAI_TTS_VOICE", " \tara  "}}, f), "ara");
    EXPECT_EQ(RequeteTTSRepli::voix({{"XAI_TTS_VOICE", "  "}}, f), "eve");
    EXPECT_EQ(RequeteTTSRepli::voix({}, f), "eve");
    EXPECT_FALSE(FournisseurTTSRepli::actif({"OPENAI_API_KEY"}));
    EXPECT_EQ(FournisseurTTSRepli::actif({"XAI_API_KEY"}), f);
}

class VoixHTTPTest : public VoiceEngineTest {
public:
    void SetUp() override
    {
        VoiceEngineTest::SetUp();
        wxtest::poserEnv({{"XAI_API_KEY", "cle-secrete"}});
        FournisseurTTSRepli f = FournisseurTTSRepli::grok();
        f.endpoint = serveur.racine() + "/v1/tts";
        fournisseur = f;
        moteur().setTtsBackend("grok");
    }
    void TearDown() override
    {
        wxtest::poserEnv({});
        VoiceEngineTest::TearDown();
    }
    wxtest::ServeurOpenAIFactice serveur;
};

TEST_F(VoixHTTPTest, StreamsTheServiceAudioInChunksAndEndsOnce)
{
    const wxtest::EnFrancais enFrancais;
    serveur.toujours({200, {}, {QByteArray(3000, '\1'), QByteArray(7000, '\1')}});
    int fins = 0;
    QObject::connect(&bus, &FXVocalBus::changed, [&] {
        if (bus.etatBord() == FXVocalBus::EtatBord::repos)
            ++fins;
    });
    moteur().speak(" Bonjour ");
    ASSERT_TRUE(wxtest::attendre([&] { return !moteur().enTrainDeParler(); }));
    EXPECT_EQ(lecteur->tampons, (QList<size_t>{2400, 2400, 200}));
    EXPECT_EQ(lecteursFaits,
              (QList<std::pair<int, SonsEvenements::Canal>>{{24000, SonsEvenements::Canal::reponses}}));
    EXPECT_EQ(fins, 1);
    EXPECT_TRUE(voix->dites.isEmpty());
    ASSERT_EQ(serveur.requetes().size(), 1);
    const wxtest::RequeteOpenAI &r = serveur.requetes().first();
    EXPECT_EQ(r.chemin, "/v1/tts");
    EXPECT_EQ(r.entetes.value("authorization"), "Bearer cle-secrete");
    EXPECT_EQ(r.json(),
              (QJsonObject{{"text", "Bonjour"},
                           {"language", "fr"},
                           {"voice_id", "eve"},
                           {"output_format", QJsonObject{{"codec", "pcm"}, {"sample_rate", 24000}}}}));
}

TEST_F(VoixHTTPTest, FailuresOfTheServiceFallBackToTheSystemVoice)
{
    struct Cas {
        const char *nom;
        wxtest::ReponseScriptee reponse;
    };
    const QList<Cas> cas{
        {"refus", {401, {}, {QByteArray(9600, '\1')}}},
        {"vide", {200, {}, {}}},
    };
    for (const Cas &c : cas) {
        voix->dites.clear();
        lecteur->tampons.clear();
        serveur.toujours(c.reponse);
        moteur().speak("Ada a fini.");
        ASSERT_TRUE(wxtest::attendre([&] { return !voix->dites.isEmpty(); })) << c.nom;
        EXPECT_EQ(voix->dites, QStringList{"Ada a fini."}) << c.nom;
        EXPECT_TRUE(lecteur->tampons.isEmpty()) << c.nom;
        voix->fin();
    }

    // No key at all: the system voice without asking the service.
    const qsizetype avant = serveur.requetes().size();
    wxtest::poserEnv({{"XAI_API_KEY", " \t "}});
    voix->dites.clear();
    moteur().speak("Sans clé");
    EXPECT_EQ(voix->dites, QStringList{"Sans clé"});
    EXPECT_EQ(serveur.requetes().size(), avant);
}

TEST_F(VoixHTTPTest, ANewLineOrAStopSilencesTheStreamAtOnce)
{
    wxtest::ReponseScriptee lente{200, {}, {QByteArray(4800, '\1'), QByteArray(4800, '\1')}};
    lente.pauseMs = 300;
    serveur.toujours(lente);
    moteur().speak("première");
    ASSERT_TRUE(wxtest::attendre([&] { return lecteur->tampons.size() == 1; }));
    const int generation = moteur().grokGeneration();
    moteur().speak("seconde");
    EXPECT_GE(lecteur->arrets, 1);
    EXPECT_EQ(moteur().grokGeneration(), generation + 1);
    ASSERT_TRUE(wxtest::attendre([&] { return !moteur().enTrainDeParler(); }));
    // The first stream was dropped: only the second line's two chunks follow its first one.
    EXPECT_EQ(lecteur->tampons.size(), 3);

    moteur().speak("troisième");
    ASSERT_TRUE(wxtest::attendre([&] { return lecteur->tampons.size() == 4; }));
    moteur().stopAllSpeech();
    EXPECT_FALSE(lecteur->enMarche);
    EXPECT_FALSE(moteur().enTrainDeParler());
    QTest::qWait(400);
    EXPECT_EQ(lecteur->tampons.size(), 4);
}

namespace {

class ModeleVoixTest : public VoiceEngineTest {
public:
    void SetUp() override
    {
        VoiceEngineTest::SetUp();
        avecModeles = true;
    }
    // The chosen model, prepared and ready.
    VoiceEngine &pret(VoiceEngine::STTEngine e)
    {
        UserDefaults::ouvrir()->setValue("sttEngine", VoiceEngine::brut(e));
        VoiceEngine &m = moteur(); // the construction prepares it
        EXPECT_EQ(modele->preparations, 1);
        modele->progres(0.5);
        EXPECT_EQ(m.parakeetState().progres + m.whisperState().progres, 0.5);
        modele->fin(std::nullopt);
        modele->progres(0.7); // late: the model stays ready
        EXPECT_EQ(e == VoiceEngine::STTEngine::parakeet ? m.parakeetState() : m.whisperState(),
                  VoiceEngine::WhisperState::pret());
        return m;
    }
    // `ms` of audio through the microphone, the clock moving with it.
    void parler(int ms)
    {
        for (int fait = 0; fait < ms; fait += 64) {
            if (micro->tap)
                micro->tap(std::vector<float>(1024, 0.05f));
            horloge->avancer(64ms);
        }
    }
    void repondre(const QString &texte, std::optional<QString> erreur = std::nullopt)
    {
        ASSERT_FALSE(modele->appels.isEmpty());
        modele->appels.takeFirst().fin({texte, erreur});
    }
};

} // namespace

TEST_F(ModeleVoixTest, ACaptureWhileTheModelPreparesIsHeardByTheSystemRecogniser)
{
    UserDefaults::ouvrir()->setValue("sttEngine", "parakeet");
    VoiceEngine &e = moteur();
    EXPECT_EQ(e.parakeetState().genre, VoiceEngine::WhisperState::Genre::downloading);
    e.presser(GesteVoix::commande);
    EXPECT_TRUE(e.isRecording());
    EXPECT_FALSE(e.usingParakeet());
    EXPECT_EQ(reco->demarrages, 1);
    EXPECT_EQ(modele->preparations, 1); // not restarted
    EXPECT_EQ(evenements("statut").last().value("message").toString(),
              "Modèle Parakeet en préparation — reconnaissance du système utilisée");
    EXPECT_EQ(evenements("modele").first().value("etat").toString(), "parakeet-chargement");

    // A failed preparation is tried again at the next capture.
    e.cancel();
    modele->fin(QStringLiteral("réseau coupé"));
    EXPECT_EQ(e.parakeetState().genre, VoiceEngine::WhisperState::Genre::failed);
    EXPECT_EQ(e.parakeetState().message, "réseau coupé");
    e.presser(GesteVoix::commande);
    EXPECT_EQ(modele->preparations, 2);
}

TEST_F(ModeleVoixTest, PartialsEveryPeriodThenOneFinalTranscriptionAtRelease)
{
    struct Cas {
        VoiceEngine::STTEngine moteur;
        int periodeMs;
    };
    for (const Cas &c :
         {Cas{VoiceEngine::STTEngine::parakeet, 1200}, Cas{VoiceEngine::STTEngine::whisper, 2500}}) {
        engine.reset();
        modele = std::make_shared<ModeleScripte::Etat>();
        finals.clear();
        VoiceEngine &e = pret(c.moteur);
        e.presser(GesteVoix::commande);
        ASSERT_TRUE(e.isRecording());
        EXPECT_EQ(reco->demarrages, 0);

        // Nothing is transcribed before 0.5 s of audio.
        parler(400);
        horloge->avancer(std::chrono::milliseconds(c.periodeMs));
        EXPECT_TRUE(modele->appels.isEmpty());
        parler(c.periodeMs);
        ASSERT_EQ(modele->appels.size(), 1);
        EXPECT_GT(modele->appels[0].echantillons, 8000u);
        EXPECT_EQ(modele->appels[0].langue, "fr");
        // No second call while one is in flight.
        parler(3 * c.periodeMs);
        EXPECT_EQ(modele->appels.size(), 1);
        repondre("ouvre un");
        EXPECT_EQ(e.partialTranscript(), "ouvre un");

        e.terminer(GesteVoix::commande);
        EXPECT_FALSE(e.isRecording());
        ASSERT_EQ(modele->appels.size(), 1); // the final one
        repondre("  ouvre un terminal \n");
        EXPECT_EQ(finals, QStringList{"ouvre un terminal"});
        EXPECT_EQ(e.partialTranscript(), "ouvre un terminal");
    }
    const QJsonObject fin = evenements("fin").first();
    EXPECT_EQ(fin.value("moteur").toString(), "parakeet");
    EXPECT_EQ(fin.value("caracteres").toInt(), 17);
}

// The journal's end of a transcription counts what a reader sees as characters: an accent
// written as its own mark and a sign outside the basic plane count once.
TEST_F(ModeleVoixTest, TheEndOfATranscriptionCountsCharactersNotCodeUnits)
{
    VoiceEngine &e = pret(VoiceEngine::STTEngine::parakeet);
    e.presser(GesteVoix::commande);
    parler(1000);
    e.terminer(GesteVoix::commande);
    ASSERT_EQ(modele->appels.size(), 1);
    const QString texte = QString::fromUtf8("joue cafe\u0301 \U0001F3B5");
    ASSERT_EQ(texte.size(), 13);
    repondre(texte);
    ASSERT_FALSE(evenements("fin").isEmpty());
    EXPECT_EQ(evenements("fin").last().value("caracteres").toInt(), 11);
}

// The model's final transcription is of all the audio, the microphone's last part included.
TEST_F(ModeleVoixTest, TheFinalTranscriptionHasWhatTheMicrophoneStillHeldAtRelease)
{
    VoiceEngine &e = pret(VoiceEngine::STTEngine::parakeet);
    e.presser(GesteVoix::commande);
    ASSERT_TRUE(e.usingParakeet());
    parler(1000); // within the first period: no partial transcription yet
    ASSERT_TRUE(modele->appels.isEmpty());
    micro->enAttente.assign(600, 0.05f);
    e.terminer(GesteVoix::commande);
    ASSERT_EQ(modele->appels.size(), 1);
    EXPECT_EQ(modele->appels[0].echantillons, 16u * 1024u + 600u);
    EXPECT_FALSE(micro->tap);
}

// An on-device model hears every language: a language change leaves its capture running, and
// the release still delivers what it heard.
TEST_F(ModeleVoixTest, ALanguageChangeLeavesAModelCaptureRunning)
{
    VoiceEngine &e = pret(VoiceEngine::STTEngine::parakeet);
    e.presser(GesteVoix::commande);
    ASSERT_TRUE(e.usingParakeet());
    parler(1000);
    const std::optional<AppLanguage> avant = Langue::override();
    Langue::setOverride(AppLanguage::En);
    BusWx::instance().poster(NomsWx::appLanguageChanged);
    EXPECT_TRUE(e.isRecording());
    EXPECT_TRUE(e.usingParakeet());
    e.terminer(GesteVoix::commande);
    ASSERT_EQ(modele->appels.size(), 1);
    repondre("open a terminal");
    EXPECT_EQ(finals, QStringList{"open a terminal"});
    Langue::setOverride(avant);
}

TEST_F(ModeleVoixTest, ShortCommandsAndLateOrFailedResults)
{
    VoiceEngine &e = pret(VoiceEngine::STTEngine::parakeet);
    // 0.25 s or less: nothing to transcribe, nothing delivered.
    e.presser(GesteVoix::commande);
    parler(192); // 3072 samples
    e.terminer(GesteVoix::commande);
    EXPECT_TRUE(modele->appels.isEmpty());
    EXPECT_TRUE(finals.isEmpty());

    // Between 0.25 and 0.5 s: no partial, one transcription at release.
    e.presser(GesteVoix::commande);
    parler(400);
    e.terminer(GesteVoix::commande);
    ASSERT_EQ(modele->appels.size(), 1);
    repondre("oui");
    EXPECT_EQ(finals, QStringList{"oui"});

    // A partial that comes back after the release changes nothing; a failed final delivers
    // the last partial.
    finals.clear();
    e.presser(GesteVoix::commande);
    parler(1300);
    ASSERT_EQ(modele->appels.size(), 1);
    repondre("ferme");
    parler(1300); // the next partial is in flight at the release
    ASSERT_EQ(modele->appels.size(), 1);
    e.terminer(GesteVoix::commande);
    ASSERT_EQ(modele->appels.size(), 2);
    repondre("ferme la fenêtre");
    EXPECT_EQ(e.partialTranscript(), "ferme");
    repondre({}, QStringLiteral("GPU perdu"));
    EXPECT_EQ(finals, QStringList{"ferme"});
}

TEST_F(ModeleVoixTest, AFailingPartialHandsTheCaptureToTheSystemRecogniser)
{
    VoiceEngine &e = pret(VoiceEngine::STTEngine::parakeet);
    e.presser(GesteVoix::dictee);
    parler(1300);
    repondre({}, QStringLiteral("modèle corrompu"));
    EXPECT_FALSE(e.usingParakeet());
    EXPECT_TRUE(e.isRecording());
    EXPECT_EQ(reco->demarrages, 1);
    EXPECT_EQ(e.mode(), VoiceEngine::Mode::dictation);
    EXPECT_EQ(e.statusMessage(), "Parakeet indisponible — bascule sur la reconnaissance du système");
    EXPECT_EQ(e.parakeetState().genre, VoiceEngine::WhisperState::Genre::failed);
    EXPECT_EQ(evenements("erreur").last().value("contexte").toString(), "parakeet-transcription");
    e.arreter(GesteVoix::dictee);

    // With no system recogniser the dictation ends.
    engine.reset();
    modele = std::make_shared<ModeleScripte::Etat>();
    avecReconnaisseur = false;
    dicteesFinies = 0;
    VoiceEngine &f = pret(VoiceEngine::STTEngine::parakeet);
    f.presser(GesteVoix::dictee);
    ASSERT_TRUE(f.isRecording());
    parler(1300);
    repondre({}, QStringLiteral("modèle corrompu"));
    EXPECT_FALSE(f.isRecording());
    EXPECT_EQ(f.mode(), VoiceEngine::Mode::command);
    EXPECT_EQ(dicteesFinies, 1);
    EXPECT_EQ(f.partialTranscript(), "");
}

TEST_F(ModeleVoixTest, VocabularyHintsReachParakeetOnlyWhenBiasingIsOn)
{
    VoiceEngine &e = pret(VoiceEngine::STTEngine::parakeet);
    e.contextualStrings = {"Ada", "Zoé"};
    for (bool biais : {false, true}) {
        UserDefaults::ouvrir()->setValue("parakeetVocabBiasing", biais);
        e.presser(GesteVoix::commande);
        parler(1300);
        ASSERT_EQ(modele->appels.size(), 1);
        EXPECT_EQ(modele->appels[0].termes, biais ? e.contextualStrings : QStringList{});
        e.cancel();
        repondre("x"); // stale: dropped
        EXPECT_EQ(e.partialTranscript(), "");
    }
}
