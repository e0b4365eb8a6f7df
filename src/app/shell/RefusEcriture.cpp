#include "shell/RefusEcriture.h"

#include "shell/Traduction.h"

namespace RefusEcriture {

using EcritureSansLien::Refus;

bool garde(Refus refus)
{
    return refus == Refus::lien || refus == Refus::dossierLien || refus == Refus::autreProprietaire;
}

QString phrase(Refus refus, const QString &fichier)
{
    switch (refus) {
    case Refus::lien:
        return Lf(QStringLiteral("%@ est un lien : je n'écris pas à travers un lien."), fichier);
    case Refus::dossierLien:
        return Lf(
            QStringLiteral("Un dossier du chemin de %@ est un lien : je n'écris pas à travers un lien."),
            fichier);
    case Refus::autreProprietaire:
        return Lf(QStringLiteral("%@ appartient à un autre utilisateur : je ne l'écris pas."), fichier);
    case Refus::pasFichier:
        return Lf(QStringLiteral("%@ n'est pas un fichier ordinaire : je ne l'écris pas."), fichier);
    case Refus::horsRacine:
        return Lf(QStringLiteral("Chemin refusé : %@ sort de son dossier."), fichier);
    case Refus::dossierAbsent:
        return Lf(QStringLiteral("Le dossier de %@ n'existe pas."), fichier);
    case Refus::pris:
        return Lf(QStringLiteral("%@ existe déjà : je ne le remplace pas."), fichier);
    case Refus::echec:
        break;
    }
    return Lf(QStringLiteral("Écriture impossible : %@."), fichier);
}

} // namespace RefusEcriture
