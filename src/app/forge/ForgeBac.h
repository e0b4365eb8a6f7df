#pragma once

#include "forge/LimitesBac.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <expected>

// The forge's sandbox: bubblewrap argument vectors. Paths are separate arguments, never quoted
// nor joined, so no name a model chooses can change what is mounted.
namespace ForgeBac {

inline const QString lanceurParDefaut = QStringLiteral("/usr/bin/bwrap");

// What the root of this machine looks like: the top folders that are links into /usr (merged
// /usr) with their targets, those that are real folders, and whether /etc/ld.so.cache exists.
struct Racine {
    struct Lien {
        QString chemin; // "/bin"
        QString cible;  // "usr/bin"
        bool operator==(const Lien &) const = default;
    };
    QList<Lien> liens;
    QStringList dossiers;
    bool ldSoCache = true;
    bool operator==(const Racine &) const = default;

    static Racine courante();
};

// A script run: no network nor any other namespace shared, no capability, /usr read-only,
// a private /tmp, only the work site writable and current, and nothing of our environment;
// python runs under `limites`.
QStringList argumentsPython(const Racine &racine, const QString &chantierReel, const QString &python,
                            const QString &script, const LimitesBac &limites = LimitesBac::script());

// Where an agent tool runs: the whole system read-only with the network kept; home, state,
// door and runtime folders empty; the work site and the tool's own logins writable.
struct CadreAgent {
    QString chantierReel;
    QString home;
    QStringList caches;      // folders shown empty: the state folder, the door's, the runtime folder
    QStringList ecritures;   // existing tool logins kept writable (~/.claude, ~/.claude.json…)
    QString dossierOutil;    // the tool's real folder, read-only
    QString outil;           // the tool's real executable
    bool operator==(const CadreAgent &) const = default;
};
QStringList argumentsAgent(const CadreAgent &cadre, const QStringList &argumentsOutil,
                           const LimitesBac &limites = LimitesBac::agent());

// Whether `lanceur` can build a sandbox here. A launcher that answered once is believed for the
// rest of the process; the reason otherwise ("bwrap introuvable", what bwrap said).
QCoro::Task<std::expected<void, QString>> verifier(QString lanceur);

} // namespace ForgeBac
