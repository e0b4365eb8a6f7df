#include "voicesettings/ListeMicros.h"

#include "shell/Traduction.h"

Micro Micro::defautSysteme()
{
    return {QString(), L(QStringLiteral("Défaut système"))};
}

namespace ListeMicros {

QString nom(const QString &uid, const QList<Micro> &micros)
{
    if (uid.isEmpty())
        return Micro::defautSysteme().nom;
    for (const Micro &m : micros)
        if (m.uid == uid)
            return m.nom;
    return Lf(QStringLiteral("%@ — débranché"), uid);
}

} // namespace ListeMicros
