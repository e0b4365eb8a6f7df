#pragma once

#include <QDateTime>
#include <QString>

// A text held back from a terminal, not typed yet (or typed without showing on its screen), as
// its card and the door's report show it.
struct TexteEnAttente {
    QString job;     // the delivery's id
    QString texte;   // the caller's text
    QString raison;  // why it waits, in a few words ("il attend une réponse à l'écran")
    QDateTime depuis; // when it was queued
    bool operator==(const TexteEnAttente &) const = default;
};
