#pragma once

#include <QList>
#include <QSet>
#include <QString>

// Which terminals a broadcast reaches.
namespace DiffusionCalcul {

struct Entree {
    QString id;
    QString nom;
    bool vivant = false;
    bool operator==(const Entree &) const = default;
};

// With `sceneSeulement`, the entries off the visible scene are dropped; order kept.
QList<Entree> concernes(const QList<Entree> &entrees, const QSet<QString> &horsScene, bool sceneSeulement);

} // namespace DiffusionCalcul
