#pragma once

#include "missions/Mission.h"
#include "missions/TacheCrew.h"
#include "shell/AgentKind.h"

#include <QList>
#include <QString>

#include <variant>

// One spoken change to a proposed plan.
namespace Amendements {
struct Ajouter {
    QString texte;
    bool operator==(const Ajouter &) const = default;
};
struct Retirer {
    int rang = 0; // 1-based; 0 is the last step
    bool operator==(const Retirer &) const = default;
};
struct RetirerNommee {
    QString nom;
    bool operator==(const RetirerNommee &) const = default;
};
} // namespace Amendements
using AmendementPlan = std::variant<Amendements::Ajouter, Amendements::Retirer, Amendements::RetirerNommee>;

// The pure rules of a plan the user hears, then accepts, rejects or amends.
namespace ContratPlan {
QString resumeVocal(const Mission &mission, int maxEtapes);
AgentKind agentPour(const QString &texte);
// The list without the removed task; what waited for it now waits for what it waited for.
QList<TacheCrew> recoller(QList<TacheCrew> taches, const TacheCrew &retiree);
struct Amende {
    QList<TacheCrew> taches;
    QString note;
};
Amende appliquer(const AmendementPlan &amendement, const QList<TacheCrew> &taches);
} // namespace ContratPlan
