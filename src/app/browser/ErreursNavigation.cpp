#include "browser/ErreursNavigation.h"

#include "shell/Traduction.h"

namespace ErreursNavigation {

namespace {

// The network's error codes as the engine numbers them.
enum CodeReseau {
    delaiDepasse = -7,
    fichierIntrouvable = -6,
    connexionFermee = -100,
    connexionReinitialisee = -101,
    connexionRefusee = -102,
    connexionEchouee = -104,
    nomInconnu = -105,
    horsLigne = -106,
    adresseInvalide = -108,
    adresseInjoignable = -109,
    connexionTropLongue = -118,
    resolutionEchouee = -137,
    reponseVide = -324,
};

bool erreurCertificat(int code) { return code <= -200 && code > -300; }

} // namespace

QString phrase(Domaine domaine, int code, const QString &texteMoteur, const QUrl &url)
{
    const QString hote = url.host().isEmpty() ? L(QStringLiteral("La page")) : url.host(QUrl::FullyDecoded);
    const QString adresse = url.port() > 0 ? hote + u':' + QString::number(url.port()) : hote;
    if (domaine == Domaine::http || domaine == Domaine::statutHttp)
        return Lf(QStringLiteral("%@ répond par une erreur %lld."), adresse, qint64(code));
    if (domaine == Domaine::certificat || erreurCertificat(code))
        return Lf(QStringLiteral("Le certificat de %@ n'est pas valable : la page reste fermée."), hote);
    switch (code) {
    case connexionRefusee:
        return Lf(QStringLiteral("%@ refuse la connexion : son serveur est arrêté ou n'écoute pas là."), adresse);
    case nomInconnu:
    case resolutionEchouee:
        return Lf(QStringLiteral("L'adresse %@ est introuvable : vérifiez son orthographe."), hote);
    case horsLigne: return L(QStringLiteral("Pas de réseau : la page ne peut pas s'ouvrir."));
    case delaiDepasse:
    case connexionTropLongue: return Lf(QStringLiteral("%@ met trop de temps à répondre."), adresse);
    case connexionFermee:
    case connexionReinitialisee:
    case reponseVide: return Lf(QStringLiteral("%@ a coupé la connexion avant de répondre."), adresse);
    case connexionEchouee:
    case adresseInvalide:
    case adresseInjoignable: return Lf(QStringLiteral("%@ est injoignable."), adresse);
    case fichierIntrouvable: return L(QStringLiteral("Ce fichier est introuvable."));
    default: break;
    }
    const QString technique = texteMoteur.trimmed();
    return technique.isEmpty() ? L(QStringLiteral("La page n'a pas pu s'ouvrir."))
                               : Lf(QStringLiteral("La page n'a pas pu s'ouvrir (%@)."), technique);
}

} // namespace ErreursNavigation
