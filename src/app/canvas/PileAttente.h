#pragma once

#include "cards/Palette.h"

#include <QList>
#include <QString>
#include <QVariantList>

struct SourcesCanvas;

// One thing that waits on the user: a decision to take or something to read.
struct SurfaceAttente {
    QString id{};      // the node id of the card that holds it
    QString titre{};   // in the interface language
    QString symbole{}; // a symbol name
    bool decision = false;

    bool operator==(const SurfaceAttente &) const = default;
};

// The waiting stack: at most one item per source, decisions first, read afresh at every call
// and stored nowhere.
namespace PileAttente {

QList<SurfaceAttente> attentes(const SourcesCanvas &sources);
int decisions(const QList<SurfaceAttente> &attentes);
// {id, titre, symbole, decision} per item, for the views.
QVariantList pourVue(const QList<SurfaceAttente> &attentes);

// The compact row of an item: a decision in the warning tint with its tag and dot, the rest
// in the accent. It only tells where to look: the card is at the foot of the window.
struct Rangee {
    Palette::Couleur teinte = Palette::Couleur::orchestrator;
    QString tag;          // through the catalogue
    QString libelleAcces; // with the item's title
    QString aide;
    bool point = false;
};
Rangee rangee(const SurfaceAttente &surface);

} // namespace PileAttente
