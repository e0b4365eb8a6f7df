#pragma once

#include "kit/guide/GesteBrevet.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// The tutorial (the brevet): fourteen missions in three flights, the state of one run and its
// pure transitions. The holder keeps the state; nothing here stores or shows anything.

enum class VolBrevet { lancer = 0, conduite = 1, nuit = 2 };

namespace VolsBrevet {
std::optional<VolBrevet> depuis(int brut);
QString titre(VolBrevet v);
} // namespace VolsBrevet

struct MissionBrevet {
    QString id;
    VolBrevet vol = VolBrevet::lancer;
    QString titre;
    QString geste;    // the instruction, with ⟦key⟧ and ⟨words⟩ marks
    QString pourquoi;
    std::optional<QString> phrase;
    GesteBrevet attendu = GesteBrevet::agentOuvert;
    bool operator==(const MissionBrevet &) const = default;
};

enum class StatutMission { aFaire, faite, sautee };

namespace StatutsMission {
QString toRaw(StatutMission s);
std::optional<StatutMission> fromRaw(const QString &brut);
} // namespace StatutsMission

// The raw value is the number of feathers from which the grade is earned.
enum class GradeBrevet { apprenti = 0, harlune = 5, grandHarlune = 11 };

namespace GradesBrevet {
std::optional<GradeBrevet> depuis(int brut);
QString nom(GradeBrevet g);
GradeBrevet pour(int plumes);
} // namespace GradesBrevet

namespace CatalogueBrevet {
const QList<MissionBrevet> &missions();
QList<MissionBrevet> missions(VolBrevet vol);
} // namespace CatalogueBrevet

struct EtatBrevet {
    // An absent list becomes one mission still to do per catalogue mission.
    explicit EtatBrevet(std::optional<QList<StatutMission>> statuts = std::nullopt, int serie = 0,
                        int meilleureSerie = 0, std::optional<QDateTime> debut = std::nullopt,
                        std::optional<QDateTime> fin = std::nullopt);

    QList<StatutMission> statuts;
    int serie = 0;
    int meilleureSerie = 0;
    std::optional<QDateTime> debut;
    std::optional<QDateTime> fin;

    int plumes() const;
    GradeBrevet grade() const { return GradesBrevet::pour(plumes()); }
    std::optional<int> indexCourant() const;
    std::optional<MissionBrevet> courante() const;
    bool termine() const;
    // Seconds from the first completed mission; the clock stops at the last one once nothing
    // is left to do.
    double duree(const QDateTime &maintenant) const;
    QString dureeTexte(const QDateTime &maintenant) const; // "3:07"

    bool operator==(const EtatBrevet &) const = default;
};

namespace BrevetTransitions {
// Completes the first mission still to do that expects this gesture, wherever it stands.
EtatBrevet observer(const EtatBrevet &etat, GesteBrevet geste, const QDateTime &maintenant);
EtatBrevet sauter(const EtatBrevet &etat);
EtatBrevet quitter(const EtatBrevet &etat);
QString mot(const EtatBrevet &etat); // the diploma's closing sentence
} // namespace BrevetTransitions

namespace DrapeauBrevet {
// The test switch: unset gives no forcing, exactly "1" or any casing of "true" forces the
// tutorial open, anything else keeps it closed.
std::optional<bool> lire(const std::optional<QByteArray> &valeur);
std::optional<bool> depuisEnvironnement(); // reads WX_BREVET
} // namespace DrapeauBrevet
