#pragma once

#include "kit/companions/PlateauMac.h"

#include <QList>
#include <QString>

#include <optional>

// One of the Mac's scenes as the phone mirrors it.
struct SceneMac {
    QString nom;
    bool courante = false; // visible on the Mac
    bool operator==(const SceneMac &) const = default;
};

// The Mac's scenes on the phone, and the phone's terminals grouped under them. Scene and
// host names match whatever their case, accents or surrounding spaces.
namespace ScenesMiroir {

QString cle(const QString &nom);

// The visible scene first, then the others, each once.
QList<SceneMac> liste(const std::optional<PlateauMac> &plateau);
// Every agent the board anchors in the scene, with or without a tmux session.
int compte(const QString &scene, const std::optional<PlateauMac> &plateau);
// The scene's agents that run in a tmux session, in the board's order.
QList<PlateauMac::AncrageAgent> agentsDe(const QString &scene, const std::optional<PlateauMac> &plateau);
// Anchors without a host are on the host through which the phone reaches the door.
std::optional<QString> sceneDe(const QString &tmux, const QString &hote, const std::optional<PlateauMac> &plateau,
                               const QString &hoteDeLaPorte);

struct Ancrage {
    QString tmux;
    QString hote;
};

// The elements that belong to a scene; those the board does not place always stay.
template<typename T, typename FAncrage>
QList<T> retenir(const QList<T> &elements, const std::optional<QString> &scene,
                 const std::optional<PlateauMac> &plateau, const QString &hoteDeLaPorte, FAncrage ancrage)
{
    if (!scene || scene->isEmpty() || !plateau)
        return elements;
    const QString voulue = cle(*scene);
    QList<T> gardes;
    for (const T &e : elements) {
        const Ancrage a = ancrage(e);
        const auto sa = sceneDe(a.tmux, a.hote, plateau, hoteDeLaPorte);
        if (!sa || cle(*sa) == voulue)
            gardes.append(e);
    }
    return gardes;
}

} // namespace ScenesMiroir
