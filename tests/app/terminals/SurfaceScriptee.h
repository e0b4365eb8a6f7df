#pragma once

#include "terminals/SurfaceTerminal.h"

#include <QStringList>

#include <functional>
#include <utility>

namespace wxtest {

// A surface whose screen the test writes and whose input it reads: what a terminal shows
// and receives, without a process.
class SurfaceScriptee final : public SurfaceTerminal {
public:
    QString ecran;
    bool encadre = true; // the program asked for bracketed paste, as the agent tools do
    GrilleTerminal grilleScriptee{80, 24};
    QStringList ecrits;
    std::optional<ConfigTerminal> lance;
    std::optional<qint32> pidScripte;
    int clavier = 0;
    QList<bool> terminaisons; // the force of each end request
    std::function<void(const QString &)> surEcrit; // the "agent" reacting to what it receives
    QList<std::pair<QByteArray, std::optional<int>>> apercus; // inline previews: PNG, width in columns
    std::function<bool()> collage;                               // the paste hook the cockpit gave
    // What the card hooked on: a click into the view, a Ctrl-click on a path.
    std::function<void()> quandClic;
    std::function<void(const QString &)> quandChemin;
    std::function<void()> quandDemarre; // the test's look at the world when the tool starts
    QString enRoute; // what the program sent that the screen shows only once it catches up
    std::function<void()> quandRattrape; // the screen announcing its change, as the emulator does

    std::optional<qint32> pid() const override { return pidScripte; }
    void demarrer(const ConfigTerminal &config, std::function<void(const EtatTerminal &)> quandEtat) override
    {
        lance = config;
        if (quandDemarre)
            quandDemarre();
        if (quandEtat)
            quandEtat(EtatsTerminal::Vivant{});
    }
    void ecrire(const QString &texte) override
    {
        ecrits.push_back(texte);
        if (surEcrit)
            surEcrit(texte);
    }
    void afficherApercu(const QByteArray &png, std::optional<int> colonnes) override
    {
        apercus.push_back({png, colonnes});
    }
    GrilleTerminal grille() const override { return grilleScriptee; }
    QString tampon() const override { return ecran; }
    void rattraper() override
    {
        if (enRoute.isEmpty())
            return;
        ecran += std::exchange(enRoute, {});
        if (quandRattrape)
            quandRattrape();
    }
    bool collageEncadre() const override { return encadre; }
    void prendreLeClavier() override { ++clavier; }
    void surPriseDeClavier(std::function<void()> action) override { quandClic = std::move(action); }
    void surCollageImage(std::function<bool()> action) override { collage = std::move(action); }
    void surCheminClique(std::function<void(const QString &)> action) override { quandChemin = std::move(action); }
    void terminer(bool force) override { terminaisons.push_back(force); }
};

} // namespace wxtest
