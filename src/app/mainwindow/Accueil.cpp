#include "mainwindow/Accueil.h"

#include "kit/texte/Pliage.h"

#include <algorithm>

namespace Accueil {

QList<LigneAccueil> recents(const QList<SceneWorkspace> &scenes, const std::optional<QString> &active,
                            const QSet<QString> &vivantes, const QSet<QString> &enAttente, const QString &home,
                            int limite)
{
    QList<const SceneWorkspace *> gardees;
    for (const SceneWorkspace &s : scenes) {
        const bool vivante = std::any_of(s.terminaux.begin(), s.terminaux.end(),
                                         [&](const QString &t) { return vivantes.contains(t); });
        if (s.dossier || s.hote || vivante)
            gardees.append(&s);
    }
    // The active scene first, then the most recently visited; never visited counts as oldest.
    std::stable_sort(gardees.begin(), gardees.end(), [&](const SceneWorkspace *a, const SceneWorkspace *b) {
        const bool aActive = active && a->id == *active;
        const bool bActive = active && b->id == *active;
        if (aActive != bActive)
            return aActive;
        if (a->vueLe.has_value() != b->vueLe.has_value())
            return a->vueLe.has_value();
        if (a->vueLe && b->vueLe)
            return *a->vueLe > *b->vueLe;
        return false;
    });
    QList<LigneAccueil> lignes;
    for (const SceneWorkspace *s : gardees.mid(0, std::max(0, limite))) {
        LigneAccueil l;
        l.id = s->id;
        QString nom;
        if (s->dossier)
            nom = s->hote ? SceneWorkspace::nomDeDossierDistant(*s->dossier) : SceneWorkspace::nomDeDossier(*s->dossier);
        l.nom = nom.isEmpty() ? s->nom : nom;
        l.chemin = libelleChemin(*s, home);
        for (const QString &t : s->terminaux)
            if (vivantes.contains(t)) {
                ++l.vivants;
                l.attend = l.attend || enAttente.contains(t);
            }
        lignes.append(l);
    }
    return lignes;
}

QString libelleChemin(const SceneWorkspace &scene, const QString &home)
{
    const QString a = scene.dossier ? abreger(*scene.dossier, home) : QString();
    if (scene.hote)
        return a.isEmpty() ? *scene.hote : *scene.hote + QStringLiteral(" · ") + a;
    return a;
}

QString abreger(const QString &chemin, const QString &home)
{
    const QString c = Pliage::rognerEspacesTabs(chemin);
    if (c.isEmpty() || c.startsWith(QLatin1Char('~')))
        return c;
    QString h = home;
    if (h.endsWith(QLatin1Char('/')))
        h.chop(1);
    if (h.isEmpty())
        return c;
    if (c == h)
        return QStringLiteral("~");
    if (c.startsWith(h + QLatin1Char('/')))
        return QLatin1Char('~') + c.mid(h.size());
    return c;
}

} // namespace Accueil
