#pragma once

#include "brains/BrainQuota.h"
#include "missions/Mission.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

// What one night pass will do: resume, distil and review, each act at most once a night.
struct PlanVeille {
    struct Acte {
        QString missionId{};
        QString tacheId{};
        QString titre{};
        bool operator==(const Acte &) const = default;
    };
    QList<Acte> reprises{};
    QList<Acte> distillations{};
    QList<Acte> revues{};
    int horsBudget = 0;
    bool operator==(const PlanVeille &) const = default;
    bool vide() const { return reprises.isEmpty() && distillations.isEmpty() && revues.isEmpty(); }
};

namespace SourceVeille {
QString libelle(const QString &source);
}

namespace VeilleLogic {
inline constexpr int reprisesParNuit = 6;
inline constexpr int distillationsParPasse = 20;
inline constexpr double seuilQuota = 25;

// `deja` holds the keys "source:taskId" prepared this night: they are skipped silently.
PlanVeille plan(const QList<Mission> &missions, const QSet<QString> &deja, int budgetReprises, int budgetDistillations);
// One brain's tightest window leaves at least `seuil` percent; true without any window known.
bool fenetreSuffisante(const QList<BrainQuota> &quotas, double seuil);
// Why no resumption starts tonight, naming the tightest brain.
QString ligneAbstention(const QList<BrainQuota> &quotas);
} // namespace VeilleLogic

namespace RevueLocale {
struct Verdict {
    bool pret = false;
    QString constat{};
    QStringList livrables{};
    bool operator==(const Verdict &) const = default;
};
// Reads only the listing of the task's workspace "sortants" folder.
Verdict lire(const TacheCrew &tache);
Verdict verdict(const QString &titre, QStringList livrables, const std::optional<QString> &raison);
} // namespace RevueLocale
