#include "kit/hermes/ComptesRendusVoix.h"

namespace ComptesRendusVoix {

QString hermesTravaille()
{
    return QStringLiteral("Ridaru travaille…");
}

QString hermesInjoignable(const QString &hote)
{
    return QStringLiteral("Ridaru n'a pas répondu : ") + hote + QStringLiteral(" est injoignable d'ici.");
}

QString hermesSansSecret(const QString &hote)
{
    return QStringLiteral("Aucun secret pour l'hôte ") + hote +
           QStringLiteral(" — posez-en un dans Réglages avant de parler à Ridaru.");
}

QString hermesSansHote()
{
    return QStringLiteral("Je ne sais pas où joindre Ridaru — ajoutez un hôte et son secret dans Réglages.");
}

QString hermesReponseVide()
{
    return QStringLiteral("Ridaru a bien reçu la demande mais n'a rien répondu.");
}

QString hermesTropLong()
{
    return QStringLiteral(
        "C'est lancé chez Ridaru, ça prend du temps — je continue en fenêtre, ouvrez la sienne pour suivre.");
}

QString hermesDit(const QString &reponse)
{
    const QString net = reponse.trimmed();
    return net.isEmpty() ? hermesReponseVide() : QStringLiteral("Ridaru répond :\n") + net;
}

} // namespace ComptesRendusVoix
