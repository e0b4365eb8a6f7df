#include "browser/ErreursNavigation.h"

#include "support/EnFrancais.h"
#include "support/ImpressionQt.h"

#include <gtest/gtest.h>

namespace {

using ErreursNavigation::Domaine;

// The engine's errors become sentences naming the server; its technical text shows only for
// an error without one.
TEST(ErreursNavigation, EachFailureIsOneSentenceNamingTheServer)
{
    const wxtest::EnFrancais francais;
    const QUrl local(QStringLiteral("http://127.0.0.1:4321/arrivee.html"));
    const QUrl site(QStringLiteral("https://exemple.fr/page"));
    struct Cas {
        Domaine domaine;
        int code;
        const char *technique;
        QUrl url;
        const char *attendu;
    };
    const Cas cas[] = {
        {Domaine::connexion, -102, "net::ERR_CONNECTION_REFUSED", local,
         "127.0.0.1:4321 refuse la connexion : son serveur est arrêté ou n'écoute pas là."},
        {Domaine::dns, -105, "net::ERR_NAME_NOT_RESOLVED", site, "L'adresse exemple.fr est introuvable : vérifiez son orthographe."},
        {Domaine::connexion, -118, "net::ERR_CONNECTION_TIMED_OUT", site, "exemple.fr met trop de temps à répondre."},
        {Domaine::connexion, -324, "net::ERR_EMPTY_RESPONSE", local, "127.0.0.1:4321 a coupé la connexion avant de répondre."},
        {Domaine::connexion, -109, "net::ERR_ADDRESS_UNREACHABLE", site, "exemple.fr est injoignable."},
        {Domaine::certificat, -202, "net::ERR_CERT_AUTHORITY_INVALID", site,
         "Le certificat de exemple.fr n'est pas valable : la page reste fermée."},
        // A certificate code the engine files elsewhere is one all the same.
        {Domaine::connexion, -201, "net::ERR_CERT_DATE_INVALID", site,
         "Le certificat de exemple.fr n'est pas valable : la page reste fermée."},
        {Domaine::statutHttp, 503, "Service Unavailable", local, "127.0.0.1:4321 répond par une erreur 503."},
        {Domaine::connexion, -6, "net::ERR_FILE_NOT_FOUND", QUrl(QStringLiteral("wx-fichier://x/a.html")),
         "Ce fichier est introuvable."},
        {Domaine::interne, -999, "net::ERR_SOMETHING_NEW", site, "La page n'a pas pu s'ouvrir (net::ERR_SOMETHING_NEW)."},
        {Domaine::interne, -999, "  ", site, "La page n'a pas pu s'ouvrir."},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(ErreursNavigation::phrase(c.domaine, c.code, QString::fromUtf8(c.technique), c.url),
                  QString::fromUtf8(c.attendu))
            << c.technique;
}

} // namespace
