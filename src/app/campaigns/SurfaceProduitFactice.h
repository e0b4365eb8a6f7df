#pragma once

#include "terminals/SurfaceTerminal.h"

// The terminal surface of a product campaign: no process, no view. What is written to it
// piles up in `recu`, which is also its screen, so a scenario reads back what its agent got.
class SurfaceProduitFactice final : public SurfaceTerminal {
public:
    EtatTerminal etat = EtatsTerminal::Vivant{};
    QString recu;

    std::optional<qint32> pid() const override { return std::nullopt; }
    void demarrer(const ConfigTerminal &, std::function<void(const EtatTerminal &)> quandEtat) override
    {
        etat = EtatsTerminal::Vivant{};
        if (quandEtat)
            quandEtat(etat);
    }
    void ecrire(const QString &texte) override { recu += texte; }
    void afficherApercu(const QByteArray &, std::optional<int>) override {}
    GrilleTerminal grille() const override { return {80, 24}; }
    QString tampon() const override { return recu; }
    bool collageEncadre() const override { return false; }
    void prendreLeClavier() override {}
    void surPriseDeClavier(std::function<void()>) override {}
    void surCollageImage(std::function<bool()>) override {}
    void surCheminClique(std::function<void(const QString &)>) override {}
    void terminer(bool) override { etat = EtatsTerminal::Termine{0}; }
};
