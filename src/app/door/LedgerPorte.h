#pragma once

#include "headless/EtatHeadless.h"
#include "kit/agents/AgentCLI.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The tasks handed to headless agents through the door, followed until their verification
// command has answered. Kept for the life of the process only.
struct TacheLedger {
    QString id; // the headless card running it
    QString nom;
    QString cli;
    QString verify; // empty: no verification
    std::optional<bool> verifePassee;
    bool operator==(const TacheLedger &) const = default;
};

namespace LedgerPorte {

// The tools a door call may hand work to without a terminal.
const QStringList &idsHeadless();

// The requested tool (id or alias, any case; claude when empty or unknown) when it can run
// headless.
std::optional<AgentCLI> cliPourPondre(const QString &demande);

// 1 to 5 tasks per call.
int nombreBorne(qint64 nombre);

// The requested name (numbered when several), else the first free roster name, else
// "Tâche N" counted over the whole ledger.
QString nomPourTache(const QString &nomDemande, int index, int total, const QStringList &pris,
                     const QStringList &roster, qsizetype lignesAvant);

// "en_attente", "en_cours", "attend_permission", "verification", "done", "verify_echec",
// "echec" or "interrompue". `carte` false: the card is gone; `etat` absent: not started.
QString statut(bool carte, std::optional<EtatHeadless> etat, const TacheLedger &tache);

// Runs a task's verification command as the caller wrote it ("/bin/sh -lc <command>" as an
// argument vector, in the task's folder, output discarded, no time limit); `fini` gets
// whether it exited normally with status 0. A shell that cannot start fails.
void jouerVerify(const QString &commande, const QString &chantier, QObject *contexte,
                 std::function<void(bool)> fini);

} // namespace LedgerPorte
