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

VoixSysteme::VoixSysteme(const QString &moteur, std::function<int(const QString &)> garde)
    : tts_((ignorerSigpipe(), std::make_unique<QTextToSpeech>(moteur))), garde_(std::move(garde))
{
    connect(tts_.get(), &QTextToSpeech::stateChanged, this, [this](QTextToSpeech::State etat) {
        if (etat == QTextToSpeech::Speaking) {
            vuParler_ = true;
        } else if ((etat == QTextToSpeech::Ready || etat == QTextToSpeech::Error) && vuParler_) {
            vuParler_ = false;
            fin_.finNaturelle();
        }
    });
}

VoixSysteme::~VoixSysteme()
{
    fin_.annuler();
}

bool VoixSysteme::disponible() const
{
    return tts_->state() != QTextToSpeech::Error;
}

void VoixSysteme::choisirLangue(const QString &locale)
{
    const QLocale voulue(QString(locale).replace(QLatin1Char('-'), QLatin1Char('_')));
    if (tts_->locale() == voulue)
        return;
    const QList<QLocale> offertes = tts_->availableLocales();
    if (offertes.contains(voulue))
        return tts_->setLocale(voulue);
    // Another country of the same language beats the system's default voice.
    for (const QLocale &l : offertes)
        if (l.language() == voulue.language())
            return tts_->setLocale(l);
}

void VoixSysteme::dire(const QString &texte, const QString &locale, double volume, std::function<void()> fin)
{
    if (!disponible())
        return;
    choisirLangue(locale);
    tts_->setVolume(volume);
    vuParler_ = false;
    fin_.commencer(garde_(texte), std::move(fin), [this] {
        vuParler_ = false;
        tts_->stop(QTextToSpeech::BoundaryHint::Immediate);
    });
    tts_->say(texte);
}

void VoixSysteme::arreterNet()
{
    fin_.annuler();
    vuParler_ = false;
    tts_->stop(QTextToSpeech::BoundaryHint::Immediate);
}

std::unique_ptr<VoiceEngine> creerVoiceEngineCockpit()
{
    VoiceEngine::Dependances deps;
    deps.synthese = std::make_unique<VoixSysteme>();
    return std::make_unique<VoiceEngine>(std::move(deps));
}
