#include "app/door/ApplicationPorte.h"

#include "shell/Traduction.h"

QString ApplicationPorte::lf(const QString &cle, const QStringList &arguments)
{
    QVariantList valeurs;
    for (const QString &a : arguments)
        valeurs.append(a);
    return Lf(cle, valeurs);
}
