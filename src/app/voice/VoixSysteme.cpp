#include "voice/VoixSysteme.h"

#include "platform/audio/MicroQt.h"
#include "platform/audio/MotAppelPocketsphinx.h"
#include "platform/audio/ReconnaisseurPocketsphinx.h"
#include "platform/audio/SondeMicroPulse.h"
#include "shell/AppLanguage.h"
#include "voice/DemonParole.h"
#include "voice/PCMStreamPlayer.h"
#include "voice/RecogniseurSherpa.h"
#include "voice/VocabulaireCockpit.h"
#include "voice/VoiceEngine.h"
#include "voicesettings/AudioEntrees.h"

#include "kit/temps/Horloge.h"
#include "platform/FilsLaisses.h"

#include <QLocale>
#include <QPointer>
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

void FinEnonce::repartir()
{
    if (fin_)
        minuterie_.start();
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

PorteurVoix::PorteurVoix(QString moteur, std::function<std::unique_ptr<MoteurTTS>()> fabrique)
    : moteur_(std::move(moteur)), fabrique_(std::move(fabrique))
{
}

PorteurVoix::~PorteurVoix()
{
    tts.reset();
    demon.reset();
}

void PorteurVoix::faire()
{
    tts.reset();
    demon.reset();
    if (moteur_ == u"speechd") {
        demon = std::make_unique<DemonParole>();
        demon->assurer(QProcessEnvironment::systemEnvironment());
    }
    tts = fabrique_();
    if (!tts)
        return emit etat(QTextToSpeech::Error);
    connect(tts.get(), &MoteurTTS::etatChange, this, &PorteurVoix::etat);
    // Its first state says it is made, connected or not.
    emit etat(tts->etat());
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

// Qt's speech object, made on the speech thread.
class MoteurQt final : public MoteurTTS {
public:
    explicit MoteurQt(const QString &moteur) : tts_(moteur)
    {
        connect(&tts_, &QTextToSpeech::stateChanged, this,
                [this](QTextToSpeech::State e) { emit etatChange(e); });
    }
    int etat() const override { return tts_.state(); }
    void dire(const QString &texte, const QString &locale, double volume) override
    {
        choisirLangue(tts_, locale);
        tts_.setVolume(volume);
        tts_.say(texte);
    }
    void arreter() override { tts_.stop(QTextToSpeech::BoundaryHint::Immediate); }

private:
    QTextToSpeech tts_;
};

} // namespace

std::shared_ptr<ParoleSysteme> ParoleSysteme::pour(const QString &moteur)
{
    // Main thread only, as every voice is.
    static QHash<QString, std::weak_ptr<ParoleSysteme>> vivantes;
    if (auto p = vivantes.value(moteur).lock())
        return p;
    if (!QTextToSpeech::availableEngines().contains(moteur))
        return nullptr;
    auto p = std::make_shared<ParoleSysteme>(moteur, [moteur] { return std::make_unique<MoteurQt>(moteur); });
    vivantes.insert(moteur, p);
    return p;
}

ParoleSysteme::ParoleSysteme(const QString &moteur, Fabrique fabrique)
{
    ignorerSigpipe();
    fil_ = new QThread;
    fil_->setObjectName(QStringLiteral("voix-systeme"));
    porteur_ = new PorteurVoix(moteur, std::move(fabrique));
    porteur_->moveToThread(fil_);
    connect(porteur_, &PorteurVoix::etat, this, &ParoleSysteme::surEtat);
    connect(porteur_, &PorteurVoix::arrete, this, &ParoleSysteme::surArrete);
    // The speech object goes with its thread, on that thread: no posted event is needed, and
    // none would be delivered once the application is being torn down.
    connect(
        fil_, &QThread::finished, porteur_, [p = porteur_] { delete p; }, Qt::DirectConnection);
    fil_->start();
    // Queued first, so every later request finds the speech object made.
    QMetaObject::invokeMethod(porteur_, [p = porteur_] { p->faire(); });
}

ParoleSysteme::~ParoleSysteme()
{
    disconnect(porteur_, nullptr, this, nullptr);
    // Asked straight, not through the thread's queue: the voice that the application owns is
    // destroyed with it, when a queued request would never run and the wait would hold the quit
    // for its whole length.
    fil_->quit();
    // Connecting takes seconds right after start, and a process ending with that thread inside
    // the speech client can crash: wait for it, briefly. A speech-dispatcher that never answers
    // (seen: a hung daemon) must not hold the quit; past this, the thread is left behind.
    if (fil_->wait(QDeadlineTimer(VoixSysteme::attenteFinMs))) {
        delete fil_;
    } else {
        FilsLaisses::laisser();
        connect(fil_, &QThread::finished, fil_, [f = fil_] {
            FilsLaisses::repris();
            f->deleteLater();
        });
    }
}

ParoleSysteme::Usager ParoleSysteme::inscrire(Suivi suivi)
{
    const Usager u = prochain_++;
    usagers_.emplace(u, std::move(suivi));
    return u;
}

void ParoleSysteme::desinscrire(Usager u)
{
    arreter(u);
    usagers_.erase(u);
}

void ParoleSysteme::dire(Usager u, const QString &texte, const QString &locale, double volume)
{
    retirer(u);
    attente_.push_back({u, texte, locale, volume});
    lancerSuivante();
}

void ParoleSysteme::arreter(Usager u)
{
    retirer(u);
    lancerSuivante();
}

void ParoleSysteme::retirer(Usager u)
{
    std::erase_if(attente_, [u](const Ligne &l) { return l.usager == u; });
    if (courante_ && courante_->usager == u) {
        courante_.reset();
        vuParler_ = false;
        ++arretsEnRoute_;
        QMetaObject::invokeMethod(porteur_, [p = porteur_] {
            if (p->tts && p->tts->etat() != QTextToSpeech::Error)
                p->tts->arreter();
            emit p->arrete();
        });
    }
}

std::function<void()> ParoleSysteme::rappel(Usager u, Crochet<void()> Suivi::*quoi) const
{
    // A copy: the user may go while it runs.
    const auto it = usagers_.find(u);
    return it == usagers_.end() ? nullptr : (it->second.*quoi).fonction();
}

void ParoleSysteme::lancerSuivante()
{
    if (courante_ || attente_.empty())
        return;
    courante_ = std::move(attente_.front());
    attente_.pop_front();
    vuParler_ = false;
    surLeFil([l = *courante_](MoteurTTS &tts) { tts.dire(l.texte, l.locale, l.volume); });
    if (auto debut = rappel(courante_->usager, &Suivi::debut))
        debut();
}

void ParoleSysteme::reprendre()
{
    if (!enErreur_)
        return;
    // Taken as reachable until the new object says otherwise, as a voice just made is.
    enErreur_ = false;
    QMetaObject::invokeMethod(porteur_, [p = porteur_] { p->faire(); });
}

void ParoleSysteme::surEtat(int e)
{
    const auto etat = static_cast<QTextToSpeech::State>(e);
    pret_ = true;
    enErreur_ = etat == QTextToSpeech::Error;
    // The stopped line's "speaking", still on its way, would otherwise pass for the next one's.
    if (!courante_ || arretsEnRoute_ > 0)
        return;
    if (etat == QTextToSpeech::Speaking) {
        vuParler_ = true;
        return;
    }
    if ((etat != QTextToSpeech::Ready && etat != QTextToSpeech::Error) || !vuParler_)
        return;
    const Usager u = courante_->usager;
    courante_.reset();
    vuParler_ = false;
    QPointer<ParoleSysteme> moi(this);
    if (auto fin = rappel(u, &Suivi::fin))
        fin();
    // The end may have started another line, or dropped the last voice and this with it.
    if (moi)
        lancerSuivante();
}

void ParoleSysteme::surArrete()
{
    arretsEnRoute_ = std::max(0, arretsEnRoute_ - 1);
}

void ParoleSysteme::surLeFil(std::function<void(MoteurTTS &)> travail)
{
    QMetaObject::invokeMethod(porteur_, [p = porteur_, travail = std::move(travail)] {
        // A voice whose connection failed crashes inside its client on any call.
        if (p->tts && p->tts->etat() != QTextToSpeech::Error)
            travail(*p->tts);
    });
}

VoixSysteme::VoixSysteme(const QString &moteur, std::function<int(const QString &)> garde)
    : VoixSysteme(ParoleSysteme::pour(moteur), std::move(garde))
{
}

VoixSysteme::VoixSysteme(std::shared_ptr<ParoleSysteme> parole, std::function<int(const QString &)> garde)
    : parole_(std::move(parole)), garde_(std::move(garde))
{
    ignorerSigpipe();
    if (!parole_)
        return;
    ParoleSysteme::Suivi suivi;
    suivi.debut = [this] { fin_.repartir(); };
    suivi.fin = [this] { fin_.finNaturelle(); };
    usager_ = parole_->inscrire(std::move(suivi));
    // A voice made again after its engine failed: the shared object is made again too.
    parole_->reprendre();
}

VoixSysteme::~VoixSysteme()
{
    fin_.annuler();
    if (parole_)
        parole_->desinscrire(usager_);
}

bool VoixSysteme::disponible() const
{
    return parole_ && !parole_->enErreur();
}

void VoixSysteme::dire(const QString &texte, const QString &locale, double volume, std::function<void()> fin)
{
    if (!disponible())
        return;
    fin_.commencer(garde_(texte), std::move(fin), [this] { parole_->arreter(usager_); });
    parole_->dire(usager_, texte, locale, volume);
}

void VoixSysteme::arreterNet()
{
    fin_.annuler();
    if (parole_)
        parole_->arreter(usager_);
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
        o.manifeste =
            e == VoiceEngine::STTEngine::whisper ? ManifesteModele::whisper() : ManifesteModele::parakeet();
        o.base = ModelesLocaux::adresseBase();
        o.dossier = ModelesLocaux::dossier(o.manifeste);
        o.verificateur = RecogniseurSherpa::verificateurParDefaut();
        o.langue = Langue::shortLanguageCode();
        return std::make_unique<RecogniseurSherpa>(std::move(o));
    };
    return std::make_unique<VoiceEngine>(std::move(deps));
}
