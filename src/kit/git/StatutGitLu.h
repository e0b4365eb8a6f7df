#pragma once

#include "kit/git/LigneGit.h"

#include <QList>
#include <QString>

// The status of one repository: its top folder and its entries in git's order.
struct StatutGitLu {
    QString racine;
    QList<LigneGit> lignes;

    bool operator==(const StatutGitLu &) const = default;
};
