#pragma once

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

} // namespace PileAttente
