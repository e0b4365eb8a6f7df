#include "brains/HTTPCerveau.h"

#include "shell/ContexteLancement.h"
#include "shell/Traduction.h"

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QStringDecoder>
#include <QUrl>

namespace HTTPCerveau {

QNetworkAccessManager &reseau()
{
    static thread_local QNetworkAccessManager *nam = new QNetworkAccessManager;
    return *nam;
}

void Effaceur::operator()(QNetworkReply *r) const
{
    if (r) {
        if (!r->isFinished())
            r->abort();
        r->deleteLater();
    }
}

std::optional<int> statut(QNetworkReply *r)
{
    const QVariant v = r->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    return v.isValid() ? std::optional(v.toInt()) : std::nullopt;
}

QString detailTransport(QNetworkReply *r)
{
    if (r->error() == QNetworkReply::OperationCanceledError || r->error() == QNetworkReply::TimeoutError)
        return L(QStringLiteral("délai dépassé (timeout)"));
    return r->errorString();
}

std::optional<QString> utf8(const QByteArray &octets)
{
    auto decodeur = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString texte = decodeur.decode(octets);
    if (decodeur.hasError())
        return std::nullopt;
    return texte;
}

namespace {

bool boucleLocale(const QUrl &url)
{
    const QHostAddress hote(url.host());
    return url.host() == QLatin1String("localhost") || (!hote.isNull() && hote.isLoopback());
}

} // namespace

bool adresseSure(const QUrl &url)
{
    if (url.scheme() == QLatin1String("https"))
        return true;
    return url.scheme() == QLatin1String("http") && boucleLocale(url);
}

bool refuseeSousTest(const QUrl &url)
{
    return ContexteLancement::runningUnderTests() && !boucleLocale(url);
}

QString detailRefusSousTest()
{
    return L(QStringLiteral("adresse refusée sous test : seule cette machine répond"));
}

QString masquer(QString texte, const std::optional<QString> &cle)
{
    if (cle && !cle->isEmpty())
        texte.replace(*cle, QStringLiteral("•••"));
    return texte;
}

} // namespace HTTPCerveau
