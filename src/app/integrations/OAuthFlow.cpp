#include "integrations/OAuthFlow.h"

#include "brains/AttenteReseau.h"
#include "brains/HTTPCerveau.h"
#include "integrations/ConnectionValidator.h"
#include "integrations/EnvFile.h"
#include "integrations/OAuth.h"
#include "integrations/Secrets.h"
#include "integrations/ServiceCatalog.h"
#include "shell/BusWx.h"
#include "shell/Traduction.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkRequest>
#include <QProcess>
#include <QRandomGenerator>
#include <QUrlQuery>
#include <QVariantMap>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>

#include <iterator>
#include <variant>

namespace {

// A token answer is a few hundred bytes; anything past this is not one.
constexpr qsizetype reponseMax = 1 << 20;

bool ouvrirDansLeNavigateur(const QUrl &url)
{
    return QProcess::startDetached(QStringLiteral("xdg-open"), {url.toString(QUrl::FullyEncoded)});
}

} // namespace

OAuthFlow::OAuthFlow(QObject *parent) : QObject(parent)
{
    valider = [](QString service, QMap<QString, QString> valeurs) -> QCoro::Task<Verdict> {
        const ConnectionValidator::ParsedValidation v = co_await ConnectionValidator::validate(service, valeurs);
        co_return Verdict{std::holds_alternative<ConnectionValidator::Valid>(v.result), v.message(), v.updates};
    };
}

OAuthFlow &OAuthFlow::shared()
{
    static OAuthFlow *const flux = new OAuthFlow;
    return *flux;
}

void OAuthFlow::postResult(const QString &provider, bool ok, const QString &message)
{
    emit resultat(provider, ok, message);
    BusWx::instance().poster(QStringLiteral("wx.oauthResult"),
                             QVariantMap{{QStringLiteral("provider"), provider},
                                         {QStringLiteral("ok"), ok},
                                         {QStringLiteral("message"), message}});
    BusWx::instance().poster(QStringLiteral("wx.reloadConnections"));
}

std::optional<QString> OAuthFlow::handle(const QUrl &url)
{
    const QDateTime maintenant_ = maintenant();
    for (auto it = m_pending.begin(); it != m_pending.end();)
        it = it->createdAt.secsTo(maintenant_) > ttlSecondes ? m_pending.erase(it) : std::next(it);
    const auto lien = OAuthDeepLink::parse(url);
    if (!lien)
        return L(QStringLiteral("ce lien ne termine aucune autorisation en cours ou connue."));
    const auto refuser = [this](const QString &provider, const QString &message) {
        postResult(provider, false, message);
        return message;
    };
    if (const auto *erreur = std::get_if<OAuthDeepLink::Erreur>(&*lien)) {
        m_pending.remove(erreur->provider);
        return refuser(erreur->provider,
                       L(QStringLiteral("La connexion n'a pas abouti. Relancez-la depuis la carte Connexions.")));
    }
    const auto &charge = std::get<OAuthDeepLink::Charge>(*lien);
    const auto flux = m_pending.constFind(charge.provider);
    if (flux == m_pending.cend())
        return refuser(charge.provider, L(QStringLiteral("Autorisation expirée. Relancez la connexion.")));
    // Used once: the same link again finds nothing.
    const QString s = flux->s;
    m_pending.erase(flux);
    const auto clair = OAuthCrypto::decrypt(charge.p, s);
    if (!clair)
        return refuser(charge.provider, L(QStringLiteral("Réponse d'autorisation illisible.")));
    const auto cles = OAuthMapper::map(charge.provider, *clair);
    if (!cles)
        return refuser(charge.provider, cles.error());
    applyAndValidate(charge.provider, *cles);
    return std::nullopt;
}

QCoro::Task<void> OAuthFlow::applyAndValidate(QString provider, QMap<QString, QString> cles)
{
    const auto stocke = co_await Secrets::persistOAuthAsync(cles);
    if (!stocke) {
        postResult(provider, false, L(QStringLiteral("Écriture du jeton impossible")));
        co_return;
    }
    // The service's keys as they now resolve, the new ones over them, for the live test.
    const QString service = OAuthProvider::service(provider);
    const QFuture<QMap<QString, QString>> lecture = QtConcurrent::run([service] {
        QMap<QString, QString> valeurs;
        const auto spec = ServiceCatalog::spec(service);
        if (!spec)
            return valeurs;
        const EnvFile env = EnvFile::load();
        for (const ServiceField &f : spec->fields)
            valeurs.insert(f.key, Secrets::resolve(f.key, env).value_or(QString()));
        return valeurs;
    });
    QMap<QString, QString> valeurs = co_await lecture;
    for (auto it = cles.cbegin(); it != cles.cend(); ++it)
        if (!it.value().isEmpty())
            valeurs.insert(it.key(), it.value());
    const Verdict verdict = co_await valider(service, valeurs);
    if (!verdict.cles.isEmpty())
        (void)co_await Secrets::persistOAuthAsync(verdict.cles);
    postResult(provider, verdict.ok, verdict.message);
}

bool OAuthFlow::commencer(const QString &provider)
{
    if (!OAuthProvider::all().contains(provider))
        return false;
    const auto base = OAuthRefresh::backendBaseURL();
    if (!base)
        return false;
    QByteArray graine(32, Qt::Uninitialized);
    QRandomGenerator::system()->generate(reinterpret_cast<quint32 *>(graine.data()),
                                         reinterpret_cast<quint32 *>(graine.data() + graine.size()));
    const QString s = QString::fromLatin1(graine.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    QUrl depart(*base + QStringLiteral("/api/oauth/start"));
    QUrlQuery requete;
    requete.addQueryItem(QStringLiteral("provider"), provider);
    requete.addQueryItem(QStringLiteral("state"), s);
    depart.setQuery(requete);
    if (!depart.isValid())
        return false;
    m_pending.insert(provider, Pending{s, maintenant()});
    if (!(ouvrir ? ouvrir(depart) : ouvrirDansLeNavigateur(depart))) {
        m_pending.remove(provider);
        return false;
    }
    emit commence(provider);
    return true;
}

OAuthRefresh &OAuthRefresh::shared()
{
    static OAuthRefresh refresh;
    return refresh;
}

std::optional<QString> OAuthRefresh::backendBaseURL()
{
    QString base = EnvFile::load().valeur(QStringLiteral("OAUTH_BASE_URL")).trimmed();
    if (base.isEmpty())
        return std::nullopt;
    if (base.endsWith(u'/'))
        base.chop(1);
    const QUrl url(base, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || !HTTPCerveau::adresseSure(url))
        return std::nullopt;
    return base;
}

QCoro::Task<bool> OAuthRefresh::refreshSilently(QString provider)
{
    const auto cleRefresh = OAuthProvider::refreshKey(provider);
    if (!cleRefresh)
        co_return false;
    const QString nomCle = *cleRefresh;
    const QFuture<std::optional<QString>> lecture =
        QtConcurrent::run([nomCle] { return Secrets::resolve(nomCle, EnvFile::load()); });
    const std::optional<QString> jeton = co_await lecture;
    if (!jeton || jeton->isEmpty())
        co_return false;
    const QDateTime maintenant_ = maintenant();
    if (const auto it = lastAttempt.constFind(provider);
        it != lastAttempt.cend() && it->msecsTo(maintenant_) < qint64(300) * 1000)
        co_return false;
    lastAttempt.insert(provider, maintenant_);
    const auto base = backendBaseURL();
    if (!base)
        co_return false;
    const QUrl url(*base + QStringLiteral("/api/oauth/refresh"), QUrl::StrictMode);
    if (!url.isValid() || HTTPCerveau::refuseeSousTest(url))
        co_return false;
    QNetworkRequest requete(url);
    requete.setTransferTimeout(20000);
    requete.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    const QByteArray corps = QJsonDocument(QJsonObject{{QStringLiteral("provider"), provider},
                                                       {QStringLiteral("refresh_token"), *jeton}})
                                 .toJson(QJsonDocument::Compact);
    HTTPCerveau::Reponse reponse(HTTPCerveau::reseau().post(requete, corps));
    while (!reponse->isFinished())
        co_await AttenteReseau(reponse.get(), AttenteReseau::Quoi::Fin);
    if (HTTPCerveau::statut(reponse.get()) != 200)
        co_return false;
    const QByteArray recu = reponse->read(reponseMax + 1);
    if (recu.size() > reponseMax)
        co_return false;
    const auto cles = OAuthMapper::map(provider, recu);
    if (!cles)
        co_return false;
    if (!co_await Secrets::persistOAuthAsync(*cles))
        co_return false;
    BusWx::instance().poster(QStringLiteral("wx.reloadConnections"));
    co_return true;
}
