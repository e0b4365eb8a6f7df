#include "voice/VoiceEngine.h"

#include "integrations/EnvFile.h"
#include "integrations/Secrets.h"
#include "kit/temps/Horloge.h"
#include "platform/UserDefaults.h"
#include "platform/audio/ServeurSon.h"
#include "settings/SonsEvenements.h"
#include "settings/TonsDossier.h"
#include "shell/AppLanguage.h"
#include "shell/BusWx.h"
#include "shell/ContexteLancement.h"
#include "shell/RapportRetour.h"
#include "shell/Traduction.h"
#include "voice/AudioSorties.h"
#include "voice/EcouteLocale.h"
#include "voice/EtatRealtime.h"
#include "voice/JournalVoixLocale.h"
#include "voice/MainsLibres.h"
#include "voice/MicCourtesy.h"
#include "voice/PCMStreamPlayer.h"
#include "voice/WakeSpotter.h"

#include <QJsonObject>
#include <QNetworkAccessManager>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

QVariant stocke(const QString &cle)
{
    return UserDefaults::ouvrir()->value(cle);
}

bool booleen(const QString &cle, bool defaut)
{
    const QVariant v = stocke(cle);
    return v.typeId() == QMetaType::Bool ? v.toBool() : defaut;
}

QString texte(const QString &cle)
{
    const QVariant v = stocke(cle);
    return v.typeId() == QMetaType::QString ? v.toString() : QString();
}

bool blanc(const QString &t)
{
    return t.trimmed().isEmpty();
}

} // namespace

QString VoiceEngine::brut(STTEngine e)
{
    switch (e) {
    case STTEngine::whisper:
        return QStringLiteral("whisper");
    case STTEngine::parakeet:
        return QStringLiteral("parakeet");
    case STTEngine::apple:
        break;
    }
    return QStringLiteral("apple");
}

VoiceEngine::VoiceEngine(Dependances deps, QObject *parent) : QObject(parent), deps_(std::move(deps))
{
    if (!deps_.horloge)
        deps_.horloge = Horloge::systeme();
    if (!deps_.cleRealtime)
        deps_.cleRealtime = [] { return RealtimeConfig::apiKey().has_value(); };
    if (!deps_.releve)
        deps_.releve = [](const TonVoix &ton) { return RealtimeConfig::releve(ton); };
    if (!deps_.ton)
        deps_.ton = [] { return TonReglage::actif(*UserDefaults::ouvrir(), TonsDossier::standard()); };
    if (!deps_.environnement)
        deps_.environnement = [] { return QProcessEnvironment::systemEnvironment(); };
    if (!deps_.casquePrive) {
        // Asked every five seconds in a conversation: never on this thread.
        auto veille = std::make_shared<AudioSorties::VeilleCasque>();
        deps_.casquePrive = [veille] { return veille->casquePrive(); };
    }
    if (!deps_.clientRealtime)
        deps_.clientRealtime = [](const RealtimeConfig::Releve &r, const ContratVoix &contrat,
                                  const RealtimeClientHandlers &h, std::optional<unsigned> cap,
                                  std::optional<ProfilEcouteVoix> profil, std::optional<QString> effort) {
            return std::make_unique<RealtimeClient>(r.provider, r.model, r.apiKey, r.voice, contrat, h, cap,
                                                    profil, effort);
        };
    rt_ = std::make_unique<Realtime>();
    if (!deps_.sousTests)
        deps_.sousTests = [] { return ContexteLancement::runningUnderTests(); };
    if (!deps_.fournisseurTTS)
        deps_.fournisseurTTS = [] { return FournisseurTTSRepli::actif(RealtimeConfig::clesPresentes()); };
    if (!deps_.reseau) {
        reseauPropre_ = std::make_unique<QNetworkAccessManager>();
        deps_.reseau = reseauPropre_.get();
    }

    ttsEnabled_ = booleen("ttsEnabled", true);
    const QString backend = texte("ttsBackend");
    // "cartesia" was the former name of the HTTP voice.
    ttsBackend_ =
        (backend == "grok" || backend == "cartesia") ? QStringLiteral("grok") : QStringLiteral("system");
    realtimeMode_ = booleen("realtimeMode", false);
    fusionVoix_ = booleen("fusionVoix", false);
    activation_ = ActivationVoixTexte::depuis(texte("activationVoix"));
    microUID_ = texte("microEntreeUID");
    departInstantane_ = booleen("departInstantaneVoix", false);
    handsFreeEnabled_ = booleen("handsFreeEnabled", false);
    const QString moteur = texte("sttEngine");
    engine_ = moteur == "whisper"    ? STTEngine::whisper
              : moteur == "parakeet" ? STTEngine::parakeet
                                     : STTEngine::apple;

    localeReconnaisseur_ = Langue::speechIdentifier();
    if (deps_.reconnaisseurPour)
        recognizer_ = deps_.reconnaisseurPour(localeReconnaisseur_);
    journaliserChargement();
    available_ = recognizer_ && recognizer_->disponible();
    if (engine_ != STTEngine::apple && deps_.modelePour)
        ensureModele(engine_);

    BusWx::observer(QStringLiteral("wx.appLanguageChanged"), this, [this](const QVariant &) {
        rebuildRecognizerForLanguage();
        if (!statusTraduit_)
            return;
        if (QString t = statusTraduit_(); t != statusMessage_) {
            statusMessage_ = std::move(t);
            emit changed();
        }
    });
}

VoiceEngine::~VoiceEngine()
{
    // No handler of the client may reach a gone engine.
    if (rt_->client)
        rt_->client->close();
    rt_->superviseur.reset();
    rt_->veille.reset();
    handsFreeMonitor_.reset();
    micCourtesy_.reset();
    wakeSpotter_.reset();
    if (recognizer_ && recognitionEnCours_)
        recognizer_->annuler();
}

qint64 VoiceEngine::maintenantMs() const
{
    return deps_.horloge->maintenant().toMSecsSinceEpoch();
}

void VoiceEngine::ecrireReglage(const QString &cle, const QVariant &valeur)
{
    UserDefaults::ouvrir()->setValue(cle, valeur);
}

// ---- Settings ----------------------------------------------------------------------------

void VoiceEngine::setStatusMessage(const QString &t)
{
    statusTraduit_ = nullptr;
    if (t == statusMessage_)
        return;
    statusMessage_ = t;
    if (!t.isEmpty())
        JournalVoixLocale::statut(t);
    emit changed();
}

void VoiceEngine::setStatusMessageTraduit(std::function<QString()> texte)
{
    setStatusMessage(texte());
    statusTraduit_ = std::move(texte);
}

void VoiceEngine::setTtsEnabled(bool v)
{
    ttsEnabled_ = v;
    ecrireReglage("ttsEnabled", v);
    emit changed();
}

void VoiceEngine::setTtsBackend(const QString &v)
{
    ttsBackend_ = v;
    ecrireReglage("ttsBackend", v);
    emit changed();
}

void VoiceEngine::setRealtimeMode(bool v)
{
    realtimeMode_ = v;
    ecrireReglage("realtimeMode", v);
    emit changed();
}

void VoiceEngine::setFusionVoix(bool v)
{
    fusionVoix_ = v;
    ecrireReglage("fusionVoix", v);
    emit changed();
}

void VoiceEngine::setActivation(ActivationVoix v)
{
    activation_ = v;
    ecrireReglage("activationVoix", ActivationVoixTexte::brut(v));
    emit changed();
}

void VoiceEngine::setMicroUID(const QString &v)
{
    microUID_ = v;
    ecrireReglage("microEntreeUID", v);
    if (!isRecording_)
        appliquerMicroChoisi();
    emit changed();
}

void VoiceEngine::setDepartInstantane(bool v)
{
    departInstantane_ = v;
    ecrireReglage("departInstantaneVoix", v);
    if (v)
        prechaufferMicro();
    else if (!isRecording_ && deps_.micro && deps_.micro->enMarche())
        deps_.micro->arreter();
    emit changed();
}

void VoiceEngine::setHandsFreeEnabled(bool v)
{
    handsFreeEnabled_ = v;
    ecrireReglage("handsFreeEnabled", v);
    emit changed();
    if (v)
        startWakeListening();
    else
        stopHandsFree();
}

void VoiceEngine::setEngine(STTEngine v)
{
    const bool change = v != engine_;
    engine_ = v;
    ecrireReglage("sttEngine", brut(v));
    if (change)
        JournalVoixLocale::ecrire({{"evt", "moteur"}, {"moteur", brut(v)}});
    emit changed();
}

ModeControleVoix VoiceEngine::modeControle() const
{
    if (!realtimeMode_)
        return ModeControleVoix::local;
    return fusionVoix_ ? ModeControleVoix::fusion : ModeControleVoix::conversationnel;
}

void VoiceEngine::setWhisperState(const WhisperState &s)
{
    setEtatModele(STTEngine::whisper, s);
}

void VoiceEngine::setParakeetState(const WhisperState &s)
{
    setEtatModele(STTEngine::parakeet, s);
}

// ---- Published fields with effects -------------------------------------------------------

void VoiceEngine::setIsRecording(bool v)
{
    if (v == isRecording_)
        return;
    isRecording_ = v;
    majBordVocal();
    emit changed();
}

void VoiceEngine::interrompreSiDiffere()
{
    if (!std::exchange(interruptionDiffere_, false))
        return;
    if (onBargeIn)
        onBargeIn(Interruption::Source::pushToTalk);
}

void VoiceEngine::setPartial(const QString &t)
{
    // The first words heard: the held key was no chord.
    if (interruptionDiffere_ && isRecording_ && !blanc(t))
        interrompreSiDiffere();
    if (t == partialTranscript_)
        return;
    partialTranscript_ = t;
    emit changed();
}

void VoiceEngine::setAudioLevel(double v)
{
    if (v == audioLevel_)
        return;
    audioLevel_ = v;
    emit changed();
}

void VoiceEngine::setAvailable(bool v)
{
    if (v == available_)
        return;
    available_ = v;
    emit changed();
}

// ---- Routes ------------------------------------------------------------------------------

bool VoiceEngine::cleDisponible() const
{
    return deps_.cleRealtime();
}

GesteVoix VoiceEngine::gesteEnVigueur() const
{
    return mode_ == Mode::dictation ? GesteVoix::dictee : intentionCourante_;
}

CheminVoix VoiceEngine::route(GesteVoix geste) const
{
    return RoutageVoix::chemin(modeControle(), geste, cleDisponible());
}

bool VoiceEngine::recogniserUtilisable() const
{
    return recognizer_ && recognizer_->disponible();
}

// Loading the system recogniser's models takes seconds, more on a busy machine; until then
// what the microphone hears waits for it. The journal says when it listens.
void VoiceEngine::journaliserChargement()
{
    if (recognizer_)
        recognizer_->quandPret([](bool pret) {
            JournalVoixLocale::modele(pret ? QStringLiteral("apple-pret") : QStringLiteral("apple-echec"));
        });
}

// A push that nothing can hear says why when the reason is French's missing model, which the
// user can fix; otherwise the plain refusal.
QString VoiceEngine::refusInaudible() const
{
    return modeleFrancaisManquant() ? EcouteLocale::refus() : L("Reconnaissance vocale indisponible");
}

std::optional<QString> VoiceEngine::modeleFrancaisManquant() const
{
    EcouteLocale::Situation s = EcouteLocale::actuelle(recogniserUtilisable());
    s.moteur = engine_ == STTEngine::whisper    ? QStringLiteral("whisper")
               : engine_ == STTEngine::parakeet ? QStringLiteral("parakeet")
                                                : QStringLiteral("apple");
    s.modelePresent = s.modelePresent || etatModele(engine_).genre == WhisperState::Genre::ready;
    return EcouteLocale::explication(s);
}

bool VoiceEngine::reconnaissanceChargee() const
{
    return whisperState_.genre == WhisperState::Genre::ready ||
           parakeetState_.genre == WhisperState::Genre::ready || recogniserUtilisable();
}

void VoiceEngine::finDicteeRatee()
{
    if (mode_ != Mode::dictation)
        return;
    mode_ = Mode::command;
    emit changed();
    if (onDictationEnded)
        onDictationEnded();
}

// ---- Press to talk -----------------------------------------------------------------------

bool VoiceEngine::presser(GesteVoix geste, std::chrono::milliseconds tenueDepuis)
{
    const CheminVoix r = route(geste);
    switch (r.genre) {
    case CheminVoix::Genre::captureCommande:
    case CheminVoix::Genre::captureDictee:
        if (enConversation_ && geste == GesteVoix::commande) {
            basculerConversation();
            return true;
        }
        if (isRecording_) {
            if (activation_ == ActivationVoix::bascule) {
                arreter(geste);
                return true;
            }
            return false;
        }
        if (geste == GesteVoix::commande)
            pressionCommandeDebut_ = maintenantMs() - tenueDepuis.count();
        // A held key may still turn out to be a chord: it interrupts the cockpit only once
        // words are heard or it is let go alone.
        parToucheTenue_ = true;
        appuiDebut_ = maintenantMs() - tenueDepuis.count();
        demarrer(geste);
        parToucheTenue_ = false;
        appuiDebut_.reset();
        if (!isRecording_)
            relacherMicroAnticipe();
        return true;
    case CheminVoix::Genre::refus:
        setStatusMessage(r.message);
        return false;
    case CheminVoix::Genre::conversation:
        basculerConversation();
        return true;
    }
    return false;
}

void VoiceEngine::terminer(GesteVoix geste)
{
    if (geste == GesteVoix::conversation)
        return;
    if (route(geste).genre == CheminVoix::Genre::conversation)
        return;
    if (pressionCommandeDebut_) {
        const double tenu = double(maintenantMs() - *pressionCommandeDebut_) / 1000.0;
        pressionCommandeDebut_.reset();
        if (TapFusion::estTap(modeControle(), geste, tenu) && cleDisponible()) {
            cancel();
            basculerConversation();
            return;
        }
    }
    if (activation_ == ActivationVoix::maintenir && isRecording_)
        arreter(geste);
}

void VoiceEngine::anticiper(GesteVoix geste)
{
    const CheminVoix::Genre genre = route(geste).genre;
    if (genre != CheminVoix::Genre::captureCommande && genre != CheminVoix::Genre::captureDictee)
        return;
    if (isRecording_ || enConversation_ || !deps_.micro || deps_.micro->enMarche())
        return;
    appliquerMicroChoisi();
    // A failure shows at the press, whose capture tries again.
    microAnticipe_ = !deps_.micro->demarrer();
}

void VoiceEngine::renoncer(GesteVoix)
{
    relacherMicroAnticipe();
}

void VoiceEngine::relacherMicroAnticipe()
{
    if (!std::exchange(microAnticipe_, false) || isRecording_ || !deps_.micro)
        return;
    if (!departInstantane_ && deps_.micro->enMarche())
        deps_.micro->arreter();
}

std::vector<float> VoiceEngine::audioDAvance(MicroVoix &micro)
{
    if (!appuiDebut_)
        return {};
    // A little before the press too: the key's event reaches the cockpit after the key went down.
    constexpr qint64 margeMs = 100;
    return micro.recents(std::chrono::milliseconds(maintenantMs() - *appuiDebut_ + margeMs));
}

bool VoiceEngine::relaisMotAppel() const
{
    return handsFreeCapturing_ && wakeSpotter_ && wakeSpotter_->mainPassee();
}

void VoiceEngine::abandonner(GesteVoix geste)
{
    // A chord: what it would have interrupted goes on.
    interruptionDiffere_ = false;
    if (geste == GesteVoix::commande)
        pressionCommandeDebut_.reset();
    const CheminVoix::Genre genre = route(geste).genre;
    if (genre != CheminVoix::Genre::captureCommande && genre != CheminVoix::Genre::captureDictee)
        return;
    if (!isRecording_ || rt_->usingRealtime || intentionCourante_ != geste)
        return;
    if (mode_ == Mode::dictation) {
        (void)stopDictation(); // what was heard so far is not typed
        if (onDictationEnded)
            onDictationEnded();
    } else {
        cancel();
    }
    intentionCourante_ = GesteVoix::commande;
}

std::optional<QString> VoiceEngine::demarrer(GesteVoix geste)
{
    const CheminVoix r = route(geste);
    switch (r.genre) {
    case CheminVoix::Genre::captureCommande:
        intentionCourante_ = GesteVoix::commande;
        start();
        break;
    case CheminVoix::Genre::captureDictee:
        intentionCourante_ = GesteVoix::dictee;
        if (mode_ == Mode::command && !isRecording_) {
            mode_ = Mode::dictation;
            emit changed();
            rapidRestarts_ = 0;
            start();
        }
        break;
    case CheminVoix::Genre::conversation:
        basculerConversation();
        break;
    case CheminVoix::Genre::refus:
        setStatusMessage(r.message);
        return r.message;
    }
    return std::nullopt;
}

void VoiceEngine::toggle()
{
    if (enConversation_ || route(gesteEnVigueur()).genre == CheminVoix::Genre::conversation) {
        basculerConversation();
        return;
    }
    if (isRecording_)
        stop();
    else
        start();
}

void VoiceEngine::arreter(GesteVoix geste)
{
    if (mode_ == Mode::dictation || geste == GesteVoix::dictee) {
        const QString reste = stopDictation();
        if (!blanc(reste) && onSegmentFinal)
            onSegmentFinal(reste);
        if (onDictationEnded)
            onDictationEnded();
    } else {
        stop();
    }
    intentionCourante_ = GesteVoix::commande;
}

void VoiceEngine::start()
{
    if (isRecording_)
        return;
    if (route(gesteEnVigueur()).genre != CheminVoix::Genre::conversation) {
        if (!reconnaissanceChargee()) {
            setStatusMessageTraduit([this] { return refusInaudible(); });
            setAvailable(false);
            finDicteeRatee();
            return;
        }
    }
    interruptionDiffere_ = mode_ == Mode::command && parToucheTenue_;
    if (mode_ == Mode::command && !parToucheTenue_ && onBargeIn)
        onBargeIn(Interruption::Source::pushToTalk);

    // No permission prompt on this system: the microphone is granted when an input exists.
    const bool accorde = deps_.micro && deps_.micro->existe();
    using RapportRetour::autorisee, RapportRetour::refusee;
    JournalVoixLocale::permissions(
        RapportRetour::nomAutorisation(reconnaissanceChargee() ? autorisee : refusee),
        RapportRetour::nomAutorisation(accorde ? autorisee : refusee));
    if (!accorde) {
        setStatusMessageTraduit(sansMicro([] { return L("Micro ou reconnaissance vocale refusé"); }));
        setAvailable(false);
        finDicteeRatee();
        return;
    }
    beginSession();
    if (mode_ == Mode::dictation && !isRecording_)
        finDicteeRatee();
}

void VoiceEngine::beginSession()
{
    lingerTask_.reset();
    // The capture needs the microphone; the end of the capture gives it back to the spotter.
    // Right after the wake word its microphone goes on running: the system recogniser's capture
    // hears through it what was said after the word; the other roads open their own.
    if (wakeSpotter_ && wakeSpotter_->listening())
        wakeSpotter_->stop();
    const auto sansRelais = [this] {
        if (wakeSpotter_ && wakeSpotter_->mainPassee())
            wakeSpotter_->stop();
    };
    appliquerMicroChoisi();
    if (route(gesteEnVigueur()).genre == CheminVoix::Genre::conversation) {
        sansRelais();
        beginRealtimeSession(false);
        return;
    }
    if (engine_ != STTEngine::apple) {
        CaptureModele &c = capture(engine_);
        if (etatModele(engine_).genre == WhisperState::Genre::ready && c.backend) {
            sansRelais();
            c.using_ = true;
            beginModelSession(engine_);
            return;
        }
        // Heard by the system recogniser meanwhile; the model keeps preparing.
        ensureModele(engine_);
        setStatusMessageTraduit([parakeet = engine_ == STTEngine::parakeet] {
            return parakeet ? L("Modèle Parakeet en préparation — reconnaissance du système utilisée")
                            : L("Modèle Whisper en préparation — reconnaissance du système utilisée");
        });
    }
    beginAppleSession();
}

void VoiceEngine::beginAppleSession()
{
    // A command still being decoded goes with what was heard of it before this one starts.
    // Its blank end does not flash the edge: the new capture's listening band is what shows.
    if (finEnAttente_)
        livrerCommande(partialTranscript_, false);
    if (!recogniserUtilisable()) {
        setStatusMessageTraduit([this] { return refusInaudible(); });
        setAvailable(false);
        return;
    }
    if (recognitionEnCours_) {
        recognizer_->annuler();
        recognitionEnCours_ = false;
    }
    setPartial({});
    const bool relais = relaisMotAppel();
    MicroVoix &micro = *deps_.micro;
    const int canaux = relais ? 1 : micro.canaux();
    if (canaux == 0) {
        setStatusMessageTraduit(sansMicro([] { return L("Aucune entrée audio"); }));
        setAvailable(false);
        return;
    }
    // Taken before the tap is posed: from then on the buffers go to the tap.
    const std::vector<float> avance = relais ? std::vector<float>{} : audioDAvance(micro);
    microAnticipe_ = false;
    const auto tap = [this](const std::vector<float> &tampon) {
        if (recognitionEnCours_)
            recognizer_->ajouter(tampon);
        double somme = 0;
        for (float s : tampon)
            somme += double(s) * double(s);
        setAudioLevel(tampon.empty() ? 0.0 : std::min(std::sqrt(somme / double(tampon.size())) * 12.0, 1.0));
    };
    if (!relais)
        micro.poserTap(tap);
    JournalVoixLocale::ecrire({{"evt", "session"},
                               {"moteur", "apple"},
                               {"mode", mode_ == Mode::dictation ? "dictee" : "commande"},
                               {"hz", relais ? 16000 : micro.hz()},
                               {"canaux", canaux}});
    const int id = ++sessionID_;
    recognitionEnCours_ = true;
    QPointer<VoiceEngine> moi(this);
    recognizer_->demarrer(contextualStrings, {[moi, id](const QString &t, bool final) {
                                                  if (!moi || id != moi->sessionID_)
                                                      return;
                                                  // A command let go keeps what showed when the
                                                  // recogniser ends with nothing: it is the command.
                                                  if (final && blanc(t) && moi->finEnAttente_ &&
                                                      moi->finEnAttente_->session == id)
                                                      return;
                                                  moi->setPartial(t);
                                                  if (final && moi->mode_ == Mode::dictation)
                                                      moi->finishRecognition();
                                              },
                                              [moi, id](const QString &description) {
                                                  if (!moi || id != moi->sessionID_)
                                                      return;
                                                  JournalVoixLocale::erreur("apple-reconnaissance",
                                                                            description);
                                                  if (moi->finEnAttente_ && moi->finEnAttente_->session == id)
                                                      return moi->livrerCommandeEnAttente();
                                                  moi->finishRecognition();
                                              }});
    if (!avance.empty())
        recognizer_->ajouter(avance);
    if (relais) {
        relaisEnCours_ = true;
        wakeSpotter_->relayer(tap);
        setIsRecording(true);
        setStatusMessage({});
        return;
    }
    if (const auto echec = micro.demarrer()) {
        setStatusMessageTraduit([raison = *echec] { return Lf("Démarrage audio impossible : %@", raison); });
        setAvailable(false);
        cleanupAudio();
        recognizer_->annuler();
        recognitionEnCours_ = false;
        return;
    }
    setIsRecording(true);
    setStatusMessage({});
}

void VoiceEngine::arreterCaptureSysteme()
{
    for (STTEngine e : {STTEngine::whisper, STTEngine::parakeet}) {
        if (capture(e).using_) {
            cleanupModelSession(e);
            capture(e).using_ = false;
        }
    }
    cleanupAudio();
    if (recognitionEnCours_) {
        recognizer_->annuler();
        recognitionEnCours_ = false;
    }
}

void VoiceEngine::finishRecognition()
{
    if (!isRecording_)
        return;
    if (mode_ == Mode::command) {
        stop();
        return;
    }
    const QString segment = partialTranscript_;
    setPartial({});
    const qint64 maintenant = maintenantMs();
    if (!blanc(segment)) {
        if (onSegmentFinal)
            onSegmentFinal(segment);
        rapidRestarts_ = 0;
    } else if (maintenant - lastRestartAt_ < 1000) {
        ++rapidRestarts_;
    }
    lastRestartAt_ = maintenant;
    arreterCaptureSysteme();
    setIsRecording(false);
    if (rapidRestarts_ <= 2 && recogniserUtilisable()) {
        beginAppleSession();
        if (!isRecording_)
            finDicteeRatee();
        return;
    }
    setAudioLevel(0);
    finDicteeRatee();
}

void VoiceEngine::stop()
{
    if (!isRecording_)
        return;
    // A wake-word capture shows no not-understood edge: one ended by its silence heard nothing.
    const bool flash = !handsFreeCapturing_;
    // Let go with no chord: the press was a gesture.
    interrompreSiDiffere();
    // The last words said before the release are still on their way from the microphone: they
    // are part of the command, handed over before the capture closes.
    if (relaisEnCours_ && wakeSpotter_)
        wakeSpotter_->viderRelais();
    else if (deps_.micro)
        deps_.micro->vider();
    if (rt_->usingRealtime)
        return stopRealtimeCommand();
    if (parakeetCap_.using_)
        return stopModelCommand(STTEngine::parakeet);
    if (whisperCap_.using_)
        return stopModelCommand(STTEngine::whisper);
    const QString transcript = partialTranscript_;
    cleanupAudio();
    // Asked to finish. A recogniser that lags behind the microphone (its models still loading
    // at the first press, or the last words not yet decoded) tells the text of all the audio
    // once it has caught up: the command is that text, not what showed at the release.
    bool attendre = false;
    if (recognitionEnCours_) {
        QPointer<VoiceEngine> moi(this);
        const int id = sessionID_;
        attendre = mode_ == Mode::command && recognizer_->finirPuis([moi, id, flash](const QString &texte) {
            if (moi && moi->finEnAttente_ && moi->finEnAttente_->session == id)
                moi->livrerCommande(blanc(texte) ? moi->partialTranscript_ : texte, flash);
        });
    }
    setIsRecording(false);
    setAudioLevel(0);
    if (!attendre)
        return livrerCommande(transcript, flash);
    // No deadline: on a loaded machine the recogniser may be tens of seconds behind, and what it
    // showed meanwhile is a guess from part of the audio, not the command said.
    finEnAttente_ = FinEnAttente{sessionID_, flash};
}

void VoiceEngine::livrerCommandeEnAttente()
{
    if (finEnAttente_)
        livrerCommande(partialTranscript_, finEnAttente_->flash);
}

void VoiceEngine::livrerCommande(const QString &transcript, bool flash)
{
    finEnAttente_.reset();
    JournalVoixLocale::ecrire(
        {{"evt", "fin"}, {"moteur", "apple"}, {"caracteres", JournalVoixLocale::caracteres(transcript.trimmed())}});
    if (!blanc(transcript)) {
        if (onFinalTranscript)
            onFinalTranscript(transcript);
    } else if (mode_ == Mode::command && flash) {
        bordNonCompris();
    }
    clearTranscriptSoon();
    resumeSpotterIfIdle();
}

QString VoiceEngine::stopDictation()
{
    if (mode_ != Mode::dictation)
        return {};
    mode_ = Mode::command;
    emit changed();
    ++sessionID_;
    const QString reste = partialTranscript_;
    if (isRecording_) {
        arreterCaptureSysteme();
        setIsRecording(false);
    }
    setAudioLevel(0);
    setPartial({});
    return reste;
}

void VoiceEngine::cancel()
{
    if (finEnAttente_ && !isRecording_) {
        // Let go but still being decoded: dropped, nothing delivered.
        finEnAttente_.reset();
        ++sessionID_;
        if (recognitionEnCours_) {
            recognizer_->annuler();
            recognitionEnCours_ = false;
        }
        setPartial({});
        resumeSpotterIfIdle();
        return;
    }
    if (!isRecording_)
        return;
    interruptionDiffere_ = false;
    ++sessionID_;
    if (rt_->usingRealtime) {
        if (rt_->longue)
            terminerConversation(L("annulé"));
        else
            closeRealtimeSession(L("annulé"));
        return;
    }
    arreterCaptureSysteme();
    setIsRecording(false);
    setAudioLevel(0);
    setPartial({});
    // The monitor of a wake-word capture resumes the spotter itself.
    if (!handsFreeMonitor_)
        resumeSpotterIfIdle();
}

void VoiceEngine::clearTranscriptSoon()
{
    lingerTask_ = deps_.horloge->apres(std::chrono::seconds(10), [this] {
        if (!isRecording_)
            setPartial({});
    });
}

// ---- Microphone and edge -----------------------------------------------------------------

void VoiceEngine::appliquerMicroChoisi()
{
    // An empty choice is handed over too: the input picked before it must not stay.
    if (!deps_.micro || deps_.micro->enMarche())
        return;
    // An unplugged device falls back to the system input without a word.
    if (!deps_.micro->choisirEntree(microUID_))
        setStatusMessageTraduit(
            [uid = microUID_] { return Lf("Micro « %@ » indisponible — entrée système utilisée", uid); });
}

void VoiceEngine::prechaufferMicro()
{
    if (!departInstantane_ || !deps_.micro || deps_.micro->enMarche())
        return;
    appliquerMicroChoisi();
    (void)deps_.micro->demarrer(); // a failure shows at the next capture
}

void VoiceEngine::cleanupAudio()
{
    // The spotter's microphone lent after the wake word goes back to it running: listening
    // resumes at once while hands-free is on, else the spotter stops with it.
    if (std::exchange(relaisEnCours_, false) && wakeSpotter_) {
        if (handsFreeEnabled_ && !micSuspendedByCourtesy_)
            wakeSpotter_->reprendre();
        else
            wakeSpotter_->stop();
    }
    if (!deps_.micro)
        return;
    if (!departInstantane_ && deps_.micro->enMarche())
        deps_.micro->arreter();
    deps_.micro->poserTap({});
}

void VoiceEngine::rebuildRecognizerForLanguage()
{
    bool dictait = false;
    // An on-device model hears every language: its capture goes on.
    if (isRecording_ && !parakeetCap_.using_ && !whisperCap_.using_) {
        dictait = mode_ == Mode::dictation;
        ++sessionID_;
        arreterCaptureSysteme();
        setIsRecording(false);
        setAudioLevel(0);
        setPartial({});
    }
    livrerCommandeEnAttente();
    // What the recogniser still decodes of a command let go has been delivered above.
    if (recognizer_ && recognitionEnCours_)
        recognizer_->annuler();
    recognitionEnCours_ = false;
    const QString locale = Langue::speechIdentifier();
    if (locale != localeReconnaisseur_ || !recognizer_) {
        if (recognizer_)
            reconnaisseursGardes_[localeReconnaisseur_] = std::move(recognizer_);
        if (auto garde = reconnaisseursGardes_.extract(locale))
            recognizer_ = std::move(garde.mapped());
        else
            recognizer_ = deps_.reconnaisseurPour ? deps_.reconnaisseurPour(locale) : nullptr;
        localeReconnaisseur_ = locale;
    }
    journaliserChargement();
    preparerIndices();
    if (engine_ == STTEngine::apple)
        setAvailable(recogniserUtilisable());
    if (dictait)
        start();
}

void VoiceEngine::preparerIndices()
{
    if (recognizer_)
        recognizer_->preparer(contextualStrings);
}

void VoiceEngine::bordNonCompris()
{
    bordAmbreJusqua_ = maintenantMs() + 700;
    if (fxVocal)
        fxVocal->setEtatBord(FXVocalBus::EtatBord::nonCompris);
    finBordAmbre_ = deps_.horloge->apres(std::chrono::milliseconds(700), [this] { majBordVocal(); });
}

void VoiceEngine::majBordVocal()
{
    if (!fxVocal)
        return;
    if (fxVocal->etatBord() == FXVocalBus::EtatBord::nonCompris) {
        // A coarse timer may wake a little early: the flash then waits out its rest, or it
        // would stay lit until something else moved the edge (for good in zen mode).
        const qint64 reste = bordAmbreJusqua_ - maintenantMs();
        if (reste > 0) {
            finBordAmbre_ =
                deps_.horloge->apres(std::chrono::milliseconds(reste), [this] { majBordVocal(); });
            return;
        }
    }
    FXVocalBus::EtatBord e = FXVocalBus::EtatBord::repos;
    // A held key no longer cuts the cockpit's speech before words come: while the user is
    // capturing, the edge says that it listens.
    if (isRecording_ && !rt_->longue)
        e = FXVocalBus::EtatBord::ecoute;
    else if (enTrainDeParler_)
        e = FXVocalBus::EtatBord::parole;
    else if (rt_->longue) {
        // The open microphone of a conversation is not a capture: the edge rests, news gets in.
    } else if (isRecording_ || conversationActive_)
        e = FXVocalBus::EtatBord::ecoute;
    fxVocal->setEtatBord(e);
    if (e == FXVocalBus::EtatBord::repos && fxVocal->ciblePartielle())
        fxVocal->setCiblePartielle(std::nullopt);
}

// ---- Speech ------------------------------------------------------------------------------

void VoiceEngine::speak(const QString &brutTexte)
{
    if (!ttsEnabled_ || deps_.sousTests())
        return;
    const QString ligne = brutTexte.trimmed();
    if (ligne.isEmpty())
        return;
    stopAllSpeech();
    if (!enTrainDeParler_) {
        enTrainDeParler_ = true;
        majBordVocal();
    }
    if (ttsBackend_ != QLatin1String("grok"))
        speakSystem(ligne);
    else
        speakGrok(ligne);
}

void VoiceEngine::speakSystem(const QString &ligne)
{
    if (!deps_.synthese || !deps_.synthese->disponible()) {
        // The line stays in the history; the engine must not be left "speaking" for ever.
        setStatusMessageTraduit(
            [] { return L("Voix du système indisponible — vérifiez speech-dispatcher"); });
        speechDidFinish();
        return;
    }
    if (deps_.synthese->parle())
        deps_.synthese->arreterNet();
    QPointer<VoiceEngine> moi(this);
    deps_.synthese->dire(ligne, Langue::speechIdentifier(),
                         SonsEvenements::volume(SonsEvenements::Canal::reponses), [moi] {
                             if (moi)
                                 moi->speechDidFinish();
                         });
}

// Every failure of the HTTP voice ends with the system voice saying the same line.
void VoiceEngine::speakGrok(const QString &ligne)
{
    const auto fournisseur = deps_.fournisseurTTS();
    if (!fournisseur)
        return speakSystem(ligne);
    const EnvFile env = EnvFile::load();
    const QString cle = Secrets::resolve(fournisseur->cleEnv, env).value_or(QString()).trimmed();
    if (cle.isEmpty())
        return speakSystem(ligne);
    const QUrl url = RequeteTTSRepli::adresse(env.values, *fournisseur);
    if (!url.isValid() || url.scheme().isEmpty())
        return speakSystem(ligne);
    const QByteArray corps = RequeteTTSRepli::corps(
        ligne, Langue::shortLanguageCode(), RequeteTTSRepli::voix(env.values, *fournisseur), *fournisseur);
    if (!grokPlayer_ && deps_.lecteurPour)
        grokPlayer_ = deps_.lecteurPour(fournisseur->frequence, SonsEvenements::Canal::reponses);
    if (!grokPlayer_ || grokPlayer_->demarrer())
        return speakSystem(ligne);
    const int g = ++grokGeneration_;
    QPointer<VoiceEngine> moi(this);
    grokTask_ = FluxTTSRepli::jouer(
        *deps_.reseau, RequeteTTSRepli::requete(url, cle), corps,
        [moi](const QByteArray &morceau) {
            if (!moi || !moi->grokPlayer_ || !moi->grokPlayer_->enMarche())
                return;
            const std::vector<float> tampon = PCMStreamPlayer::depuisInt16LE(morceau);
            if (!tampon.empty())
                moi->grokPlayer_->planifier(tampon);
        },
        [moi, g, ligne](bool joue) {
            if (!moi || moi->grokGeneration_ != g)
                return;
            if (joue) {
                moi->speechDidFinish();
                return;
            }
            if (moi->grokPlayer_)
                moi->grokPlayer_->arreter();
            moi->speakSystem(ligne);
        });
}

void VoiceEngine::stopAllSpeech()
{
    if (enTrainDeParler_) {
        enTrainDeParler_ = false;
        majBordVocal();
    }
    if (deps_.synthese && deps_.synthese->parle())
        deps_.synthese->arreterNet();
    grokTask_.reset();
    if (grokPlayer_)
        grokPlayer_->arreter();
    if (rt_->player)
        rt_->player->arreter();
}

void VoiceEngine::speechDidFinish()
{
    if (enTrainDeParler_) {
        enTrainDeParler_ = false;
        majBordVocal();
    }
    if (handsFreeEnabled_ && !isRecording_ && !micSuspendedByCourtesy_)
        resumeSpotterIfIdle();
}

// ---- Hands-free --------------------------------------------------------------------------

// No permission prompt here: with no usable input the spotter itself says so.
void VoiceEngine::startWakeListening()
{
    if (!handsFreeEnabled_ || isRecording_ || micSuspendedByCourtesy_)
        return;
    armSpotter();
}

void VoiceEngine::armSpotter()
{
    if (!handsFreeEnabled_ || isRecording_ || micSuspendedByCourtesy_)
        return;
    ensureHandsFreeMachinery();
    if (!wakeSpotter_) {
        if (onWakeError)
            onWakeError(QStringLiteral("modèles du mot d'appel indisponibles"));
        return;
    }
    wakeSpotter_->start();
    micCourtesy_->start();
}

void VoiceEngine::ensureHandsFreeMachinery()
{
    if (!wakeSpotter_ && deps_.motAppel) {
        if (auto backend = deps_.motAppel()) {
            wakeSpotter_ = std::make_unique<WakeSpotter>(
                std::move(backend), deps_.microMotAppel ? deps_.microMotAppel() : nullptr, *deps_.horloge);
            QPointer<VoiceEngine> moi(this);
            wakeSpotter_->onWake = [moi] {
                if (moi)
                    moi->onWakeWord();
            };
            wakeSpotter_->onListeningChange = [moi](bool ecoute) {
                if (!moi || moi->spotterListening_ == ecoute)
                    return;
                moi->spotterListening_ = ecoute;
                emit moi->changed();
            };
            wakeSpotter_->onError = [moi](const QString &message) {
                if (moi && moi->onWakeError)
                    moi->onWakeError(message);
            };
        }
    }
    if (!micCourtesy_) {
        micCourtesy_ = std::make_unique<MicCourtesyWatch>(deps_.microPrisParAutrui, *deps_.horloge);
        QPointer<VoiceEngine> moi(this);
        // Only other programs' streams are counted, so the spotter's own listening does not
        // hide a video call; a capture of ours still does.
        micCourtesy_->weAreCapturing = [moi] { return moi && moi->isRecording_; };
        micCourtesy_->onChange = [moi](MicCourtesy::Event e) {
            if (moi)
                moi->handleMicCourtesy(e);
        };
    }
}

bool VoiceEngine::parleEncore() const
{
    return enTrainDeParler_ || (deps_.synthese && deps_.synthese->parle()) || grokTask_;
}

void VoiceEngine::onWakeWord()
{
    if (!handsFreeEnabled_ || isRecording_)
        return;
    // Listening ends; its microphone goes on for the capture that follows, which hears what
    // was said after the word.
    if (wakeSpotter_)
        wakeSpotter_->passerLaMain();
    conversationActive_ = false;
    majBordVocal();
    if (parleEncore())
        stopAllSpeech();
    if (onBargeIn)
        onBargeIn(Interruption::Source::motAppel);
    if (isRecording_) {
        if (wakeSpotter_ && wakeSpotter_->mainPassee())
            wakeSpotter_->stop();
        return;
    }
    conversationActive_ = false;
    majBordVocal();
    handsFreeCapturing_ = true;
    start();
    // A capture that could not start (no recogniser for the language) must not leave the
    // wake word deaf for good.
    if (!isRecording_) {
        handsFreeCapturing_ = false;
        if (wakeSpotter_ && wakeSpotter_->mainPassee())
            wakeSpotter_->stop();
        resumeSpotterIfIdle();
        return;
    }
    startHandsFreeMonitor(std::chrono::seconds(4));
}

void VoiceEngine::startHandsFreeMonitor(std::chrono::milliseconds grace)
{
    const qint64 maintenant = maintenantMs();
    handsFreeMonitor_.emplace();
    handsFreeMonitor_->debut = maintenant;
    handsFreeMonitor_->dernierChangement = maintenant;
    handsFreeMonitor_->grace = grace.count();
    handsFreeMonitor_->tic =
        deps_.horloge->apres(std::chrono::milliseconds(300), [this] { tickHandsFreeMonitor(); });
}

void VoiceEngine::tickHandsFreeMonitor()
{
    if (!handsFreeMonitor_ || !isRecording_)
        return;
    MoniteurMainsLibres &m = *handsFreeMonitor_;
    const qint64 maintenant = maintenantMs();
    const QString t = partialTranscript_.trimmed();
    if (t != m.dernierTexte) {
        m.dernierTexte = t;
        m.dernierChangement = maintenant;
    }
    m.entendu = m.entendu || !t.isEmpty();
    const auto finir = [this](const std::function<void()> &fin) {
        conversationActive_ = false;
        majBordVocal();
        handsFreeCapturing_ = false;
        fin();
        resumeSpotterIfIdle();
    };
    if (m.entendu) {
        if (maintenant - m.dernierChangement >= MainsLibresTuning::silenceMs())
            return finir([this] { stop(); });
    } else if (maintenant - m.debut >= m.grace) {
        // Words said within the grace may not show yet: the system recogniser lags behind the
        // microphone on a busy machine. The capture ends as after a sentence, the recogniser
        // telling what it heard once it has caught up; nothing, and it ends without a word
        // (stopped while still a wake-word capture).
        if (!recognitionEnCours_)
            return finir([this] { cancel(); });
        stop();
        return finir([] {});
    }
    m.tic = deps_.horloge->apres(std::chrono::milliseconds(300), [this] { tickHandsFreeMonitor(); });
}

void VoiceEngine::resumeSpotterIfIdle()
{
    if (!handsFreeEnabled_ || isRecording_ || micSuspendedByCourtesy_)
        return;
    ensureHandsFreeMachinery();
    if (wakeSpotter_)
        wakeSpotter_->start();
}

void VoiceEngine::stopHandsFree()
{
    handsFreeMonitor_.reset();
    conversationActive_ = false;
    majBordVocal();
    if (isRecording_ && handsFreeCapturing_)
        cancel();
    handsFreeCapturing_ = false;
    if (wakeSpotter_)
        wakeSpotter_->stop();
    if (micCourtesy_)
        micCourtesy_->stop();
    micSuspendedByCourtesy_ = false;
    if (spotterListening_) {
        spotterListening_ = false;
        emit changed();
    }
}

void VoiceEngine::handleMicCourtesy(MicCourtesy::Event e)
{
    if (e == MicCourtesy::Event::suspend) {
        micSuspendedByCourtesy_ = true;
        if (wakeSpotter_)
            wakeSpotter_->stop();
        if (onMicCourtesy)
            onMicCourtesy(true);
        return;
    }
    micSuspendedByCourtesy_ = false;
    if (onMicCourtesy)
        onMicCourtesy(false);
    resumeSpotterIfIdle();
}

std::function<QString()> VoiceEngine::sansMicro(std::function<QString()> sinon)
{
    if (ServeurSon::repond())
        return sinon;
    return [] { return Lf("Démarrage audio impossible : %@", ServeurSon::raisonMuet()); };
}
