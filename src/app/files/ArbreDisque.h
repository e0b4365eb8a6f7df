#pragma once

#include <QList>
#include <QSet>
#include <QString>

// One entry of a listed folder; a link counts as what it points to.
struct EntreeDisque {
    QString chemin;
    QString nom;
    bool dossier = false;
    bool operator==(const EntreeDisque &) const = default;
};

// One level of the real folder an agent works in, without the noise, capped, in the file
// browser's order.
namespace ArbreDisque {

const QSet<QString> &ignores();
// At most `max` entries, taken in the file system's order before sorting.
QList<EntreeDisque> lister(const QString &dossier, qsizetype max);
// Folders first, then names as a file browser orders them (numbers by value, no case).
QList<EntreeDisque> trier(QList<EntreeDisque> entrees);

} // namespace ArbreDisque
