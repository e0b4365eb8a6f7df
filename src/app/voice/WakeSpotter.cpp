#include "voice/WakeSpotter.h"

#include "kit/temps/Horloge.h"
#include "kit/texte/Pliage.h"
#include "shell/Traduction.h"

#include <QPointer>

#include <algorithm>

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
        if (onError)
            onError(indisponible);
        return;
    }
    const int g = generation_;
    recus_ = 0;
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
        if (samples_.size() > size_t(windowSamples)) {
            const auto sortants = samples_.end() - windowSamples;
            if (const size_t garde = size_t(std::max(0, backend_->echantillonsAvant())); garde > 0) {
                avant_.insert(avant_.end(), samples_.begin(), sortants);
                if (avant_.size() > garde)
                    avant_.erase(avant_.begin(), avant_.end() - qsizetype(garde));
            }
            samples_.erase(samples_.begin(), sortants);
        }
    });
    // Nothing was heard before listening began: a word said as the microphone opens is preceded
    // by quiet, as it is once listening has gone on.
    avant_.assign(size_t(std::max(0, backend_->echantillonsAvant())), 0.0f);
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
    samples_.clear();
    avant_.clear();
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
    samples_.clear();
    recus_ = 0;
    // As when listening begins: nothing heard before it counts.
    avant_.assign(size_t(std::max(0, backend_->echantillonsAvant())), 0.0f);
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
    samples_.clear();
    avant_.clear();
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

void WakeSpotter::evaluer()
{
    if (!listening_)
        return;
    if ((mutedUntil_.isValid() && horloge_.maintenant() < mutedUntil_) ||
        samples_.size() < size_t(minSamples)) {
        planifier();
        return;
    }
    const int g = generation_;
    QPointer<WakeSpotter> moi(this);
    const QDateTime debut = horloge_.maintenant();
    std::vector<float> lus;
    lus.reserve(avant_.size() + samples_.size());
    lus.insert(lus.end(), avant_.begin(), avant_.end());
    lus.insert(lus.end(), samples_.begin(), samples_.end());
    // Where the samples read end among those received, to find the word's end once spotted.
    const quint64 finLus = recus_;
    const auto nLus = qsizetype(lus.size());
    backend_->reperer(std::move(lus), [moi, g, debut, finLus, nLus](const QStringList &termes,
                                                                    std::optional<qsizetype> finDuMot) {
        if (!moi || g != moi->generation_ || !moi->listening_)
            return;
        if (WakeWordDetect::match(termes)) {
            // What was said after the word, in the window and since it was read.
            moi->suite_.clear();
            if (finDuMot && *finDuMot >= 0 && *finDuMot <= nLus) {
                const quint64 apres = moi->recus_ - finLus + quint64(nLus - *finDuMot);
                const size_t n = size_t(std::min<quint64>(apres, moi->samples_.size()));
                moi->suite_.assign(moi->samples_.end() - qsizetype(n), moi->samples_.end());
            }
            moi->mutedUntil_ = moi->horloge_.maintenant().addMSecs(cooldown.count());
            moi->samples_.clear();
            moi->avant_.clear();
            moi->planifier();
            if (moi->onWake)
                moi->onWake();
            return;
        }
        // The next window ends 0.8 s of audio after this one, however long this one took: a
        // pause counted from its end let a wake word fall between two windows whenever spotting
        // was slow. One that took longer is followed at once.
        const auto pris = std::chrono::milliseconds(debut.msecsTo(moi->horloge_.maintenant()));
        moi->planifier(std::max(std::chrono::milliseconds(0), evalInterval - pris));
    });
}
