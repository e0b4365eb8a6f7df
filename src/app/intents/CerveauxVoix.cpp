#include "intents/CerveauxVoix.h"

#include "brains/BrainConfig.h"
#include "brains/BrainRouter.h"
#include "brains/BrainSante.h"
#include "brains/ModeleStatutsCerveaux.h"
#include "brains/RateLimiter.h"
#include "shell/Traduction.h"
#include "state/AppState.h"

#include <QLocale>

namespace CerveauxVoix {

QString ligneQuotas(const AppState &app)
{
    QStringList parts;
    for (const BrainStatusRow &r : app.brainStatuses().lignes()) {
        if (r.available)
            parts << r.name + QStringLiteral(" : ") +
                         (r.quotaResume.isEmpty() ? BrainSanteCalcul::libelle(r.sante) : r.quotaResume);
    }
    if (parts.isEmpty())
        return L(QStringLiteral("Aucun cerveau disponible."));
    return parts.join(QStringLiteral(" ; ")) + u'.';
}

QString ligneCerveauCourant(const AppState &app)
{
    const BrainRouter &routeur = app.brain();
    const std::optional<QString> id =
        BrainRouter::primary(BrainTask::routing, BrainConfig::load(), routeur.available(), routeur.known());
    if (!id)
        return L(QStringLiteral("Aucun cerveau ne tourne pour l'instant."));
    const QMap<QString, BackendEtat> etats = routeur.limiter().snapshot(app.horloge().maintenant());
    if (const auto it = etats.find(*id); it != etats.end()) {
        if (const auto *pause = std::get_if<Backend::EnPause>(&*it))
            return Lf(QStringLiteral("%@ pilote, mais sa fenêtre est épuisée jusqu'à %@."), *id,
                      QLocale::system().toString(pause->indice.reprise.toLocalTime().time(), QLocale::ShortFormat));
    }
    return Lf(QStringLiteral("%@ pilote le routage."), *id);
}

} // namespace CerveauxVoix
