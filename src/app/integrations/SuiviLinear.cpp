#include "integrations/SuiviLinear.h"

#include "shell/BusWx.h"
#include "shell/Traduction.h"
#include "state/AppState.h"

#include <QProcessEnvironment>

SuiviLinear::SuiviLinear(AppState &app) : app(app) {}

SuiviLinear::~SuiviLinear()
{
    *vivant = false;
}

bool SuiviLinear::isLinearAuthError(const QString &message)
{
    const QString m = message.toLower();
    for (const char *signe : {"authentication", "401", "authentifi", "unauthorized"})
        if (m.contains(QLatin1StringView(signe)))
            return true;
    return false;
}

void SuiviLinear::startLinearPolling()
{
    prochaine.reset();
    tour();
}

// One turn of the poll: a fetch when a key is there, then the next turn after the period.
void SuiviLinear::tour()
{
    [](SuiviLinear *suivi, std::shared_ptr<bool> vivant) -> QCoro::Task<void> {
        const QString nomCle = QStringLiteral("LINEAR_API_KEY");
        const auto cle = co_await Integrations::resoudre(nomCle);
        if (!*vivant)
            co_return;
        if (cle) {
            co_await suivi->refreshLinearIssues();
            if (!*vivant)
                co_return;
        }
        const bool rapide = QProcessEnvironment::systemEnvironment().value(QStringLiteral("WX_VEILLEUSE_FAST")) == u"1";
        const auto periode = suivi->app.veilleuse() && !rapide ? std::chrono::seconds(600) : std::chrono::seconds(60);
        suivi->prochaine = suivi->app.horloge().apres(periode, [suivi] { suivi->tour(); });
    }(this, vivant);
}

QCoro::Task<void> SuiviLinear::refreshLinearIssues()
{
    const auto garde = vivant;
    const QString nomCle = QStringLiteral("LINEAR_API_KEY");
    const auto cle = co_await Integrations::resoudre(nomCle);
    if (!*garde || !cle)
        co_return;
    const auto r = co_await Integrations::linearFetchIssues(12);
    if (!*garde)
        co_return;
    if (r) {
        // Live cards bound to the issues follow this notice.
        if (std::exchange(linearIssues, *r) != linearIssues)
            BusWx::instance().poster(QStringLiteral("wx.linearIssues"));
        annonce = false;
        linearLastFetchError.reset();
        co_return;
    }
    // The silent renewal of an OAuth token comes with the OAuth sign-in.
    const QString d = r.error().description();
    linearLastFetchError = d;
    if (!std::exchange(annonce, true))
        app.addHistory(QStringLiteral("✕"),
                       Lf(QStringLiteral("Linear : récupération refusée (%@) — vérifiez la clé API dans Connexions (⌘,)"), d));
}
