#pragma once

#include "terminals/SurfaceTerminal.h"

// A surface without a view or a process, where no terminal can be drawn.
class SurfaceMuette : public SurfaceTerminal {
public:
    std::optional<qint32> pidMuet;
    EtatTerminal etat = EtatsTerminal::Demarrage{};
    GrilleTerminal grilleMuette{80, 24};

    // A child that has ended and been reaped keeps its pid for the card, not for signals.
    bool finiMuet = false;

    std::optional<qint32> pid() const override { return pidMuet; }
    std::optional<qint32> pidEnCours() const override { return finiMuet ? std::nullopt : pidMuet; }
    void demarrer(const ConfigTerminal &, std::function<void(const EtatTerminal &)> quandEtat) override
    {
        if (quandEtat)
            quandEtat(etat);
    }
    void ecrire(const QString &) override {}
    void afficherApercu(const QByteArray &, std::optional<int>) override {}
    GrilleTerminal grille() const override { return grilleMuette; }
    QString tampon() const override { return {}; }
    bool collageEncadre() const override { return false; }
    void prendreLeClavier() override {}
    void surPriseDeClavier(std::function<void()>) override {}
    void surCollageImage(std::function<bool()>) override {}
    void surCheminClique(std::function<void(const QString &)>) override {}
    void terminer(bool) override {}
};
