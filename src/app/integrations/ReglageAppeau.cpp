#include "integrations/ReglageAppeau.h"

#include "brains/HTTPCerveau.h"
#include "integrations/Secrets.h"
#include "kit/texte/Graphemes.h"
#include "kit/texte/Pliage.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

std::optional<AppeauPush::Requete> construire(const std::optional<QUrl> &url, const ReglageAppeau &reglage,
                                              QByteArray corps)
{
    if (!url)
        return std::nullopt;
    QNetworkRequest r(*url);
    r.setRawHeader("Authorization", "Bearer " + reglage.secret.toUtf8());
    r.setRawHeader("Content-Type", "application/json");
    r.setTransferTimeout(10000);
    return AppeauPush::Requete{r, std::move(corps)};
}

} // namespace

ReglageAppeau ReglageAppeau::courant()
{
    return depuis(EnvFile::load());
}

ReglageAppeau ReglageAppeau::depuis(const EnvFile &env)
{
    const auto lire = [&](const char *cle) { return Secrets::resolve(QLatin1StringView(cle), env).value_or(QString()); };
    const QString interrupteur = Pliage::rognerEspacesTabs(lire("APPEAU_ACTIF")).toLower();
    return ReglageAppeau{.url = lire("APPEAU_URL"),
                         .secret = lire("APPEAU_SECRET"),
                         .actif = interrupteur == u"1" || interrupteur == u"true" || interrupteur == u"oui"};
}

bool ReglageAppeau::pret() const
{
    if (!actif || secret.isEmpty())
        return false;
    const QString base = Pliage::rognerEspacesTabs(url);
    if (!base.startsWith(u"https://") && !base.startsWith(u"http://"))
        return false;
    const QUrl u(base, QUrl::StrictMode);
    return u.isValid() && !u.host().isEmpty() && HTTPCerveau::adresseSure(u);
}

std::optional<QUrl> ReglageAppeau::endpoint(const QString &chemin) const
{
    QString base = Pliage::rognerEspacesTabs(url);
    if (base.endsWith(u'/'))
        base.chop(1);
    const QUrl u(base + chemin, QUrl::StrictMode);
    if (!u.isValid() || u.host().isEmpty())
        return std::nullopt;
    return u;
}

namespace AppeauPush {

std::optional<Requete> requete(const AppelAppeau &appel, const ReglageAppeau &reglage)
{
    const auto corps = appel.corpsJSON();
    if (!corps)
        return std::nullopt;
    return construire(reglage.urlNotify(), reglage, *corps);
}

std::optional<Requete> requeteAppel(const QString &motif, const ReglageAppeau &reglage)
{
    const QString raison = Graphemes::debut(motif.trimmed(), 64);
    if (raison.isEmpty())
        return std::nullopt;
    return construire(reglage.endpoint(QStringLiteral("/appel")), reglage,
                      QJsonDocument(QJsonObject{{QStringLiteral("motif"), raison}}).toJson(QJsonDocument::Compact));
}

} // namespace AppeauPush
