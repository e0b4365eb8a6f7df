#include "hold/VueSoute.h"

#include "hold/AgeRelatif.h"
#include "shell/Traduction.h"

namespace VueSoute {

QString sousTitre(const CargoFile &fichier, const QDateTime &maintenant, bool anglais)
{
    qint64 lignes = 0;
    for (const CargoTable &t : fichier.tables)
        lignes += t.lignes.size();
    QString texte;
    if (fichier.tables.size() >= 2)
        texte = Lf(QStringLiteral("%lld feuilles · "), qint64(fichier.tables.size()));
    return texte + Lf(QStringLiteral("%lld lignes"), lignes) + QStringLiteral(" · ")
           + AgeRelatif::texte(fichier.modified, maintenant, anglais);
}

} // namespace VueSoute
