#include "integrations/SuiviLinear.h"

#include "mainwindow/SurfaceStore.h"
#include "integrations/OAuthFlow.h"
#include "shell/BusWx.h"
#include "shell/Traduction.h"
#include "state/AppState.h"
#include "voice/VocabulaireVoix.h"

#include <QProcessEnvironment>

SuiviLinear::SuiviLinear(AppState &app) : app(app) {}

SuiviLinear::~SuiviLinear()
{
    QObject::disconnect(veille);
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
    // The period follows the night watch: the loop starts again when it turns on or off.
    if (!veille)
        veille = QObject::connect(&app, &AppState::veilleuseChanged, &app, [this] { startLinearPolling(); });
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

void SuiviLinear::reussite(const QList<Integrations::LinearIssueSummary> &issues)
{
    // Live cards bound to the issues follow this notice.
    if (std::exchange(linearIssues, issues) != linearIssues)
        BusWx::instance().poster(QStringLiteral("wx.linearIssues"));
    annonce = false;
    linearLastFetchError.reset();
    VocabulaireVoix::refreshVoiceVocabulary(app);
}

void SuiviLinear::refreshConfiguredIntegrations()
{
    if (app.demoSeed) {
        configuredIntegrations.clear();
        return;
    }
    [](SuiviLinear *suivi, std::shared_ptr<bool> vivant) -> QCoro::Task<void> {
        const QSet<Integrations::IntegrationService> services = co_await Integrations::configuredServicesAsync();
        if (*vivant)
            suivi->configuredIntegrations = services;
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
        reussite(*r);
        co_return;
    }
    const QString d = r.error().description();
    // An OAuth token that expired is renewed once, silently; if the fetch then fails again,
    // the first failure is the one reported.
    if (isLinearAuthError(d)) {
        const QString fournisseur = QStringLiteral("linear");
        const bool renouvele = co_await OAuthRefresh::shared().refreshSilently(fournisseur);
        if (!*garde)
            co_return;
        if (renouvele) {
            const auto encore = co_await Integrations::linearFetchIssues(12);
            if (!*garde)
                co_return;
            if (encore) {
                reussite(*encore);
                app.addHistory(QStringLiteral("•"), L(QStringLiteral("Jeton Linear rafraîchi en silence")));
                co_return;
            }
        }
    }
    linearLastFetchError = d;
    if (!std::exchange(annonce, true))
        app.addHistory(QStringLiteral("✕"), ligneRefus(d));
}

QString SuiviLinear::ligneRefus(const QString &detail)
{
    return ToucheAffichee::texte(
        Lf(QStringLiteral("Linear : récupération refusée (%@) — vérifiez la clé API dans Connexions (⌘,)"), detail));
}
