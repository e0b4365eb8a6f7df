#pragma once

#include "kit/companions/EtatAgent.h"

#include <QList>
#include <QString>
#include <QStringList>

// The Mac's board as the companion last read it from the control door.
struct PlateauMac {
    // Where one agent of `agents` lives; every text empty when the door gave none.
    struct AncrageAgent {
        QString nom;
        QString scene;
        QString tmux;
        QString hote;
        bool operator==(const AncrageAgent &) const = default;
    };

    QString scene; // visible on the Mac
    QStringList autresScenes;
    QList<ComptesRendusVoix::EtatAgent> agents; // the visible scene's first
    QStringList crew;
    QString theme;
    QList<AncrageAgent> ancrages; // same order as `agents`
    QString dossier;

    bool operator==(const PlateauMac &) const = default;

    // The board told in French sentences; theme, folder and anchors are not told.
    QString recit() const;
};
