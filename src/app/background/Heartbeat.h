#pragma once

#include "missions/Mission.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

// What the heartbeat has already raised; in memory only, so a relaunch raises again what
// still holds.
struct PoulsEtat {
    QSet<QString> signales{};
    bool quotaEnCours = false;
    bool operator==(const PoulsEtat &) const = default;
};

enum class CauseHeartbeat { besoinDeVous, missionTerminee, echec, quotaEpuiseSansReleve, retourDeVeille };

QString toRaw(CauseHeartbeat cause);
std::optional<CauseHeartbeat> causeHeartbeatFromRaw(const QString &raw); // exact raw value only
namespace CausesHeartbeat {
inline constexpr CauseHeartbeat tous[] = {CauseHeartbeat::besoinDeVous, CauseHeartbeat::missionTerminee,
                                          CauseHeartbeat::echec, CauseHeartbeat::quotaEpuiseSansReleve,
                                          CauseHeartbeat::retourDeVeille};
}

struct SignalHeartbeat {
    CauseHeartbeat cause = CauseHeartbeat::besoinDeVous;
    QString cle{};
    QString ligne{};
    bool operator==(const SignalHeartbeat &) const = default;

    // The de-duplication key: "missionTerminee:<mission id>".
    QString id() const { return toRaw(cause) + QLatin1Char(':') + cle; }
    // Urgent causes are announced, pushed at night and spoken.
    bool merite() const;
    QString glyphe() const;
};

// The cockpit as one pass of the heartbeat sees it.
struct MondeHeartbeat {
    QList<Mission> missions{};
    QStringList idsApprobations{};
    bool quotaEpuise = false;
    bool veilleAvecNeuf = false;
    QString idRapportNuit{};
    bool operator==(const MondeHeartbeat &) const = default;
};

namespace Heartbeat {
// The new signals of this pass, in order; `etat` remembers them so each is raised once.
QList<SignalHeartbeat> passe(const MondeHeartbeat &monde, PoulsEtat &etat);
// 1 s under WX_JOBS_FAST=1 exactly, else 30 s; read at each call.
int periodeSecondes();
} // namespace Heartbeat
