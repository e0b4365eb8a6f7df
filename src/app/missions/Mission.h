#pragma once

#include "missions/CritereFin.h"
#include "missions/EtatMission.h"
#include "missions/RailsMission.h"
#include "missions/TacheCrew.h"

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

// One request of the user turned into a plan of crew tasks, run in waves under a parallel cap,
// a definition of done and two stop rails. Saved in the session under "missions".
struct Mission {
    static constexpr int plafondMin = 1;
    static constexpr int plafondMax = 12;

    QString id{};
    QString titre{};
    QString demande{};
    EtatMission statut = EtatMission::Planifiee;
    QList<TacheCrew> taches{}; // plan order: every listing of tasks follows it
    QDateTime creeeA{};
    int plafondParallele = 3;
    bool attenteValidation = false;
    bool relanceFaite = false;
    QList<CritereFin> definitionOfDone{};
    bool dodApprouve = false;
    RailsMission rails{};
    int passesSansProgres = 0;
    int passesTotal = 0;

    bool operator==(const Mission &) const = default;

    // A new mission: a fresh id unless the creator has one; every other field as new.
    static Mission nouvelle(const QString &titre, const QString &demande, QList<TacheCrew> taches,
                            QList<CritereFin> definitionOfDone = {}, std::optional<QString> id = std::nullopt,
                            QDateTime creeeA = QDateTime::currentDateTimeUtc());

    // The first task with exactly this id.
    std::optional<TacheCrew> tache(const QString &idTache) const;

    QJsonObject versJson() const;
    // Nothing when the value is not an object. Otherwise each key falls back on its own, and a
    // task or criterion that cannot be read drops alone; `propre` turns false whenever
    // something present was dropped or replaced. `maintenant` stands in for a missing date.
    static std::optional<Mission> depuisJson(const QJsonValue &valeur, const QDateTime &maintenant,
                                             bool *propre = nullptr);
};
