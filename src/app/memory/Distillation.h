#pragma once

#include "memory/MatiereTache.h"
#include "memory/MemoireEntry.h"

#include <QString>
#include <QStringList>

// A closed task condensed into one memory card: the prompt that asks a model for it, the
// tolerant reader of the answer, the card made without a model, and the card's text. Pure.
namespace Distillation {

struct Fiche {
    QString objectif{};
    QStringList decisions{};
    QStringList marche{}; // what worked
    QStringList echoue{}; // what failed
    QStringList artefacts{};

    bool vide() const;
    bool operator==(const Fiche &) const = default;
};

QString prompt(const MatiereTache &m);
// The first JSON object of a model's text, French or English keys; an empty card without one.
Fiche parse(const QString &texte);
Fiche repli(const MatiereTache &m);
QString artefact(const Fiche &fiche, const MatiereTache &m);
MemoireEntry entree(const Fiche &fiche, const MatiereTache &m);
// "42 s", "3 min", "1 h 2".
QString dureeCourte(double secondes);

} // namespace Distillation
