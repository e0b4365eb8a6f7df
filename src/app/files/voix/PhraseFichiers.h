#pragma once

#include <QString>
#include <QStringList>

// What is said back when the user asks what an agent touched.
namespace PhraseFichiers {

// "a", "a et b", "a, b et c".
QString liste(const QStringList &parties);

// The counts a touched-files tree gives; reads count only when its sources can report them.
struct Comptes {
    qint64 modifies = 0;
    qint64 neufs = 0;
    qint64 lus = 0;
    bool saitLire = false;
    bool operator==(const Comptes &) const = default;
};

// "Ada a modifié 3 fichiers, créé un fichier et lu 2 fichiers, un mérite vos yeux."
// `sansReleve`: git could not survey the agent's folder, so finding nothing proves nothing.
QString enonce(const QString &nom, const Comptes &comptes, qint64 yeux, bool sansReleve);

} // namespace PhraseFichiers
