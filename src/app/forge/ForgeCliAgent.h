#pragma once

#include "brains/Brain.h"
#include "brains/CLIRunner.h"
#include "forge/EncadrementBac.h"
#include "forge/ForgeBac.h"
#include "forge/ForgeChantier.h"
#include "forge/LimitesBac.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <functional>
#include <optional>

// A whole mission handed to claude or codex, run in the work site inside the sandbox: the network
// is kept, the home folder is empty but for the tools' own logins, and only the work site and
// those logins can be written. Without a working sandbox nothing runs.
namespace ForgeCliAgent {

struct Sortie {
    bool ok = false;
    QString texte;
    bool operator==(const Sortie &) const = default;
};

// What surrounds a run: whose home, what the tool must not see, the launcher and our environment.
struct Cadre {
    QString home;
    QString dossierEtat;
    QString dossierPorte; // where the door's files are, token included
    QString runtime;      // XDG_RUNTIME_DIR, when set
    QString lanceur = ForgeBac::lanceurParDefaut;
    QMap<QString, QString> environnement;
    LimitesBac limites = LimitesBac::agent();
    EncadrementBac::Capacites capacites = EncadrementBac::Capacites::systeme();
    // Told when nothing can hold the run's memory as a whole, before it runs.
    std::function<void(const QString &phrase)> avertir = {};
    // This process's: its home, runtime folder, door folder and environment.
    static Cadre courant(const QString &dossierEtat);
};

QCoro::Task<Sortie> executerDetaille(BrainPtr brain, QString mission, ForgeChantier chantier, double timeout,
                                     Cadre cadre);
// The same for a tool id and its executable, as located or given.
QCoro::Task<Sortie> executer(QString id, std::optional<QString> executable, QString mission, ForgeChantier chantier,
                             double timeout, Cadre cadre);

// Built from nothing: a fixed PATH, the home, the terminal, the user's name and language, TMPDIR.
QMap<QString, QString> curatedEnv(const QString &home, const std::optional<QString> &tmpdir,
                                  const QMap<QString, QString> &source);
// The mission itself goes on standard input: a long one would not fit in one argument.
QStringList argumentsClaude(int maxTours);
QStringList argumentsCodex(bool externallySandboxed);
// The instruction claude is given as its system prompt.
QString instruction();
// The tail of a finished run's error then output streams, at most `max` characters.
QString bruit(const CLIProcessResult &resultat, qsizetype max);
// The sandbox of one run: which folders are hidden, which logins stay writable, the tool's folder.
ForgeBac::CadreAgent cadreBac(const Cadre &cadre, const QString &chantierReel, const QString &outilReel);

} // namespace ForgeCliAgent
