#pragma once

#include "terminals/EcranTerminal.h"

#include <memory>

// The screen as libvterm's own screen layer keeps it, read the way the cockpit used to read
// it: the reference the cockpit's own grid is compared with, cell by cell. No links.
class EcranReference {
public:
    EcranReference(int colonnes, int lignes);
    ~EcranReference();

    void alimenter(const QByteArray &octets);
    void redimensionner(int colonnes, int lignes);
    void definirPalette(const QList<QColor> &ansi);

    int lignesHistorique() const;
    CelluleTerminal cellule(int ligne, int colonne) const;
    int largeurHistorique(int ligne) const; // the cells a scroll-back line keeps
    CurseurTerminal curseur() const;
    bool ecranAlterne() const;

private:
    struct Prive;
    std::unique_ptr<Prive> d;
};
