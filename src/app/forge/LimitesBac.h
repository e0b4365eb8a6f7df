#pragma once

#include "brains/CLIRunner.h"

#include <QString>
#include <QStringList>

// What one sandboxed run may use. The caps are set inside the sandbox by prlimit, after the
// user namespace exists: there the process count is that namespace's own, not every process
// of the user (which would refuse a run on a busy desktop). A root cockpit is exempt from that
// count, so it also puts the run in a control group of its own where one can be made; the
// group also bounds the memory of all the run's processes together.
struct LimitesBac {
    int processus = 0;
    qint64 memoire = 0; // bytes, per process: of address space, else of writable memory
    bool espaceAdresses = true;
    qint64 memoireTotale = 0; // bytes, all the run's processes together, where a group can hold them
    qint64 sortie = 0;  // bytes of standard output and error together
    qint64 fichier = 0; // bytes, the largest file a run may write
    bool operator==(const LimitesBac &) const = default;

    // A forge script: python on a few files, 1 GiB is ample and leaves the machine its memory.
    static LimitesBac script();
    // An agent tool: node reserves about 10 GiB of address space for each WebAssembly memory
    // before it uses any (gemini makes several), so no address-space cap fits it; its cap is on
    // writable memory, which those reservations do not count. It also runs shells and git.
    static LimitesBac agent();

    // The words that start the program inside the sandbox: prlimit, the caps, "--".
    QStringList prefixe() const;

    // What the run hit, one French sentence per cap, from what it left: the cut output, the
    // signal, the error the C library names (the sandbox's locale is C), the group's counts.
    // `tues` is how many processes the kernel ended at the run's memory cap.
    QStringList refus(const CLIProcessResult &resultat, bool groupePlein, qint64 tues = 0) const;
    // The line that ends an output cut at the cap.
    QString ligneCoupure() const;
    // « 1 Gio », « 8 Mio ».
    static QString taille(qint64 octets);
};
