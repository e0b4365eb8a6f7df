#include "voice/WakeSpotter.h"

#include "kit/temps/Horloge.h"
#include "kit/texte/Pliage.h"
#include "shell/Traduction.h"

#include <QPointer>

namespace WakeWordDetect {

const QStringList &formes()
{
    static const QStringList f{QStringLiteral("harlune"),  QStringLiteral("harlyne"),  QStringLiteral("horlune"),
                               QStringLiteral("herlune"),  QStringLiteral("harlener"), QStringLiteral("harkune")};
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
    const QString indisponible = L(QStringLiteral("micro indisponible pour l'écoute — vérifiez l'autorisation micro"));
    if (!micro_ || !micro_->existe() || micro_->canaux() <= 0 || micro_->hz() <= 0) {
        if (onError)
            onError(indisponible);
        return;
    }
    const int g = generation_;
    micro_->poserTap([this, g](const std::vector<float> &tampon) {
        if (g != generation_)
            return;
        samples_.insert(samples_.end(), tampon.begin(), tampon.end());
        if (samples_.size() > size_t(windowSamples))
            samples_.erase(samples_.begin(), samples_.end() - windowSamples);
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

void WakeSpotter::stop()
{
    voulu_ = false;
    ++generation_;
    evalTask_.reset();
    if (micro_) {
        micro_->arreter();
        micro_->poserTap({});
    }
    samples_.clear();
    if (listening_) {
        listening_ = false;
        if (onListeningChange)
            onListeningChange(false);
    }
}

// The pause counts from the end of the previous evaluation, so evaluations never overlap.
void WakeSpotter::planifier()
{
    evalTask_ = horloge_.apres(evalInterval, [this] { evaluer(); });
}

void WakeSpotter::evaluer()
{
    if (!listening_)
        return;
    if ((mutedUntil_.isValid() && horloge_.maintenant() < mutedUntil_) || samples_.size() < size_t(minSamples)) {
        planifier();
        return;
    }
    const int g = generation_;
    QPointer<WakeSpotter> moi(this);
    backend_->spot(samples_, [moi, g](const QStringList &termes) {
        if (!moi || g != moi->generation_ || !moi->listening_)
            return;
        if (WakeWordDetect::match(termes)) {
            moi->mutedUntil_ = moi->horloge_.maintenant().addMSecs(cooldown.count());
            moi->samples_.clear();
            moi->planifier();
            if (moi->onWake)
                moi->onWake();
            return;
        }
        moi->planifier();
    });
}
