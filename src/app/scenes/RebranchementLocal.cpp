#include "scenes/RebranchementLocal.h"

#include "terminals/SondeTmux.h"

namespace RebranchementLocal {

QStringList fusionner(const QStringList &memorises, const QStringList &ouverts,
                      const std::optional<QSet<QString>> &vivants)
{
    QStringList resultat = ouverts;
    QSet<QString> vus(ouverts.begin(), ouverts.end());
    for (const QString &nom : memorises) {
        if (vus.contains(nom) || (vivants && !vivants->contains(nom)))
            continue;
        vus.insert(nom);
        resultat.append(nom);
    }
    return resultat;
}

QMap<QString, QString> fusionnerFils(const QMap<QString, QString> &memorises, const QMap<QString, QString> &vus,
                                     const QStringList &noms)
{
    QMap<QString, QString> resultat;
    for (auto it = memorises.begin(); it != memorises.end(); ++it)
        if (noms.contains(it.key()))
            resultat.insert(it.key(), it.value());
    for (auto it = vus.begin(); it != vus.end(); ++it)
        if (noms.contains(it.key()))
            resultat.insert(it.key(), it.value());
    return resultat;
}

QMap<QString, QString> cwdParTmux(const QString &sortie)
{
    return SondeTmux::cwdParTmux(sortie);
}

QList<SceneWorkspace> uniquifierTmuxLocaux(QList<SceneWorkspace> scenes, const QMap<QString, QString> &cwdParTmux)
{
    QMap<QString, QList<qsizetype>> index;
    for (qsizetype i = 0; i < scenes.size(); ++i)
        for (const QString &nom : std::as_const(scenes[i].tmuxLocaux))
            index[nom].append(i);
    if (cwdParTmux.isEmpty())
        return scenes;
    for (auto it = index.begin(); it != index.end(); ++it) {
        const QList<qsizetype> &positions = it.value();
        if (positions.size() < 2 || !cwdParTmux.contains(it.key()))
            continue;
        const QString cwd = SceneWorkspace::normaliserDossier(cwdParTmux.value(it.key()));
        std::optional<qsizetype> proprietaire;
        for (const qsizetype p : positions) {
            const SceneWorkspace &s = scenes[p];
            if (s.hote || !s.dossier)
                continue;
            const QString dossier = SceneWorkspace::normaliserDossier(*s.dossier);
            if (cwd == dossier || cwd.startsWith(dossier + u'/')) {
                proprietaire = p;
                break;
            }
        }
        if (!proprietaire)
            continue;
        for (const qsizetype p : positions)
            if (p != *proprietaire)
                scenes[p].tmuxLocaux.removeAll(it.key());
    }
    return scenes;
}

QStringList aRebrancher(const QStringList &tmuxLocaux, const QSet<QString> &dejaBranches)
{
    QStringList resultat;
    for (const QString &nom : tmuxLocaux)
        if (!dejaBranches.contains(QStringLiteral("local:") + nom))
            resultat.append(nom);
    return resultat;
}

} // namespace RebranchementLocal
