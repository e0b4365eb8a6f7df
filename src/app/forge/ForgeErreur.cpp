#include "forge/ForgeErreur.h"

#include "shell/Traduction.h"

QString ForgeErreur::description() const
{
    switch (cas) {
    case Cas::cheminRejete:
        return Lf(QStringLiteral("Chemin hors chantier refusé : « %@ »."), texte);
    case Cas::boucleEpuisee:
        return Lf(QStringLiteral("Forge épuisée après %lld tours sans livrable vérifié."), nombre);
    case Cas::outilInconnu:
        return Lf(QStringLiteral("Outil de forge inconnu : « %@ »."), texte);
    case Cas::livraisonRejetee:
        return Lf(QStringLiteral("Livraison refusée par l'app : %@"), texte);
    case Cas::aucunCerveau:
        return L(QStringLiteral("Aucun cerveau ne sait forger (forgeMode)."));
    case Cas::pythonIndisponible:
        return L(QStringLiteral("python3 introuvable pour lancer_python."));
    }
    return {};
}
