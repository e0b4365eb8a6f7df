#pragma once

#include <QDateTime>
#include <QString>

#include <variant>

// A brain's health as the status rows show it.
namespace Sante {
struct Proche {
    double pourcent = 0; // its tightest window, 80 % or more
    bool operator==(const Proche &) const = default;
};
struct EnPause {
    QDateTime jusqua;
    QString raison;
    bool operator==(const EnPause &) const = default;
};
struct Absent {
    bool operator==(const Absent &) const = default;
};
struct Dispo {
    bool operator==(const Dispo &) const = default;
};
} // namespace Sante
using BrainSante = std::variant<Sante::Proche, Sante::EnPause, Sante::Absent, Sante::Dispo>;

namespace BrainSanteCalcul {

// "HH:mm" in the local time zone.
QString heureCourte(const QDateTime &date);
// "85 %", "pause 14:05", "absent", "dispo".
QString libelle(const BrainSante &sante);

} // namespace BrainSanteCalcul

// One status row per brain, in catalogue order.
struct BrainStatusRow {
    QString id;
    QString name;
    bool available = false;
    QString detail;
    BrainSante sante = Sante::Dispo{};
    QString quotaResume;
    bool operator==(const BrainStatusRow &) const = default;
};
