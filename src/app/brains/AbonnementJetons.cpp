#include "brains/AbonnementJetons.h"

#include "brains/AttenteReseau.h"
#include "brains/HTTPCerveau.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QUrl>

namespace AbonnementJetons {

namespace {

struct Hotes {
    QMutex verrou;
    std::optional<QString> claude;
    std::optional<QString> codex;
};

Hotes &hotes()
{
    static Hotes h;
    return h;
}

std::optional<QString> premierTexte(const QJsonObject &o, std::initializer_list<const char *> cles)
{
    for (const char *cle : cles) {
        const QJsonValue v = o.value(QLatin1String(cle));
        if (v.isString() && !v.toString().isEmpty())
            return v.toString();
    }
    return std::nullopt;
}

std::optional<QJsonObject> objet(const QByteArray &octets)
{
    const QJsonDocument doc = QJsonDocument::fromJson(octets);
    return doc.isObject() ? std::optional(doc.object()) : std::nullopt;
}

std::optional<QByteArray> lire(const QString &relatif)
{
    QFile f(QDir::homePath() + relatif);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return f.readAll();
}

} // namespace

std::optional<QString> claudeToken(const QByteArray &depuis)
{
    const auto o = objet(depuis);
    if (!o)
        return std::nullopt;
    const QJsonValue interieur = o->value(QStringLiteral("claudeAiOauth"));
    return premierTexte(interieur.isObject() ? interieur.toObject() : *o, {"accessToken", "access_token"});
}

std::optional<QString> codexToken(const QByteArray &depuis)
{
    const auto o = objet(depuis);
    if (!o)
        return std::nullopt;
    const QJsonValue interieur = o->value(QStringLiteral("tokens"));
    return premierTexte(interieur.isObject() ? interieur.toObject() : *o, {"access_token", "accessToken"});
}

QCoro::Task<std::optional<QString>> claude()
{
    for (const char *fichier : {"/.claude/.credentials.json", "/.config/claude/.credentials.json"})
        if (const auto octets = lire(QLatin1String(fichier)))
            if (auto jeton = claudeToken(*octets))
                co_return jeton;
    co_return std::nullopt;
}

std::optional<QString> codex()
{
    const auto octets = lire(QStringLiteral("/.codex/auth.json"));
    return octets ? codexToken(*octets) : std::nullopt;
}

QCoro::Task<std::optional<QByteArray>> get(QString adresse, QString token, QList<QPair<QByteArray, QByteArray>> entetes)
{
    const QUrl url(adresse, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || !HTTPCerveau::adresseSure(url) || HTTPCerveau::refuseeSousTest(url))
        co_return std::nullopt;
    QNetworkRequest requete(url);
    requete.setTransferTimeout(8000);
    requete.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    for (const auto &[nom, valeur] : entetes)
        requete.setRawHeader(nom, valeur);
    HTTPCerveau::Reponse reponse(HTTPCerveau::reseau().get(requete));
    while (!reponse->isFinished())
        co_await AttenteReseau(reponse.get(), AttenteReseau::Quoi::Fin);
    if (HTTPCerveau::statut(reponse.get()) != 200)
        co_return std::nullopt;
    co_return reponse->readAll();
}

QString adresseClaude()
{
    Hotes &h = hotes();
    QMutexLocker verrou(&h.verrou);
    return h.claude.value_or(QStringLiteral("https://api.anthropic.com")) + QStringLiteral("/api/oauth/usage");
}

QString adresseCodex()
{
    Hotes &h = hotes();
    QMutexLocker verrou(&h.verrou);
    return h.codex.value_or(QStringLiteral("https://chatgpt.com")) + QStringLiteral("/backend-api/wham/usage");
}

void remplacerHotes(std::optional<QString> claude, std::optional<QString> codex)
{
    Hotes &h = hotes();
    QMutexLocker verrou(&h.verrou);
    h.claude = std::move(claude);
    h.codex = std::move(codex);
}

} // namespace AbonnementJetons
