#include "kit/companions/ScenesMiroir.h"

#include "kit/texte/Pliage.h"

#include <QSet>

namespace ScenesMiroir {

QString cle(const QString &nom)
{
    return Pliage::rognerEspaces(Pliage::plier(nom));
}

QList<SceneMac> liste(const std::optional<PlateauMac> &plateau)
{
    if (!plateau)
        return {};
    QList<SceneMac> scenes;
    QSet<QString> vues;
    if (!plateau->scene.isEmpty()) {
        scenes.append({plateau->scene, true});
        vues.insert(cle(plateau->scene));
    }
    for (const QString &autre : plateau->autresScenes) {
        const QString nom = Pliage::rognerEspaces(autre);
        if (nom.isEmpty() || vues.contains(cle(nom)))
            continue;
        vues.insert(cle(nom));
        scenes.append({nom, false});
    }
    return scenes;
}

int compte(const QString &scene, const std::optional<PlateauMac> &plateau)
{
    if (!plateau)
        return 0;
    const QString voulue = cle(scene);
    return static_cast<int>(std::count_if(plateau->ancrages.cbegin(), plateau->ancrages.cend(),
                                          [&](const PlateauMac::AncrageAgent &a) { return cle(a.scene) == voulue; }));
}

QList<PlateauMac::AncrageAgent> agentsDe(const QString &scene, const std::optional<PlateauMac> &plateau)
{
    if (!plateau || scene.isEmpty())
        return {};
    const QString voulue = cle(scene);
    QList<PlateauMac::AncrageAgent> agents;
    for (const auto &a : plateau->ancrages)
        if (!a.tmux.isEmpty() && cle(a.scene) == voulue)
            agents.append(a);
    return agents;
}

std::optional<QString> sceneDe(const QString &tmux, const QString &hote, const std::optional<PlateauMac> &plateau,
                               const QString &hoteDeLaPorte)
{
    if (!plateau || tmux.isEmpty())
        return std::nullopt;
    const QString voulu = cle(hote);
    for (const auto &a : plateau->ancrages) {
        if (a.tmux.isEmpty() || a.scene.isEmpty() || a.tmux != tmux)
            continue;
        if (cle(a.hote.isEmpty() ? hoteDeLaPorte : a.hote) == voulu)
            return a.scene;
    }
    return std::nullopt;
}

} // namespace ScenesMiroir
