#pragma once

#include "kit/git/DepotTemporaire.h"
#include "support/TestSupport.h"

#include <QFile>

namespace wxtest {

// A repository whose a.txt changed since its commit, a plain folder beside it holding b.txt,
// and a folder whose "git" answers as /usr/bin/env does when it finds none: the usual folders
// are always searched after PATH, so emptying PATH cannot stand for a missing git.
struct HorsDepot {
    HorsDepot()
    {
        depot.ecrire(QStringLiteral("a.txt"), "avant\n");
        depot.valider();
        depot.ecrire(QStringLiteral("a.txt"), "après\n");
        ecrireFichier(hors + QStringLiteral("/b.txt"), "ligne\n");
        ecrireFichier(sansGit + QStringLiteral("/git"), "#!/bin/sh\necho 'git: not found' >&2\nexit 127\n");
        QFile f(sansGit + QStringLiteral("/git"));
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    }

    DepotTemporaire depot;
    QString hors = depot.racineHome + QStringLiteral("/hors");
    QString sansGit = depot.racineHome + QStringLiteral("/sans-git");
};

} // namespace wxtest
