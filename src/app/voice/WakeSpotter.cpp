#include "voice/WakeSpotter.h"

#include "kit/temps/Horloge.h"
#include "kit/texte/Pliage.h"
#include "platform/audio/ServeurSon.h"
#include "shell/Traduction.h"

#include <QPointer>

#include <algorithm>

namespace {
// A microphone buffer's worth of samples: how late a window may be and still count as on time.
constexpr quint64 toleranceTampon = 1024;
} // namespace

namespace WakeWordDetect {

const QStringList &formes()
{
    static const QStringList f{QStringLiteral("harlune"),  QStringLiteral("harlyne"),
                               QStringLiteral("horlune"),  QStringLiteral("herlune"),
                               QStringLiteral("harlener"), QStringLiteral("harkune")};
    return f;
}

bool match(const QStringList &spottedTerms)
{
    for (QString terme : spottedTerms) {
        terme.replace(QLatin1Char('\''), QLatin1Char(' ')).replace(QChar(0x2019), QLatin1Char(' '));
        if (formes().contains(Pliage::plier(terme)))
            return true;
    }
    return false;
}

} // namespace WakeWordDetect

WakeSpotter::WakeSpotter(std::unique_ptr<WakeSpotterBackend> backend, std::unique_ptr<MicroVoix> micro,
                         Horloge &horloge, QObject *parent)
    : QObject(parent), backend_(std::move(backend)), micro_(std::move(micro)), horloge_(horloge)
{
}

WakeSpotter::~WakeSpotter()
{
    evalTask_.reset();
    if (micro_) {
        micro_->poserTap({});
        micro_->arreter();
    }
}

void WakeSpotter::start()
{
    if (listening_)
        return;
    voulu_ = true;
    if (backend_->pret()) {
        installerTap();
        return;
    }
    if (loading_)
        return;
    loading_ = true;
    QPointer<WakeSpotter> moi(this);
    backend_->load([moi](std::optional<QString> erreur) {
        if (!moi)
            return;
        moi->loading_ = false;
        if (moi->backend_->pret()) {
            // A stop() during the load means nobody wants to listen any more.
            if (moi->voulu_)
                moi->installerTap();
            return;
        }
        if (moi->onError)
            moi->onError(erreur.value_or(QStringLiteral("modèles du mot d'appel indisponibles")));
    });
}

void WakeSpotter::installerTap()
{
    const QString indisponible =
        L(QStringLiteral("micro indisponible pour l'écoute — vérifiez l'autorisation micro"));
    if (!micro_ || !micro_->existe() || micro_->canaux() <= 0 || micro_->hz() <= 0) {
        // A mute sound server is no permission to check.
        if (onError)
            onError(ServeurSon::repond() ? indisponible
                                         : Lf("Démarrage audio impossible : %@", ServeurSon::raisonMuet()));
        return;
    }
    const int g = generation_;
    repartir();
    suite_.clear();
    micro_->poserTap([this, g](const std::vector<float> &tampon) {
        if (g != generation_)
            return;
        if (relais_) {
            const auto relais = relais_; // the capture may end inside
            relais(tampon);
            return;
        }
        if (mainPassee_) {
            suite_.insert(suite_.end(), tampon.begin(), tampon.end());
            return;
        }
        recus_ += tampon.size();
        samples_.insert(samples_.end(), tampon.begin(), tampon.end());
        elaguer();
    });
    if (micro_->demarrer()) {
        micro_->poserTap({});
        if (onError)
            onError(indisponible);
        return;
    }
    listening_ = true;
    if (onListeningChange)
        onListeningChange(true);
    planifier();
}

void WakeSpotter::passerLaMain()
{
    if (!listening_)
        return;
    // The tap stays (posing another would drop the buffer it is filling): from now on it keeps
    // what is said for the capture. A spotting still running is dropped, no longer listening.
    evalTask_.reset();
    mainPassee_ = true;
    oublierJusquIci();
    enVol_.reset();
    listening_ = false;
    if (onListeningChange)
        onListeningChange(false);
}

void WakeSpotter::relayer(std::function<void(const std::vector<float> &)> tap)
{
    if (!mainPassee_)
        return;
    relais_ = std::move(tap);
    const std::vector<float> dit = std::exchange(suite_, {});
    if (!dit.empty() && relais_) {
        const auto relais = relais_;
        relais(dit);
    }
}

void WakeSpotter::viderRelais()
{
    if (mainPassee_ && micro_)
        micro_->vider();
}

void WakeSpotter::reprendre()
{
    if (!mainPassee_ || !micro_ || !micro_->enMarche()) {
        stop();
        start();
        return;
    }
    voulu_ = true;
    mainPassee_ = false;
    relais_ = {};
    suite_.clear();
    // As when listening begins: nothing heard before it counts.
    repartir();
    listening_ = true;
    if (onListeningChange)
        onListeningChange(true);
    planifier();
}

void WakeSpotter::stop()
{
    voulu_ = false;
    ++generation_;
    evalTask_.reset();
    mainPassee_ = false;
    relais_ = {};
    suite_.clear();
    if (micro_) {
        micro_->arreter();
        micro_->poserTap({});
    }
    repartir();
    if (listening_) {
        listening_ = false;
        if (onListeningChange)
            onListeningChange(false);
    }
}

// One evaluation at a time, so they never overlap.
void WakeSpotter::planifier(std::chrono::milliseconds delai)
{
    evalTask_ = horloge_.apres(delai, [this] { evaluer(); });
}

// Nothing was heard before listening began: a word said as the microphone opens is preceded by
// quiet, as it is once listening has gone on.
void WakeSpotter::repartir()
{
    samples_.clear();
    debut_ = recus_ = depuis_ = finFenetre_ = 0;
    enVol_.reset();
}

// After a wake word the next window starts empty: what came before it is not read again.
void WakeSpotter::oublierJusquIci()
{
    samples_.clear();
    debut_ = depuis_ = finFenetre_ = recus_;
}

// Keeps the audio the next window reads (and the backend before it), everything since the start
// of the window being spotted, and always the last window's worth: a spotting slower than the
// microphone leaves the audio heard meanwhile to the windows after it, and to the capture after a
// wake word, instead of dropping it. Past `retardMax` behind, the oldest goes unheard.
void WakeSpotter::elaguer()
{
    const quint64 fenetre = quint64(windowSamples) + quint64(std::max(0, backend_->echantillonsAvant()));
    const quint64 hop = quint64(evalInterval.count()) * 16;
    const quint64 suivante = finFenetre_ + hop > fenetre ? finFenetre_ + hop - fenetre : 0;
    quint64 garder = std::min(enVol_.value_or(suivante), recus_ > fenetre ? recus_ - fenetre : 0);
    if (recus_ > quint64(retardMax))
        garder = std::max(garder, recus_ - quint64(retardMax));
    if (garder > debut_) {
        samples_.erase(samples_.begin(), samples_.begin() + qsizetype(garder - debut_));
        debut_ = garder;
    }
    // What was dropped unheard is not waited for: the next window starts with what is kept.
    if (!enVol_ && debut_ > suivante)
        finFenetre_ = debut_ + fenetre - hop;
}

void WakeSpotter::evaluer()
{
    if (!listening_)
        return;
    if (mutedUntil_.isValid() && horloge_.maintenant() < mutedUntil_) {
        // What is said while muted is not caught up on afterwards.
        finFenetre_ = recus_;
        elaguer();
        planifier();
        return;
    }
    if (recus_ - depuis_ < quint64(minSamples)) {
        planifier();
        return;
    }
    // On time (0.8 s of audio since the last window, give or take a microphone buffer), the
    // window ends with the last buffer heard. Further behind, after a slow spotting, it ends 0.8 s
    // after the last one: the audio heard meanwhile is read in turn rather than skipped.
    const quint64 hop = quint64(evalInterval.count()) * 16;
    const quint64 finLus = recus_ - finFenetre_ > hop + toleranceTampon ? finFenetre_ + hop : recus_;
    const quint64 avant = quint64(std::max(0, backend_->echantillonsAvant()));
    const quint64 debutFenetre =
        std::max(depuis_, finLus > quint64(windowSamples) ? finLus - windowSamples : 0);
    const quint64 debutLu = std::max({debut_, depuis_, debutFenetre > avant ? debutFenetre - avant : 0});
    std::vector<float> lus;
    // Before the first sample heard, quiet.
    if (depuis_ == 0 && debutFenetre < avant)
        lus.assign(size_t(avant - debutFenetre), 0.0f);
    lus.insert(lus.end(), samples_.begin() + qsizetype(debutLu - debut_),
               samples_.begin() + qsizetype(finLus - debut_));
    finFenetre_ = finLus;
    enVol_ = debutLu;
    const int g = generation_;
    QPointer<WakeSpotter> moi(this);
    const QDateTime debut = horloge_.maintenant();
    const auto nLus = qsizetype(lus.size());
    backend_->reperer(std::move(lus), [moi, g, debut, finLus, nLus](const QStringList &termes,
                                                                    std::optional<qsizetype> finDuMot) {
        if (!moi || g != moi->generation_ || !moi->listening_)
            return;
        moi->enVol_.reset();
        if (WakeWordDetect::match(termes)) {
            // What was said after the word, in the window and since it was read.
            moi->suite_.clear();
            if (finDuMot && *finDuMot >= 0 && *finDuMot <= nLus) {
                const quint64 apres = moi->recus_ - finLus + quint64(nLus - *finDuMot);
                const size_t n = size_t(std::min<quint64>(apres, moi->samples_.size()));
                moi->suite_.assign(moi->samples_.end() - qsizetype(n), moi->samples_.end());
            }
            moi->mutedUntil_ = moi->horloge_.maintenant().addMSecs(cooldown.count());
            moi->oublierJusquIci();
            moi->planifier();
            if (moi->onWake)
                moi->onWake();
            return;
        }
        moi->elaguer();
        // The next window ends 0.8 s of audio after this one, however long this one took: a
        // pause counted from its end let a wake word fall between two windows whenever spotting
        // was slow. One that took longer, or audio still to be read, is followed at once.
        const auto pris = std::chrono::milliseconds(debut.msecsTo(moi->horloge_.maintenant()));
        const bool enRetard = moi->recus_ - moi->finFenetre_ >= quint64(evalInterval.count()) * 16;
        moi->planifier(enRetard ? std::chrono::milliseconds(0)
                                : std::max(std::chrono::milliseconds(0), evalInterval - pris));
    });
}
