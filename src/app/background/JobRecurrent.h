#pragma once

#include "background/JobPlanning.h"
#include "missions/ExecuteurCible.h"

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <optional>

// Who made a recurring job.
enum class OrigineJob { humain, agent };

QString toRaw(OrigineJob origine);
namespace OriginesJob {
inline constexpr OrigineJob tous[] = {OrigineJob::humain, OrigineJob::agent};
}

// A standing order: an instruction the cockpit carries out by itself on a schedule, each time
// as a one-task crew mission. Saved in the session under "jobs".
struct JobRecurrent {
    QString id{};
    QString titre{};
    JobPlanning planning{JobPlanning::Intervalle{3600}};
    QStringList skills{};
    QString demande{};
    bool actif = true;
    ExecuteurCible executeur = ExecuteurCible::Auto;
    OrigineJob origine = OrigineJob::humain;
    QDateTime creeA{};
    std::optional<QDateTime> dernierTir{};
    std::optional<QString> dernierResultat{};
    std::optional<bool> dernierOk{};
    qint64 tirs = 0;

    bool operator==(const JobRecurrent &) const = default;

    // A job dictated by the user: title and instruction are the spoken text.
    static JobRecurrent dicte(const QString &texte, JobPlanning planning, const QDateTime &maintenant);

    QJsonObject versJson() const;
    // Never fails: every key that is missing or of the wrong kind takes its default, so {}
    // reads as an inactive hourly job with a fresh id. `maintenant` stands in for a missing date.
    static JobRecurrent depuisJson(const QJsonObject &objet, const QDateTime &maintenant);
};

namespace JobPlannings {
// « chaque jour à 08:00 », « toutes les 2 h », in the interface language.
QString libelle(const JobPlanning &planning);
// The schedule as saved: an interval raised to 1 s, a daily time clamped into the day.
JobPlanning borne(const JobPlanning &planning);
} // namespace JobPlannings
