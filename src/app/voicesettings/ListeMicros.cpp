#include "voicesettings/ListeMicros.h"

#include "shell/Traduction.h"

#include <QSet>

Micro Micro::defautSysteme()
{
    return {QString(), L(QStringLiteral("Défaut système"))};
}

namespace ListeMicros {

QList<Micro> affichables(const QList<Micro> &micros)
{
    QList<Micro> l{Micro::defautSysteme()};
    QSet<QString> vus;
    for (const Micro &m : micros) {
        if (m.uid.isEmpty() || vus.contains(m.uid))
            continue;
        vus.insert(m.uid);
        l.append(m);
    }
    return l;
}

QString resolu(const QString &uidChoisi, const QList<Micro> &micros)
{
    if (uidChoisi.isEmpty())
        return {};
    for (const Micro &m : micros)
        if (m.uid == uidChoisi)
            return uidChoisi;
    return {};
}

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
