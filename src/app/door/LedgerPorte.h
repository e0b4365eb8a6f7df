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

// The ledger of the door's tasks: rows are only appended, and live as long as the process.
class LedgerPorte : public QObject {
    Q_OBJECT
    Q_PROPERTY(int nombre READ nombre NOTIFY tachesChanged)
    Q_PROPERTY(bool noeudMasque READ noeudMasque WRITE setNoeudMasque NOTIFY noeudMasqueChanged)
public:
    explicit LedgerPorte(QObject *parent = nullptr);

    const QList<TacheLedger> &taches() const { return m_taches; }
    int nombre() const { return int(m_taches.size()); }
    void ajouter(const TacheLedger &tache);
    // The outcome of a task's verification, on the first row of that id; nothing without one.
    void marquerVerify(const QString &id, bool passe);
    bool noeudMasque() const { return m_noeudMasque; }
    void setNoeudMasque(bool masque);

    // The tools a door call may hand work to without a terminal.
    static const QStringList &idsHeadless();

    // The requested tool (id or alias, any case; claude when empty or unknown) when it can run
    // headless.
    static std::optional<AgentCLI> cliPourPondre(const QString &demande);

    // 1 to 5 tasks per call.
    static int nombreBorne(qint64 demande);

    // The requested name (numbered when several), else the first free roster name, else
    // "Tâche N" counted over the whole ledger.
    static QString nomPourTache(const QString &nomDemande, int index, int total, const QStringList &pris,
                               const QStringList &roster, qsizetype lignesAvant);

    // "en_attente", "en_cours", "attend_permission", "verification", "done", "verify_echec",
    // "echec" or "interrompue". `carte` false: the card is gone; `etat` absent: not started.
    static QString statut(bool carte, std::optional<EtatHeadless> etat, const TacheLedger &tache);

    // Runs a task's verification command as the caller wrote it ("/bin/sh -lc <command>" as an
    // argument vector, in the task's folder, output discarded, no time limit); `fini` gets
    // whether it exited normally with status 0. A shell that cannot start fails.
    static void jouerVerify(const QString &commande, const QString &chantier, QObject *contexte,
                            std::function<void(bool)> fini);

signals:
    void tachesChanged();
    void noeudMasqueChanged();

private:
    QList<TacheLedger> m_taches;
    bool m_noeudMasque = false;
};

