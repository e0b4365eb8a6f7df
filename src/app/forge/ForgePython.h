#pragma once

#include "forge/EncadrementBac.h"
#include "forge/ForgeBac.h"
#include "forge/ForgeChantier.h"

#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <functional>
#include <optional>

// Runs a forge script with python3, always inside the sandbox: without one that works, nothing runs.
namespace ForgePython {

inline constexpr int introuvable = -2; // no python3 on the machine
inline constexpr int sansBac = -3;     // no working sandbox; the output says why

struct Issue {
    int statut = 0;
    QString sortie;
    bool operator==(const Issue &) const = default;
};

// What holds a run's memory as a whole, and who is told when nothing can.
struct Encadrement {
    EncadrementBac::Capacites capacites = EncadrementBac::Capacites::systeme();
    std::function<void(const QString &phrase)> avertir;
};

// The first executable python3 among `candidats`.
std::optional<QString> locate(const QStringList &candidats = {QStringLiteral("/usr/bin/python3"),
                                                               QStringLiteral("/usr/local/bin/python3")});

// Writes the script to ".forge-script.py" at the work site's root and runs it there, standard
// output then standard error in the answer; at the time-out the status is 124 and the answer
// ends with "[timeout N s]". Each cap of `limites` the script hit is a line of the journal and
// of the answer; an output past its cap is cut there and the run stopped, never a success. A
// run whose memory nothing can hold as a whole still runs, and its journal, its answer and
// `avertir` say so first.
QCoro::Task<Issue> executer(QString script, ForgeChantier chantier, double timeout,
                            QString lanceur = ForgeBac::lanceurParDefaut,
                            std::optional<QString> python = locate(),
                            LimitesBac limites = LimitesBac::script(), Encadrement encadrement = {});

} // namespace ForgePython
