// The voice engine's captures on an on-device model recogniser (Parakeet, Whisper): model
// preparation, partial text while the user speaks, the final transcription, and the fallback
// to the system recogniser.

#include "voice/VoiceEngine.h"

#include "kit/temps/Horloge.h"
#include "platform/UserDefaults.h"
#include "shell/AppLanguage.h"
#include "shell/Traduction.h"
#include "voice/JournalVoixLocale.h"

#include <QPointer>

#include <cmath>

namespace {

constexpr size_t echantillonsPartiel = 8000; // more than 0.5 s
constexpr size_t echantillonsFinal = 4000;   // more than 0.25 s

std::chrono::milliseconds periode(VoiceEngine::STTEngine e)
{
    return e == VoiceEngine::STTEngine::whisper ? std::chrono::milliseconds(2500)
                                                : std::chrono::milliseconds(1200);
}

} // namespace

void VoiceEngine::setEtatModele(STTEngine e, const WhisperState &s)
{
    WhisperState &etat = e == STTEngine::whisper ? whisperState_ : parakeetState_;
    if (e == STTEngine::parakeet) {
        using G = WhisperState::Genre;
        if (s.genre == G::downloading && etat.genre != G::downloading)
            JournalVoixLocale::modele(QStringLiteral("parakeet-chargement"));
        else if (s.genre == G::ready)
            JournalVoixLocale::modele(QStringLiteral("parakeet-pret"));
        else if (s.genre == G::failed)
            JournalVoixLocale::modele(QStringLiteral("parakeet-echec"), s.message);
    }
    etat = s;
    emit changed();
}

void VoiceEngine::ensureModele(STTEngine e)
{
    using G = WhisperState::Genre;
    const G genre = etatModele(e).genre;
    if (genre == G::downloading || genre == G::ready)
        return;
    setEtatModele(e, {G::downloading, 0, {}});
    if (preparerModele)
        preparerModele(e);
    std::shared_ptr<RecogniseurModele> backend(deps_.modelePour ? deps_.modelePour(e) : nullptr);
    if (!backend) {
        setEtatModele(e, {G::failed, 0, L("Reconnaissance sur l'appareil indisponible")});
        return;
    }
    capture(e).enPreparation = backend;
    QPointer<VoiceEngine> moi(this);
    backend->downloadAndLoad(
        [moi, e](double fraction) {
            // A late report must not take a ready model back to downloading.
            if (moi && moi->etatModele(e).genre == G::downloading)
                moi->setEtatModele(e, {G::downloading, fraction, {}});
        },
        [moi, e](std::optional<QString> erreur) {
            if (!moi)
                return;
            CaptureModele &c = moi->capture(e);
            std::shared_ptr<RecogniseurModele> pret = std::exchange(c.enPreparation, nullptr);
            if (erreur) {
                moi->setEtatModele(e, {G::failed, 0, *erreur});
                return;
            }
            c.backend = pret;
            moi->setEtatModele(e, WhisperState::pret());
        });
}

QString VoiceEngine::langueModele(STTEngine) const
{
    return Langue::shortLanguageCode();
}

QStringList VoiceEngine::termesModele(STTEngine e) const
{
    if (e != STTEngine::parakeet)
        return {};
    const QVariant biais = UserDefaults::ouvrir()->value(QStringLiteral("parakeetVocabBiasing"));
    return biais.typeId() == QMetaType::Bool && biais.toBool() ? contextualStrings : QStringList{};
}

void VoiceEngine::beginModelSession(STTEngine e)
{
    CaptureModele &c = capture(e);
    c.samples.clear();
    setPartial({});
    MicroVoix &micro = *deps_.micro;
    if (micro.canaux() == 0) {
        setStatusMessageTraduit(sansMicro([] { return L("Aucune entrée audio"); }));
        setAvailable(false);
        c.using_ = false;
        return;
    }
    if (e == STTEngine::parakeet)
        JournalVoixLocale::ecrire({{"evt", "session"},
                                   {"moteur", "parakeet"},
                                   {"mode", mode_ == Mode::dictation ? "dictee" : "commande"},
                                   {"hz", micro.hz()},
                                   {"canaux", micro.canaux()}});
    // What was said since the key went down, before the tap takes the live buffers.
    c.samples = audioDAvance(micro);
    microAnticipe_ = false;
    micro.poserTap([this, e](const std::vector<float> &tampon) {
        CaptureModele &c = capture(e);
        if (c.using_)
            c.samples.insert(c.samples.end(), tampon.begin(), tampon.end());
        double somme = 0;
        for (float x : tampon)
            somme += double(x) * double(x);
        setAudioLevel(tampon.empty() ? 0.0 : std::min(std::sqrt(somme / double(tampon.size())) * 12.0, 1.0));
    });
    const int sid = ++sessionID_;
    if (const auto echec = micro.demarrer()) {
        setStatusMessageTraduit([raison = *echec] { return Lf("Démarrage audio impossible : %@", raison); });
        setAvailable(false);
        c.using_ = false;
        cleanupAudio();
        return;
    }
    setIsRecording(true);
    setStatusMessage({});
    startModelPartialLoop(e, sid);
}

// The next period starts when the previous transcription is over.
void VoiceEngine::startModelPartialLoop(STTEngine e, int sid)
{
    capture(e).tache = deps_.horloge->apres(periode(e), [this, e, sid] { updateModelPartial(e, sid); });
}

void VoiceEngine::updateModelPartial(STTEngine e, int sid)
{
    CaptureModele &c = capture(e);
    const auto courant = [this, e, sid] { return capture(e).using_ && isRecording_ && sid == sessionID_; };
    if (!courant())
        return;
    if (!c.backend || c.samples.size() <= echantillonsPartiel)
        return startModelPartialLoop(e, sid);
    QPointer<VoiceEngine> moi(this);
    c.backend->transcrire(c.samples, termesModele(e), langueModele(e),
                          [moi, e, sid, courant](const RecogniseurModele::Resultat &r) {
                              if (!moi)
                                  return;
                              if (r.erreur)
                                  return moi->modelFallback(e, *r.erreur);
                              if (!courant())
                                  return;
                              if (!r.texte.isEmpty())
                                  moi->setPartial(r.texte);
                              moi->startModelPartialLoop(e, sid);
                          });
}

void VoiceEngine::stopModelCommand(STTEngine e)
{
    CaptureModele &c = capture(e);
    std::vector<float> samples = std::move(c.samples);
    const QString partiel = partialTranscript_;
    std::shared_ptr<RecogniseurModele> backend = c.backend;
    const QStringList termes = termesModele(e);
    cleanupModelSession(e);
    setIsRecording(false);
    c.using_ = false;
    setAudioLevel(0);
    clearTranscriptSoon();
    const size_t n = samples.size();
    if (!backend || n <= echantillonsFinal)
        return livrerTexteModele(e, partiel, n);
    QPointer<VoiceEngine> moi(this);
    backend->transcrire(std::move(samples), termes, langueModele(e),
                        [moi, e, partiel, n, backend](const RecogniseurModele::Resultat &r) {
                            // A final transcription that fails delivers the last partial text.
                            if (moi)
                                moi->livrerTexteModele(e, r.erreur ? partiel : r.texte, n);
                        });
}

void VoiceEngine::livrerTexteModele(STTEngine e, const QString &brut, size_t echantillons)
{
    const QString texte = brut.trimmed();
    if (e == STTEngine::parakeet)
        JournalVoixLocale::fin(QStringLiteral("parakeet"), double(echantillons) / 16000.0,
                               JournalVoixLocale::caracteres(texte));
    if (!texte.isEmpty()) {
        if (!isRecording_ && !partialTranscript_.isEmpty())
            setPartial(texte);
        if (onFinalTranscript)
            onFinalTranscript(texte);
    }
    resumeSpotterIfIdle();
}

void VoiceEngine::modelFallback(STTEngine e, const QString &erreur)
{
    CaptureModele &c = capture(e);
    if (!c.using_ || !isRecording_)
        return;
    if (e == STTEngine::parakeet)
        JournalVoixLocale::erreur(QStringLiteral("parakeet-transcription"), erreur);
    c.using_ = false;
    setEtatModele(e, {WhisperState::Genre::failed, 0, erreur});
    const auto message = [parakeet = e == STTEngine::parakeet] {
        return parakeet ? L("Parakeet indisponible — bascule sur la reconnaissance du système")
                        : L("Whisper indisponible — bascule sur la reconnaissance du système");
    };
    setStatusMessageTraduit(message);
    cleanupModelSession(e);
    setIsRecording(false);
    setAudioLevel(0);
    if (recogniserUtilisable()) {
        beginAppleSession();
        if (isRecording_) {
            setStatusMessageTraduit(message);
            return;
        }
    } else {
        setPartial({});
    }
    finDicteeRatee();
}

void VoiceEngine::cleanupModelSession(STTEngine e)
{
    CaptureModele &c = capture(e);
    c.tache.reset();
    cleanupAudio();
    c.samples.clear();
}
