#include "voice/VoixSysteme.h"

#include "shell/AppLanguage.h"
#include "voice/DemonParole.h"
#include "voice/VoiceEngine.h"
#include "voice/PCMStreamPlayer.h"
#include "voice/RecogniseurSherpa.h"
#include "voice/VocabulaireCockpit.h"
#include "platform/audio/MicroQt.h"
#include "voicesettings/AudioEntrees.h"
#include "platform/audio/MotAppelPocketsphinx.h"
#include "platform/audio/ReconnaisseurPocketsphinx.h"
#include "platform/audio/SondeMicroPulse.h"

#include "kit/temps/Horloge.h"
#include "platform/FilsLaisses.h"

#include <QLocale>
#include <QProcessEnvironment>
#include <QTextToSpeech>
#include <QThread>

#include <atomic>
#include <csignal>

#include <utility>

FinEnonce::FinEnonce()
{
    minuterie_.setSingleShot(true);
    QObject::connect(&minuterie_, &QTimer::timeout, [this] { expirer(); });
}

void FinEnonce::commencer(int gardeMs, std::function<void()> fin, std::function<void()> arretForce)
{
    fin_ = std::move(fin);
    arretForce_ = std::move(arretForce);
    minuterie_.start(std::max(0, gardeMs));
}

void FinEnonce::finNaturelle()
{
    minuterie_.stop();
    arretForce_ = {};
    if (auto fin = std::exchange(fin_, {}))
        fin();
}

void FinEnonce::annuler()
{
    minuterie_.stop();
    fin_ = {};
    arretForce_ = {};
}

void FinEnonce::expirer()
{
    // Cleared first: the forced stop may report "ready" at once, which must not end it twice.
    auto fin = std::exchange(fin_, {});
    auto arret = std::exchange(arretForce_, {});
    if (arret)
        arret();
    if (fin)
        fin();
}

PorteurVoix::PorteurVoix() = default;

PorteurVoix::~PorteurVoix()
{
    delete tts;
    tts = nullptr;
    demon.reset();
}

int VoixSysteme::gardePourTexte(const QString &texte)
{
    return 4000 + 150 * int(texte.size());
}

namespace {

// The speech client writes to speech-dispatcher's socket with plain write(): if the daemon
// goes away (restarted, killed at logout) that write must fail, not kill the cockpit.
void ignorerSigpipe()
{
    static const bool fait = [] {
        std::signal(SIGPIPE, SIG_IGN);
        return true;
    }();
    (void)fait;
}

} // namespace

namespace {

void choisirLangue(QTextToSpeech &tts, const QString &locale)
{
    const QLocale voulue(QString(locale).replace(QLatin1Char('-'), QLatin1Char('_')));
    if (tts.locale() == voulue)
        return;
    const QList<QLocale> offertes = tts.availableLocales();
    if (offertes.contains(voulue))
        return tts.setLocale(voulue);
    // Another country of the same language beats the system's default voice.
    for (const QLocale &l : offertes)
        if (l.language() == voulue.language())
            return tts.setLocale(l);
}

} // namespace

VoixSysteme::VoixSysteme(const QString &moteur, std::function<int(const QString &)> garde)
    : garde_(std::move(garde))
{
    ignorerSigpipe();
    if (!QTextToSpeech::availableEngines().contains(moteur)) {
        absent_ = true;
        return;
    }
    fil_ = new QThread;
    fil_->setObjectName(QStringLiteral("voix-systeme"));
    porteur_ = new PorteurVoix;
    porteur_->moveToThread(fil_);
    connect(porteur_, &PorteurVoix::etat, this, &VoixSysteme::surEtat);
    // The speech object goes with its thread, on that thread: no posted event is needed, and
    // none would be delivered once the application is being torn down.
    connect(fil_, &QThread::finished, porteur_, [p = porteur_] { delete p; }, Qt::DirectConnection);
    fil_->start();
    // Queued first, so every later request finds the speech object made.
    QMetaObject::invokeMethod(porteur_, [p = porteur_, moteur] {
        if (moteur == u"speechd") {
            p->demon = std::make_unique<DemonParole>();
            p->demon->assurer(QProcessEnvironment::systemEnvironment());
        }
        p->tts = new QTextToSpeech(moteur, p);
        connect(p->tts, &QTextToSpeech::stateChanged, p, [p](QTextToSpeech::State e) { emit p->etat(e); });
        // Its first state says it is made, connected or not.
        emit p->etat(p->tts->state());
    });
}

VoixSysteme::~VoixSysteme()
{
    fin_.annuler();
    if (!fil_)
        return;
    disconnect(porteur_, nullptr, this, nullptr);
    // Asked straight, not through the thread's queue: the voice that the application owns is
    // destroyed with it, when a queued request would never run and the wait would hold the quit
    // for its whole length.
    fil_->quit();
    // Connecting takes seconds right after start, and a process ending with that thread inside
    // the speech client can crash: wait for it, briefly. A speech-dispatcher that never answers
    // (seen: a hung daemon) must not hold the quit; past this, the thread is left behind.
    if (fil_->wait(QDeadlineTimer(attenteFinMs))) {
        delete fil_;
    } else {
        FilsLaisses::laisser();
        connect(fil_, &QThread::finished, fil_, [f = fil_] {
            FilsLaisses::repris();
            f->deleteLater();
        });
    }
}


void VoixSysteme::surEtat(int e)
{
    const auto etat = static_cast<QTextToSpeech::State>(e);
    pret_ = true;
    enErreur_ = etat == QTextToSpeech::Error;
    if (etat == QTextToSpeech::Speaking) {
        vuParler_ = true;
    } else if ((etat == QTextToSpeech::Ready || etat == QTextToSpeech::Error) && vuParler_) {
        vuParler_ = false;
        fin_.finNaturelle();
    }
}

void VoixSysteme::surLeFil(std::function<void(QTextToSpeech &)> travail)
{
    if (!porteur_)
        return;
    QMetaObject::invokeMethod(porteur_, [p = porteur_, travail = std::move(travail)] {
        // A voice whose connection failed crashes inside its client on any call.
        if (p->tts && p->tts->state() != QTextToSpeech::Error)
            travail(*p->tts);
    });
}

bool VoixSysteme::disponible() const
{
    return !absent_ && !enErreur_;
}

void VoixSysteme::dire(const QString &texte, const QString &locale, double volume, std::function<void()> fin)
{
    if (!disponible())
        return;
    vuParler_ = false;
    fin_.commencer(garde_(texte), std::move(fin), [this] {
        vuParler_ = false;
        surLeFil([](QTextToSpeech &tts) { tts.stop(QTextToSpeech::BoundaryHint::Immediate); });
    });
    surLeFil([texte, locale, volume](QTextToSpeech &tts) {
        choisirLangue(tts, locale);
        tts.setVolume(volume);
        tts.say(texte);
    });
}

void VoixSysteme::arreterNet()
{
    fin_.annuler();
    vuParler_ = false;
    surLeFil([](QTextToSpeech &tts) { tts.stop(QTextToSpeech::BoundaryHint::Immediate); });
}

std::unique_ptr<VoiceEngine> creerVoiceEngineCockpit()
{
    VoiceEngine::Dependances deps;
    deps.synthese = std::make_unique<VoixSysteme>();
    deps.micro = std::make_unique<MicroQt>(&AudioEntrees::pourChoix);
    deps.reconnaisseurPour = [](const QString &locale) {
        return reconnaisseurSystemePour(locale, VocabulaireCockpit::pourReconnaisseur());
    };
    deps.lecteurPour = [](int frequence, SonsEvenements::Canal canal) -> std::unique_ptr<LecteurPCM> {
        return std::make_unique<PCMStreamPlayer>(frequence, canal);
    };
    deps.motAppel = [] { return std::make_unique<MotAppelPocketsphinx>(); };
    deps.microMotAppel = [] { return std::make_unique<MicroQt>(); };
    deps.microPrisParAutrui = [] { return microPrisParAutrui(); };
    deps.modelePour = [](VoiceEngine::STTEngine e) -> std::unique_ptr<RecogniseurModele> {
        RecogniseurSherpa::Options o;
        o.manifeste = e == VoiceEngine::STTEngine::whisper ? ManifesteModele::whisper() : ManifesteModele::parakeet();
        o.base = ModelesLocaux::adresseBase();
        o.dossier = ModelesLocaux::dossier(o.manifeste);
        o.verificateur = RecogniseurSherpa::verificateurParDefaut();
        o.langue = Langue::shortLanguageCode();
        return std::make_unique<RecogniseurSherpa>(std::move(o));
    };
    return std::make_unique<VoiceEngine>(std::move(deps));
}
