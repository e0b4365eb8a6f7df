#include "voice/AnnoncesTaches.h"

#include "shell/Traduction.h"

namespace AnnoncesTaches {

QString enumerer(const QStringList &noms)
{
    if (noms.size() < 2)
        return noms.value(0);
    return noms.mid(0, noms.size() - 1).join(", ") + L(" et ") + noms.last();
}

QString scenePrecision(const EvenementAnnonce &e)
{
    if (e.aLEcran || e.scene.isEmpty())
        return {};
    return Lf(", sur la scène %@", e.scene);
}

QString ligne(const QList<EvenementAnnonce> &evenements)
{
    const QStringList parts = PhrasesRepli::bouts(evenements);
    return parts.isEmpty() ? QString() : parts.join(" · ") + ".";
}

} // namespace AnnoncesTaches

namespace PhrasesRepli {

QStringList bouts(const QList<EvenementAnnonce> &evenements)
{
    QList<EvenementAnnonce> finis, besoins;
    for (const EvenementAnnonce &e : evenements)
        (e.genre == EvenementAnnonce::Genre::fini ? finis : besoins) << e;
    const auto agents = [](const QList<EvenementAnnonce> &l) {
        QStringList noms;
        for (const EvenementAnnonce &e : l)
            noms << e.agent;
        return AnnoncesTaches::enumerer(noms);
    };
    QStringList parts;
    if (finis.size() == 1) {
        const EvenementAnnonce &e = finis.first();
        QString p = Lf("%@ a fini", e.agent);
        if (e.titre)
            p += " — " + *e.titre;
        parts << p + AnnoncesTaches::scenePrecision(e);
    } else if (finis.size() > 1) {
        parts << Lf("%@ ont fini", agents(finis));
    }
    if (besoins.size() == 1)
        parts << Lf("%@ a besoin de vous", besoins.first().agent) + AnnoncesTaches::scenePrecision(besoins.first());
    else if (besoins.size() > 1)
        parts << Lf("%@ ont besoin de vous", agents(besoins));
    return parts;
}

QString phrase(const QList<EvenementAnnonce> &evenements)
{
    QStringList phrases;
    for (const QString &p : bouts(evenements))
        phrases << p + ".";
    return phrases.join(' ');
}

} // namespace PhrasesRepli
