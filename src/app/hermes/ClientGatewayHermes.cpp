#include "hermes/ClientGatewayHermes.h"

#include "brains/AttenteReseau.h"
#include "brains/HTTPCerveau.h"
#include "integrations/EnvFile.h"
#include "hermes/LectureSSE.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

namespace ClientGatewayHermes {

namespace {

using namespace ErreurFluxGateway;
using HTTPCerveau::statut;

QUrl route(const AdresseGateway &adresse, const QString &chemin)
{
    QUrl url = adresse.base;
    QString p = url.path();
    if (!p.endsWith(u'/'))
        p += u'/';
    url.setPath(p + chemin);
    return url;
}

QNetworkRequest requete(const AdresseGateway &adresse, const QString &chemin, const std::optional<QString> &sessionId)
{
    QNetworkRequest r(route(adresse, chemin));
    const auto entetes = RequeteGateway::entetes(adresse.cle, sessionId);
    for (auto it = entetes.cbegin(); it != entetes.cend(); ++it)
        r.setRawHeader(it.key().toUtf8(), it.value().toUtf8());
    return r;
}

} // namespace

void Lacher::operator()(QNetworkAccessManager *reseau) const
{
    if (reseau)
        reseau->deleteLater();
}

ReseauDuTour reseauDuTour()
{
    return ReseauDuTour(new QNetworkAccessManager);
}

QCoro::Task<Fin> flux(AdresseGateway adresse, std::optional<QString> sessionId, QString message,
                      std::optional<QString> modeleSurcharge, double timeout, SurEvenement surEvenement,
                      Horloge &horloge)
{
    const QString surcharge =
        modeleSurcharge ? *modeleSurcharge : EnvFile::load().valeur(RequeteGateway::cleModeleLocale);
    const QString modele = RequeteGateway::modele(adresse.modele, surcharge);
    QNetworkRequest req = requete(adresse, RequeteGateway::routeChat, sessionId);
    req.setTransferTimeout(90'000);
    const QByteArray corps =
        QJsonDocument(RequeteGateway::corps(message, modele, true)).toJson(QJsonDocument::Compact);

    const ReseauDuTour reseau = reseauDuTour();
    HTTPCerveau::Reponse reponse(reseau->post(req, corps));
    // The whole limit: an abort of ours, told apart from the network's own failures.
    bool annuleParNous = false;
    QPointer<QNetworkReply> cible = reponse.get();
    const auto limite = horloge.apres(std::chrono::milliseconds(qint64(timeout * 1000.0)), [&annuleParNous, cible] {
        annuleParNous = true;
        if (cible)
            cible->abort();
    });
    auto transport = [&](const QString &detail) -> Fin {
        return std::unexpected(Transport{HTTPCerveau::masquer(detail, adresse.cle)});
    };
    auto emettre = [&](const EvenementGateway::Evenement &e) {
        if (surEvenement)
            surEvenement(e);
    };

    // Named, not temporaries of the co_await below: GCC 12 may destroy those twice.
    const std::function<void(const QString &)> surCharge = [&](const QString &charge) {
        // Read once: the event and the session it may announce beside it come from one object.
        const QJsonDocument doc = QJsonDocument::fromJson(charge.toUtf8());
        if (!doc.isObject())
            return;
        const QJsonObject d = doc.object();
        const EvenementGateway::Evenement e = EvenementGateway::lire(d);
        if (!std::holds_alternative<EvenementGateway::Session>(e))
            if (auto sid = EvenementGateway::sessionAnnoncee(d))
                emettre(EvenementGateway::Session{*sid});
        if (!std::holds_alternative<EvenementGateway::Autre>(e))
            emettre(e);
    };
    // The session is announced before the status is looked at.
    const std::function<void(int)> surEntete = [&](int) {
        const QString sid = QString::fromUtf8(reponse->rawHeader(RequeteGateway::enteteSession.toUtf8()));
        if (!sid.isEmpty())
            emettre(EvenementGateway::Session{sid});
    };
    const LectureSSE::Resultat lu = co_await LectureSSE::lire(reponse.get(), surEntete, surCharge);
    switch (lu.issue) {
    case LectureSSE::Issue::fin:
        co_return Fin{};
    case LectureSSE::Issue::statut:
        co_return std::unexpected(Http{lu.statut});
    case LectureSSE::Issue::ligneTropLongue:
        co_return transport(QStringLiteral("ligne de flux trop longue (plus de 1 Mio)"));
    case LectureSSE::Issue::corpsTermine:
        break;
    }
    if (annuleParNous)
        co_return transport(QStringLiteral("délai dépassé (timeout)"));
    if (reponse->error() != QNetworkReply::NoError)
        co_return transport(HTTPCerveau::detailTransport(reponse.get()));
    co_return std::unexpected(FluxTronque{});
}

QCoro::Task<bool> repondreApprobation(AdresseGateway adresse, std::optional<QString> sessionId, QString approvalId,
                                      DecisionApprobation decision)
{
    const QByteArray corps =
        QJsonDocument(RequeteGateway::corpsVerdict(approvalId, decision)).toJson(QJsonDocument::Compact);
    const ReseauDuTour reseau = reseauDuTour();
    for (const QString &chemin : RequeteGateway::routesVerdict) {
        QNetworkRequest req = requete(adresse, chemin, sessionId);
        req.setRawHeader("Accept", "application/json");
        req.setTransferTimeout(8000);
        HTTPCerveau::Reponse reponse(reseau->post(req, corps));
        QTimer limite;
        limite.setSingleShot(true);
        QObject::connect(&limite, &QTimer::timeout, reponse.get(), &QNetworkReply::abort);
        limite.start(8000);
        co_await AttenteReseau(reponse.get(), AttenteReseau::Quoi::Fin);
        const auto code = statut(reponse.get());
        if (!code || *code == 404 || *code == 405)
            continue;
        co_return *code <= 299;
    }
    co_return false;
}

} // namespace ClientGatewayHermes
