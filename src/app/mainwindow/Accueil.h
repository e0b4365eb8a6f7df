#pragma once

#include "scenes/SceneWorkspace.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

// One recent scene as the welcome card lists it.
struct LigneAccueil {
    QString id;
    QString nom;
    QString chemin;  // shortened location; may be empty
    int vivants = 0; // the scene's terminals that are open sessions
    bool attend = false;
    bool operator==(const LigneAccueil &) const = default;
};

// The rules behind the welcome card: which scenes it lists and how their places are written.
namespace Accueil {

QList<LigneAccueil> recents(const QList<SceneWorkspace> &scenes, const std::optional<QString> &active,
                            const QSet<QString> &vivantes, const QSet<QString> &enAttente, const QString &home,
                            int limite);
QString libelleChemin(const SceneWorkspace &scene, const QString &home);
QString abreger(const QString &chemin, const QString &home);

} // namespace Accueil
