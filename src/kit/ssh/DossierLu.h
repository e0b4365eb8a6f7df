#pragma once

#include "kit/ssh/EntreeDistante.h"

#include <QList>
#include <QString>

// One listed folder on an agent host: its physical path and its sorted entries.
struct DossierLu {
    QString chemin;
    QList<EntreeDistante> entrees;

    bool operator==(const DossierLu &) const = default;
};
