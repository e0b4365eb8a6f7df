#include "brains/RateLimiter.h"

#include "brains/QuotaDecision.h"

#include <QCoreApplication>

namespace {

void surLeFilPrincipal(std::function<void()> action)
{
    if (auto *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, std::move(action), Qt::QueuedConnection);
}

} // namespace

RateLimiter &RateLimiter::shared()
{
    static RateLimiter limiteur;
    return limiteur;
}

QMap<QString, BackendEtat> RateLimiter::snapshot(const QDateTime &now)
{
    QMutexLocker verrou(&lock);
    const QStringList repris = QuotaDecision::appliquerReprises(etats, now);
    const auto copie = etats;
    const auto rappel = onChange;
    verrou.unlock();
    if (rappel && !repris.isEmpty())
        surLeFilPrincipal([rappel, repris] {
            for (const QString &id : repris)
                rappel(id, Backend::Disponible{});
        });
    return copie;
}

bool RateLimiter::signaler(const QString &id, const ErreurCerveau &erreur, const QDateTime &now)
{
    QString texte;
    if (const auto *b = std::get_if<BrainError>(&erreur))
        texte = b->nom + u' ' + b->detail + u' ' + b->description();
    else
        texte = std::get<ErreurTiers>(erreur).genre + u' ' + std::get<ErreurTiers>(erreur).description;
    const auto indice = RateLimitDetecteur::detecter(texte, now);
    if (!indice)
        return false;
    mettreEnPause(id, *indice, now);
    return true;
}

void RateLimiter::mettreEnPause(const QString &id, const RateLimitIndice &indice, const QDateTime &)
{
    QMutexLocker verrou(&lock);
    const BackendEtat actuel = etats.value(id, Backend::Disponible{});
    if (const auto *p = std::get_if<Backend::EnPause>(&actuel); p && p->indice.reprise >= indice.reprise)
        return;
    const BackendEtat etat = Backend::EnPause{indice};
    etats.insert(id, etat);
    const auto rappel = onChange;
    verrou.unlock();
    if (rappel)
        surLeFilPrincipal([rappel, id, etat] { rappel(id, etat); });
}

void RateLimiter::setOnChange(SurChangement rappel)
{
    QMutexLocker verrou(&lock);
    onChange = std::move(rappel);
}
