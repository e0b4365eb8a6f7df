#pragma once

#include "kit/voice/RealtimeClient.h"
#include "shell/Crochet.h"
#include "state/SortieParole.h"
#include "voice/FXVocalBus.h"
#include "voice/Interruption.h"
#include "voice/ParoleHTTP.h"
#include "voice/RoutageVoix.h"
#include "voice/VoiceDevices.h"
#include "voicecost/RealtimeConfig.h"

#include <QObject>
#include <QPointer>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>

class Horloge;
class Echeance;
class RealtimeClient;
class JournalVoixRealtime;
struct ContratVoix;
struct IntentionHarlune;
struct MetriquesVoix;
struct MondeVoix;
struct ProfilEcouteVoix;
struct PrixRealtime;
struct TonVoix;
class QNetworkAccessManager;
using RealtimeClientHandlers = RealtimeClient::Handlers;
class WakeSpotter;
class WakeSpotterBackend;
class MicCourtesyWatch;
namespace MicCourtesy {
enum class Event;
}
namespace SonsEvenements {
enum class Canal;
}

// The cockpit's one voice engine: microphone captures, recognisers and speech output. Lives on
// the GUI thread; tells the application what happened through the callbacks below.
class VoiceEngine : public QObject, public SortieParole {
    Q_OBJECT
    Q_PROPERTY(bool isRecording READ isRecording NOTIFY changed)
    Q_PROPERTY(QString partialTranscript READ partialTranscript NOTIFY changed)
    Q_PROPERTY(bool available READ available NOTIFY changed)
    Q_PROPERTY(QString statusMessage READ statusMessage NOTIFY changed)
    Q_PROPERTY(double audioLevel READ audioLevel NOTIFY changed)
    Q_PROPERTY(bool conversationActive READ conversationActive NOTIFY changed)
    Q_PROPERTY(bool dictee READ dictee NOTIFY changed)
    Q_PROPERTY(bool handsFreeEnabled READ handsFreeEnabled NOTIFY changed)
    Q_PROPERTY(bool spotterListening READ spotterListening NOTIFY changed)
public:
    enum class Mode { command, dictation };
    enum class STTEngine { apple, whisper, parakeet };
    struct WhisperState {
        enum class Genre { downloading, failed, notDownloaded, ready };
        Genre genre = Genre::notDownloaded;
        double progres = 0;
        QString message;
        bool operator==(const WhisperState &) const = default;
        static WhisperState pret() { return {Genre::ready, 0, {}}; }
    };

    // What the engine runs on; anything left out is absent (no recogniser, no microphone,
    // no voice), which the engine reports as such instead of failing.
    struct Dependances {
        std::unique_ptr<Horloge> horloge;
        std::function<std::unique_ptr<ReconnaisseurSysteme>(const QString &locale)> reconnaisseurPour;
        std::unique_ptr<MicroVoix> micro;
        std::unique_ptr<SyntheseVoix> synthese;
        // A realtime key is present.
        std::function<bool()> cleRealtime;
        // Speech stays silent inside a test runner unless told otherwise.
        std::function<bool()> sousTests;
        // Players of the HTTP voice and of the conversation, at a rate on a volume channel.
        std::function<std::unique_ptr<LecteurPCM>(int frequence, SonsEvenements::Canal canal)> lecteurPour;
        // The HTTP voice service whose key is present; the catalogue's by default.
        std::function<std::optional<FournisseurTTSRepli>()> fournisseurTTS;
        QNetworkAccessManager *reseau = nullptr;
        // The wake word's models and the microphone its spotter listens on.
        std::function<std::unique_ptr<WakeSpotterBackend>()> motAppel;
        std::function<std::unique_ptr<MicroVoix>()> microMotAppel;
        // Whether another program records from the default input (nothing when unknown).
        std::function<std::optional<bool>()> microPrisParAutrui;
        // The on-device model recognisers; none when absent.
        std::function<std::unique_ptr<RecogniseurModele>(STTEngine)> modelePour;
        // --- The realtime road; each has the cockpit's own default.
        // The session's provider, key, model and voice for a tone.
        std::function<std::optional<RealtimeConfig::Releve>(const TonVoix &)> releve;
        // The tone of a session (the chosen one, with the user's register).
        std::function<TonVoix()> ton;
        // The process environment the budget, prices and watchdog are read from.
        std::function<QProcessEnvironment()> environnement;
        // The default output is private (headphones).
        std::function<bool()> casquePrive;
        // The realtime client of one session.
        std::function<std::unique_ptr<RealtimeClient>(
            const RealtimeConfig::Releve &, const ContratVoix &, const RealtimeClientHandlers &,
            std::optional<unsigned> cap, std::optional<ProfilEcouteVoix> profil,
            std::optional<QString> effort)>
            clientRealtime;
    };

    explicit VoiceEngine(Dependances deps, QObject *parent = nullptr);
    ~VoiceEngine() override;

    static QString brut(STTEngine e);

    // Published state.
    bool isRecording() const override { return isRecording_; }
    // A command let go whose text the recogniser is still decoding.
    bool commandeEnDecodage() const { return finEnAttente_.has_value(); }
    const QString &partialTranscript() const { return partialTranscript_; }
    bool available() const { return available_; }
    const QString &statusMessage() const { return statusMessage_; }
    void setStatusMessage(const QString &texte);
    // A message of the cockpit's own: written again in the new language when it changes.
    void setStatusMessageTraduit(std::function<QString()> texte);
    double audioLevel() const { return audioLevel_; }
    Mode mode() const { return mode_; }
    bool dictee() const { return mode_ == Mode::dictation; }
    GesteVoix intentionCourante() const { return intentionCourante_; }
    bool enConversation() const { return enConversation_; }
    bool conversationActive() const { return conversationActive_; }
    const WhisperState &whisperState() const { return whisperState_; }
    const WhisperState &parakeetState() const { return parakeetState_; }
    // A recogniser is ready to listen: an on-device model loaded, or the system's.
    bool reconnaissanceChargee() const;
    // In French, with no system recogniser and the chosen model not on disk: what is missing,
    // where it goes and how to get it.
    std::optional<QString> modeleFrancaisManquant() const;
    bool enTrainDeParler() const { return enTrainDeParler_; }
    int sessionID() const { return sessionID_; }
    int grokGeneration() const { return grokGeneration_; }

    // Settings, each written back to the user defaults when set.
    bool ttsEnabled() const override { return ttsEnabled_; }
    void setTtsEnabled(bool v);
    const QString &ttsBackend() const { return ttsBackend_; }
    void setTtsBackend(const QString &v);
    bool realtimeMode() const { return realtimeMode_; }
    void setRealtimeMode(bool v);
    bool fusionVoix() const { return fusionVoix_; }
    void setFusionVoix(bool v);
    ActivationVoix activation() const { return activation_; }
    void setActivation(ActivationVoix v);
    const QString &microUID() const { return microUID_; }
    void setMicroUID(const QString &v);
    bool departInstantane() const { return departInstantane_; }
    void setDepartInstantane(bool v);
    bool handsFreeEnabled() const { return handsFreeEnabled_; }
    void setHandsFreeEnabled(bool v);
    bool spotterListening() const { return spotterListening_; }
    bool micSuspendedByCourtesy() const { return micSuspendedByCourtesy_; }
    bool handsFreeCapturing() const { return handsFreeCapturing_; }
    STTEngine engine() const { return engine_; }
    void setEngine(STTEngine v);

    ModeControleVoix modeControle() const;

    QStringList contextualStrings;
    // Tells the system recogniser the `contextualStrings` of its next capture ahead, so that the
    // first press after they change does not wait while it makes room for them.
    void preparerIndices();
    QPointer<FXVocalBus> fxVocal;

    // Callbacks installed by the application.
    Crochet<void(const QString &)> onFinalTranscript{"VoiceEngine::onFinalTranscript"};
    Crochet<void(Interruption::Source)> onBargeIn{"VoiceEngine::onBargeIn"};
    Crochet<void(const QString &)> onSegmentFinal{"VoiceEngine::onSegmentFinal"};
    Crochet<void()> onDictationEnded{"VoiceEngine::onDictationEnded"};
    Crochet<void(const QString &)> onWakeError{"VoiceEngine::onWakeError"};
    Crochet<void(bool)> onMicCourtesy{"VoiceEngine::onMicCourtesy"};
    // Told each time an on-device model starts being prepared.
    Crochet<void(STTEngine)> preparerModele{"VoiceEngine::preparerModele"};
    // The Whisper variant a new Whisper recogniser loads.
    QString whisperModel = QStringLiteral("openai_whisper-large-v3-v20240930_turbo");

    // Press to talk. `tenueDepuis`: how long the key has already been held when the press is
    // handed over (a start that waited to know the key was alone).
    bool presser(GesteVoix geste, std::chrono::milliseconds tenueDepuis = std::chrono::milliseconds(0));
    void terminer(GesteVoix geste);
    // The key turned out to be part of a chord: the capture it began goes, nothing sent or said.
    void abandonner(GesteVoix geste);
    // A gesture's key went down; its press comes once the key is known to be held alone. The
    // microphone opens now, so that the words said from the key's going down on are heard.
    void anticiper(GesteVoix geste);
    // The key turned out to be part of a chord before its press: the microphone it opened closes.
    void renoncer(GesteVoix geste);
    Q_INVOKABLE void toggle();
    std::optional<QString> demarrer(GesteVoix geste);
    void arreter(GesteVoix geste);
    void start();
    void stop();
    QString stopDictation();
    void cancel();

    // Microphone.
    void prechaufferMicro();
    void rebuildRecognizerForLanguage();
    void bordNonCompris();

    // Speech output.
    void speak(const QString &texte) override;
    void stopAllSpeech() override;
    void speechDidFinish();

    // --- The realtime road: a push-to-talk turn or the long conversation with a provider.
    bool realtimeActive() const override;
    bool appelRealtimeEnAttente() const override;
    void consumeRealtimeReply(const QString &texte) override;
    // False when nothing opened (no key, the budget, no microphone).
    bool beginRealtimeSession(bool longue);
    void stopRealtimeCommand();
    void realtimeResponseDone();
    void handleRealtimeError(const QString &message);
    void closeRealtimeSession(const QString &reason);
    void stopRealtime();
    void demarrerConversation();
    void terminerConversation(const QString &raison, const std::optional<QString> &dire = std::nullopt);
    // Opens the long conversation, or hangs it up.
    void basculerConversation();
    void pomperAnnonces();
    // Queues a note for the open conversation and pumps it.
    void annoncer(const QString &note);
    bool conversationLongue() const;
    bool usingRealtime() const;
    const MetriquesVoix &metriquesVoix() const;
    bool voixBudgetDepasse() const;
    double voixSecondesEcoulees() const;
    void armerBudgetVoixSiDepasse();
    void inscrireVoixUsage(double secondes);
    // The watch of the long conversation, run every 5 seconds; public for the tests' clock.
    void veilleConversation();

    // Callbacks of the realtime road, installed by the root view.
    Crochet<void(const QString &)> onRealtimeCommand{"VoiceEngine::onRealtimeCommand"};
    Crochet<void(bool)> onRealtimeConfirm{"VoiceEngine::onRealtimeConfirm"};
    Crochet<std::optional<QString>(const IntentionHarlune &)> onRealtimeIntent{
        "VoiceEngine::onRealtimeIntent"};
    Crochet<void(const QString &)> onRealtimeError{"VoiceEngine::onRealtimeError"};
    Crochet<void(const QString &)> onRealtimeSummary{"VoiceEngine::onRealtimeSummary"};
    Crochet<void(const QString &)> onVoixBudget{"VoiceEngine::onVoixBudget"};
    Crochet<MondeVoix()> mondePourRealtime{"VoiceEngine::mondePourRealtime"};
    Crochet<bool()> feuVertEnAttente{"VoiceEngine::feuVertEnAttente"};
    Crochet<void(bool)> onConversationEtat{"VoiceEngine::onConversationEtat"};

    // Hands-free mode: the wake word opens a capture that ends by itself.
    void startWakeListening();
    void resumeSpotterIfIdle();
    void stopHandsFree();
    WakeSpotter *wakeSpotter() const { return wakeSpotter_.get(); }
    MicCourtesyWatch *micCourtesy() const { return micCourtesy_.get(); }

    // On-device models: prepared when neither ready nor being prepared.
    void ensureWhisper() { ensureModele(STTEngine::whisper); }
    void ensureParakeet() { ensureModele(STTEngine::parakeet); }
    bool usingWhisper() const { return whisperCap_.using_; }
    bool usingParakeet() const { return parakeetCap_.using_; }

    // Model preparation reports here.
    void setWhisperState(const WhisperState &s);
    void setParakeetState(const WhisperState &s);

signals:
    void changed();

private:
    GesteVoix gesteEnVigueur() const;
    CheminVoix route(GesteVoix geste) const;
    bool cleDisponible() const;
    void setIsRecording(bool v);
    void setPartial(const QString &t);
    void setAudioLevel(double v);
    void setAvailable(bool v);
    bool recogniserUtilisable() const;
    void journaliserChargement();
    void finDicteeRatee();
    QString refusInaudible() const;
    void beginSession();
    void beginAppleSession();
    void finishRecognition();
    // The end of a command on the system recogniser: its text delivered, or the not-understood edge.
    // `flash`: a blank command flashes the edge, unless a new capture is what ends it.
    void livrerCommande(const QString &transcript, bool flash = true);
    // The recogniser will tell no more of a command let go (it failed, or it is replaced): the
    // command goes with what it showed.
    void livrerCommandeEnAttente();
    // The barge-in of a press held back until it is known to be no chord.
    void interrompreSiDiffere();
    void clearTranscriptSoon();
    void appliquerMicroChoisi();
    // Closes the microphone opened at a key's going down when no capture took it.
    void relacherMicroAnticipe();
    // The audio a capture starting now is handed before the live buffers: what the microphone
    // heard since the key went down, or after the wake word.
    std::vector<float> audioDAvance(MicroVoix &micro);
    // The microphone of the capture starting now: the wake-word spotter's, still running, right
    // after the wake word; otherwise the engine's own.
    bool relaisMotAppel() const;
    void cleanupAudio();
    void arreterCaptureSysteme();
    void majBordVocal();
    struct CaptureModele {
        std::shared_ptr<RecogniseurModele> backend;
        std::shared_ptr<RecogniseurModele> enPreparation;
        bool using_ = false;
        std::vector<float> samples;
        std::unique_ptr<Echeance> tache;
    };
    CaptureModele &capture(STTEngine e) { return e == STTEngine::whisper ? whisperCap_ : parakeetCap_; }
    const WhisperState &etatModele(STTEngine e) const
    {
        return e == STTEngine::whisper ? whisperState_ : parakeetState_;
    }
    void setEtatModele(STTEngine e, const WhisperState &s);
    void ensureModele(STTEngine e);
    void beginModelSession(STTEngine e);
    void startModelPartialLoop(STTEngine e, int sid);
    void updateModelPartial(STTEngine e, int sid);
    void stopModelCommand(STTEngine e);
    void modelFallback(STTEngine e, const QString &erreur);
    void cleanupModelSession(STTEngine e);
    void livrerTexteModele(STTEngine e, const QString &texte, size_t echantillons);
    QString langueModele(STTEngine e) const;
    QStringList termesModele(STTEngine e) const;
    void armSpotter();
    void ensureHandsFreeMachinery();
    void onWakeWord();
    void startHandsFreeMonitor(std::chrono::milliseconds grace);
    void tickHandsFreeMonitor();
    void handleMicCourtesy(MicCourtesy::Event e);
    bool parleEncore() const;
    void speakSystem(const QString &ligne);
    void speakGrok(const QString &ligne);
    void ecrireReglage(const QString &cle, const QVariant &valeur);
    // Milliseconds: durations are compared exactly (a 350 ms hold is not a tap).
    qint64 maintenantMs() const;
    // The realtime road's private steps (VoiceEngineRealtime.cpp).
    struct Realtime;
    std::unique_ptr<Realtime> rt_;
    RealtimeClientHandlers handlersRealtime(int generation);
    template <typename F> void surLeFilPrincipal(int generation, F &&action);
    bool installerTapRealtime(bool longue);
    void observerRouteCapture();
    // Why there is no input to record from, in the user's words: a mute sound server is named
    // rather than leaving the user to look for a device or a permission; else `sinon`.
    static std::function<QString()> sansMicro(std::function<QString()> sinon);
    void routeCaptureAChange();
    void realtimeAudio(const QByteArray &pcm);
    void realtimePret();
    void conversationSocketTombe(const std::optional<QString> &message);
    void lancerSuperviseurReconnexion();
    void tentativeReconnexion();
    void demarrerVeilleConversation();
    void surveillerReponseFigee();
    void rafraichirProfilEcoute();
    void rafraichirLeMonde();
    void appliquerInactivite();
    void viderHistoriqueServeur();
    void trameRealtime(const QString &trame);
    void executerAppelRealtime(const QString &nom, const QString &args, const QString &callID);
    void refermerLesAppelsAbandonnes();
    void realtimeSummary(const QString &texte);
    DialecteRealtime dialecteCourant() const;

    Dependances deps_;
    std::unique_ptr<ReconnaisseurSysteme> recognizer_;
    QString localeReconnaisseur_; // the speech locale recognizer_ was made for
    // The recognisers of the other languages met, kept: their models take seconds to load, and
    // a switch back finds them loaded.
    std::map<QString, std::unique_ptr<ReconnaisseurSysteme>> reconnaisseursGardes_;
    bool recognitionEnCours_ = false;
    // A command let go whose text the recogniser is still decoding: delivered when the
    // recogniser has decoded all its audio, however late that is on a busy machine.
    struct FinEnAttente {
        int session = 0;
        bool flash = true;
    };
    std::optional<FinEnAttente> finEnAttente_;
    bool parToucheTenue_ = false; // the capture starting was pressed on a key
    // When the key of the capture about to start went down.
    std::optional<qint64> appuiDebut_;
    bool microAnticipe_ = false;       // the microphone was opened at a key's going down
    bool relaisEnCours_ = false;       // the capture hears through the wake-word spotter's microphone
    bool interruptionDiffere_ = false; // its barge-in waits for words or the release

    bool isRecording_ = false;
    QString partialTranscript_;
    bool available_ = true;
    QString statusMessage_;
    std::function<QString()> statusTraduit_; // what writes statusMessage_, when it is the cockpit's own
    double audioLevel_ = 0;
    bool ttsEnabled_ = true;
    QString ttsBackend_ = QStringLiteral("system");
    bool realtimeMode_ = false;
    bool fusionVoix_ = false;
    ActivationVoix activation_ = ActivationVoix::maintenir;
    QString microUID_;
    bool departInstantane_ = false;
    GesteVoix intentionCourante_ = GesteVoix::commande;
    std::optional<qint64> pressionCommandeDebut_;
    bool enConversation_ = false;
    bool handsFreeEnabled_ = false;
    bool micSuspendedByCourtesy_ = false;
    bool spotterListening_ = false;
    bool handsFreeCapturing_ = false;
    std::unique_ptr<WakeSpotter> wakeSpotter_;
    std::unique_ptr<MicCourtesyWatch> micCourtesy_;
    // The end-of-utterance monitor of the last wake-word capture; the handle stays after the
    // monitor ended, until the next one or stopHandsFree().
    struct MoniteurMainsLibres {
        std::unique_ptr<Echeance> tic;
        qint64 debut = 0;
        qint64 dernierChangement = 0;
        qint64 grace = 0;
        QString dernierTexte;
        bool entendu = false;
    };
    std::optional<MoniteurMainsLibres> handsFreeMonitor_;
    CaptureModele whisperCap_;
    CaptureModele parakeetCap_;
    bool conversationActive_ = false;
    STTEngine engine_ = STTEngine::apple;
    WhisperState whisperState_;
    WhisperState parakeetState_;
    Mode mode_ = Mode::command;
    int rapidRestarts_ = 0;
    qint64 lastRestartAt_ = std::numeric_limits<qint64>::min() / 2;
    int sessionID_ = 0;
    std::unique_ptr<Echeance> lingerTask_;
    std::unique_ptr<Echeance> finBordAmbre_;
    bool enTrainDeParler_ = false;
    std::unique_ptr<LecteurPCM> grokPlayer_;
    int grokGeneration_ = 0;
    std::unique_ptr<FluxTTSRepli::Lecture> grokTask_;
    std::unique_ptr<QNetworkAccessManager> reseauPropre_;
    qint64 bordAmbreJusqua_ = std::numeric_limits<qint64>::min() / 2;
};
