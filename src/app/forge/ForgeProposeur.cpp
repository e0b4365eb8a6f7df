#include "forge/ForgeProposeur.h"

#include "brains/AttenteReseau.h"
#include "brains/HTTPCerveau.h"
#include "brains/JSONExtract.h"
#include "forge/ForgeErreur.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QUrl>
#include <QUuid>

namespace {

constexpr int delaiTour = 120000;

struct Echange {
    int statut = 0;
    QByteArray corps;
    QByteArray reprise; // the Retry-After header, when the vendor sent one
};

// A refusal as "HTTP <status>", with the vendor's Retry-After where it sent one: the rate
// limiter reads it to rest the brain until then instead of its default five minutes.
QString refus(const Echange &echange)
{
    QString texte = QStringLiteral("HTTP ") + QString::number(echange.statut);
    const QString reprise = QString::fromLatin1(echange.reprise.left(64)).simplified();
    if (!reprise.isEmpty())
        texte += QStringLiteral(" (retry-after: ") + reprise + u')';
    return texte;
}

ErreurCerveau aucunCerveau()
{
    return ErreurTiers{QStringLiteral("forge"), ForgeErreur::aucunCerveau().description()};
}

// One POST of the body; the transport's failure as it is, a status the caller reads.
QCoro::Task<std::expected<Echange, ErreurCerveau>> poster(QString adresse, QList<QPair<QByteArray, QByteArray>> entetes,
                                                          QJsonObject corps, std::optional<QString> cle)
{
    const QUrl url(adresse, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty())
        co_return std::unexpected(aucunCerveau());
    // A key goes only where nobody on the way can read it; under test, nothing leaves this machine.
    if (cle && !cle->isEmpty() && !HTTPCerveau::adresseSure(url))
        co_return std::unexpected(aucunCerveau());
    if (HTTPCerveau::refuseeSousTest(url))
        co_return std::unexpected(ErreurTiers{QStringLiteral("transport"), HTTPCerveau::detailRefusSousTest()});
    QNetworkRequest requete(url);
    requete.setTransferTimeout(delaiTour);
    for (const auto &[nom, valeur] : entetes)
        requete.setRawHeader(nom, valeur);
    HTTPCerveau::Reponse reponse(HTTPCerveau::reseau().post(requete, QJsonDocument(corps).toJson(QJsonDocument::Compact)));
    while (!reponse->isFinished())
        co_await AttenteReseau(reponse.get(), AttenteReseau::Quoi::Fin);
    const auto code = HTTPCerveau::statut(reponse.get());
    if (!code)
        co_return std::unexpected(
            ErreurTiers{QStringLiteral("transport"), HTTPCerveau::masquer(HTTPCerveau::detailTransport(reponse.get()), cle)});
    co_return Echange{*code, reponse->readAll(), reponse->rawHeader("Retry-After")};
}

// The results the conversation has not carried yet.
QList<ForgeResultatOutil> nouveaux(const QList<ForgeResultatOutil> &resultats, int &envoyes)
{
    const QList<ForgeResultatOutil> l = envoyes < resultats.size() ? resultats.mid(envoyes) : QList<ForgeResultatOutil>{};
    envoyes = int(resultats.size());
    return l;
}

QString identifiantNeuf()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

} // namespace

QCoro::Task<ResultatTour> ForgeOpenAIProposeur::prochainTour(ForgeContexteTour contexte)
{
    for (const ForgeResultatOutil &r : nouveaux(contexte.resultats, envoyes))
        messages.append(QJsonObject{{QStringLiteral("role"), QStringLiteral("tool")},
                                    {QStringLiteral("tool_call_id"), r.id},
                                    {QStringLiteral("content"), r.contenu}});
    const QJsonObject corps{{QStringLiteral("model"), model},
                            {QStringLiteral("messages"), messages},
                            {QStringLiteral("tools"), ForgeToolSchemas::openAITools()},
                            {QStringLiteral("tool_choice"), QStringLiteral("auto")},
                            {QStringLiteral("max_tokens"), 4000},
                            {QStringLiteral("temperature"), 0.1}};
    QList<QPair<QByteArray, QByteArray>> entetes{{"Content-Type", "application/json"}};
    if (!apiKey.isEmpty())
        entetes.append({"Authorization", "Bearer " + apiKey.toUtf8()});
    auto envoi = poster(baseURL + QStringLiteral("/chat/completions"), entetes, corps, apiKey);
    const auto echange = co_await envoi;
    if (!echange)
        co_return std::unexpected(echange.error());
    const QString dialecte = QStringLiteral("forge-openai");
    if (echange->statut > 299)
        co_return std::unexpected(BrainError::launchFailed(dialecte, refus(*echange)));
    const QJsonDocument doc = QJsonDocument::fromJson(echange->corps);
    const QJsonArray choix = doc.object().value(QStringLiteral("choices")).toArray();
    const QJsonValue message = choix.isEmpty() ? QJsonValue() : choix.first().toObject().value(QStringLiteral("message"));
    if (!doc.isObject() || choix.isEmpty() || !choix.first().isObject() || !message.isObject())
        co_return std::unexpected(BrainError::emptyOutput(dialecte));
    const QJsonObject reponse = message.toObject();
    messages.append(reponse);
    const QJsonArray appels = reponse.value(QStringLiteral("tool_calls")).toArray();
    if (!appels.isEmpty()) {
        ForgeTours::Appels tour;
        for (const QJsonValue &v : appels) {
            const QJsonObject fonction = v.toObject().value(QStringLiteral("function")).toObject();
            const QJsonValue nom = fonction.value(QStringLiteral("name"));
            if (!nom.isString())
                continue;
            const QJsonValue id = v.toObject().value(QStringLiteral("id"));
            const QJsonValue args = fonction.value(QStringLiteral("arguments"));
            tour.appels.append({id.isString() ? id.toString() : identifiantNeuf(), nom.toString(),
                                args.isString() ? args.toString() : QStringLiteral("{}")});
        }
        co_return ForgeTour{tour};
    }
    co_return ForgeTour{ForgeFin::parse(reponse.value(QStringLiteral("content")).toString())};
}

QCoro::Task<ResultatTour> ForgeAnthropicProposeur::prochainTour(ForgeContexteTour contexte)
{
    const QList<ForgeResultatOutil> neufs = nouveaux(contexte.resultats, envoyes);
    if (!neufs.isEmpty()) {
        QJsonArray blocs;
        for (const ForgeResultatOutil &r : neufs)
            blocs.append(QJsonObject{{QStringLiteral("type"), QStringLiteral("tool_result")},
                                     {QStringLiteral("tool_use_id"), r.id},
                                     {QStringLiteral("content"), r.contenu},
                                     {QStringLiteral("is_error"), r.erreur}});
        messages.append(QJsonObject{{QStringLiteral("role"), QStringLiteral("user")}, {QStringLiteral("content"), blocs}});
    }
    const QJsonObject corps{{QStringLiteral("model"), model},
                            {QStringLiteral("max_tokens"), 4000},
                            {QStringLiteral("system"), systeme},
                            {QStringLiteral("tools"), ForgeToolSchemas::anthropicTools()},
                            {QStringLiteral("messages"), messages}};
    const QList<QPair<QByteArray, QByteArray>> entetes{
        {"Content-Type", "application/json"}, {"x-api-key", apiKey.toUtf8()}, {"anthropic-version", "2023-06-01"}};
    auto envoi = poster(baseURL + QStringLiteral("/v1/messages"), entetes, corps, apiKey);
    const auto echange = co_await envoi;
    if (!echange)
        co_return std::unexpected(echange.error());
    const QString dialecte = QStringLiteral("forge-anthropic");
    if (echange->statut > 299)
        co_return std::unexpected(BrainError::launchFailed(dialecte, refus(*echange)));
    const QJsonDocument doc = QJsonDocument::fromJson(echange->corps);
    const QJsonValue contenu = doc.object().value(QStringLiteral("content"));
    bool blocsObjets = contenu.isArray();
    for (const QJsonValue &b : contenu.toArray())
        blocsObjets = blocsObjets && b.isObject();
    if (!doc.isObject() || !blocsObjets)
        co_return std::unexpected(BrainError::emptyOutput(dialecte));
    messages.append(QJsonObject{{QStringLiteral("role"), QStringLiteral("assistant")}, {QStringLiteral("content"), contenu}});
    ForgeTours::Appels tour;
    bool outils = false;
    QString texte;
    for (const QJsonValue &v : contenu.toArray()) {
        const QJsonObject b = v.toObject();
        const QString type = b.value(QStringLiteral("type")).toString();
        if (type == u"text" && b.value(QStringLiteral("text")).isString())
            texte += b.value(QStringLiteral("text")).toString();
        if (type != u"tool_use")
            continue;
        outils = true;
        if (!b.value(QStringLiteral("id")).isString() || !b.value(QStringLiteral("name")).isString())
            continue;
        const QJsonValue entree = b.value(QStringLiteral("input"));
        const QString args = entree.isUndefined() ? QStringLiteral("{}")
                             : entree.isObject()  ? QString::fromUtf8(QJsonDocument(entree.toObject()).toJson(QJsonDocument::Compact))
                             : entree.isArray()   ? QString::fromUtf8(QJsonDocument(entree.toArray()).toJson(QJsonDocument::Compact))
                                                  : QStringLiteral("{}");
        tour.appels.append({b.value(QStringLiteral("id")).toString(), b.value(QStringLiteral("name")).toString(), args});
    }
    if (outils)
        co_return ForgeTour{tour};
    co_return ForgeTour{ForgeFin::parse(texte)};
}

namespace ForgeFin {

ForgeTours::Fin parse(const QString &texte)
{
    const std::optional<QJsonObject> objet = JSONExtract::firstObject(texte);
    const QJsonValue liste = objet ? objet->value(QStringLiteral("artefacts")) : QJsonValue();
    bool listeObjets = liste.isArray();
    for (const QJsonValue &v : liste.toArray())
        listeObjets = listeObjets && v.isObject();
    if (!listeObjets)
        return {{}, texte.isEmpty() ? QStringLiteral("Forge terminée sans livrable annoncé.") : texte};
    ForgeTours::Fin fin;
    for (const QJsonValue &v : liste.toArray())
        if (const auto a = ForgeArtefact::fromJSON(v.toObject()))
            fin.artefacts.append(*a);
    const QJsonValue message = objet->value(QStringLiteral("message"));
    fin.message = message.isString() ? message.toString() : QStringLiteral("Forge terminée.");
    return fin;
}

} // namespace ForgeFin
