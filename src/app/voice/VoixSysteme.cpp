#include "voice/VoixSysteme.h"

#include "voice/VoiceEngine.h"

#include "kit/temps/Horloge.h"

#include <QLocale>
#include <QTextToSpeech>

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
    fil_.setObjectName(QStringLiteral("voix-systeme"));
    contexte_ = new QObject;
    contexte_->moveToThread(&fil_);
    fil_.start();
    // Queued first, so every later request finds the speech object made.
    QMetaObject::invokeMethod(contexte_, [this, moteur] {
        tts_ = new QTextToSpeech(moteur, contexte_);
        connect(tts_, &QTextToSpeech::stateChanged, this, [this](QTextToSpeech::State etat) {
            enErreur_ = etat == QTextToSpeech::Error;
            if (etat == QTextToSpeech::Speaking) {
                vuParler_ = true;
            } else if ((etat == QTextToSpeech::Ready || etat == QTextToSpeech::Error) && vuParler_) {
                vuParler_ = false;
                fin_.finNaturelle();
            }
        });
        const QTextToSpeech::State depart = tts_->state();
        QMetaObject::invokeMethod(this, [this, depart] {
            if (depart == QTextToSpeech::Error)
                enErreur_ = true;
        });
    });
}

VoixSysteme::~VoixSysteme()
{
    fin_.annuler();
    if (!contexte_)
        return;
    // The speech object goes with its thread; nothing it reports reaches us after this.
    QMetaObject::invokeMethod(contexte_, [this] {
        delete contexte_;
        fil_.quit();
    });
    fil_.wait();
}

void VoixSysteme::surLeFil(std::function<void(QTextToSpeech &)> travail)
{
    if (!contexte_)
        return;
    QMetaObject::invokeMethod(contexte_, [this, travail = std::move(travail)] {
        if (tts_)
            travail(*tts_);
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
    return std::make_unique<VoiceEngine>(std::move(deps));
}
