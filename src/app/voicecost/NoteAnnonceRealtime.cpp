#include "voicecost/NoteAnnonceRealtime.h"

#include "kit/texte/Graphemes.h"
#include "voice/AnnoncesTaches.h"

namespace {

QString pourLaVoix(QString t)
{
    t = t.trimmed();
    t.replace(u'\n', u' ');
    // Counted as heard: an accent written as two code points, or an emoji, is one character.
    if (Graphemes::compter(t) > 160) {
        t = Graphemes::debut(t, 160);
        const qsizetype espace = t.lastIndexOf(u' ');
        if (espace > 0)
            t = t.left(espace);
        t += QStringLiteral("…");
    }
    return t;
}

QStringList noms(const QList<EvenementAnnonce> &lot)
{
    QStringList n;
    for (const EvenementAnnonce &e : lot)
        n << e.agent;
    return n;
}

} // namespace

QString NoteAnnonceRealtime::scene(const EvenementAnnonce &e)
{
    if (!e.aLEcran && !e.scene.isEmpty())
        return QStringLiteral(" — sur la scène ") + e.scene + QStringLiteral(", pas à l'écran");
    return {};
}

QStringList NoteAnnonceRealtime::phrases(const QList<EvenementAnnonce> &lot)
{
    QList<EvenementAnnonce> finis, besoins;
    for (const EvenementAnnonce &e : lot)
        (e.genre == EvenementAnnonce::Genre::fini ? finis : besoins) << e;
    QStringList resultat;
    if (finis.size() == 1) {
        const EvenementAnnonce &e = finis.front();
        QString p = e.agent + QStringLiteral(" a fini");
        if (e.titre)
            p += QStringLiteral(" — ") + *e.titre;
        if (e.resume)
            p += QStringLiteral(" : ") + pourLaVoix(*e.resume);
        resultat << p + scene(e) + u'.';
    } else if (finis.size() > 1) {
        resultat << AnnoncesTaches::enumerer(noms(finis)) + QStringLiteral(" ont fini.");
    }
    if (besoins.size() == 1) {
        const EvenementAnnonce &e = besoins.front();
        QString p = e.agent + QStringLiteral(" a besoin de toi");
        if (e.resume)
            p += QStringLiteral(" — ") + pourLaVoix(*e.resume);
        else if (e.titre)
            p += QStringLiteral(" — ") + pourLaVoix(*e.titre);
        resultat << p + scene(e) + u'.';
    } else if (besoins.size() > 1) {
        resultat << AnnoncesTaches::enumerer(noms(besoins)) + QStringLiteral(" ont besoin de toi.");
    }
    return resultat;
}

QString NoteAnnonceRealtime::note(const QList<EvenementAnnonce> &lot)
{
    const QStringList p = phrases(lot);
    if (p.isEmpty())
        return {};
    return QStringLiteral("(Événement : ") + p.join(u' ') + u')';
}
