#pragma once

#include "support/MicroFactice.h"
#include "voice/VoiceDevices.h"
#include "voice/WakeSpotter.h"

#include <QList>

#include <memory>

namespace wxtest {

// Models the test loads and spots with: each call waits until the test answers it.
struct BackendScripte final : WakeSpotterBackend {
    struct Etat {
        bool pret = false;
        int chargements = 0;
        std::function<void(std::optional<QString>)> finChargement;
        QList<size_t> fenetres;
        std::vector<float> derniere;
        int avant = 0;
        std::function<void(QStringList)> finSpot;
        // The same answer, with where the wake word ends in the window.
        std::function<void(QStringList, std::optional<qsizetype>)> finReperage;
    };
    explicit BackendScripte(std::shared_ptr<Etat> e) : etat(std::move(e)) {}
    void load(std::function<void(std::optional<QString>)> fini) override
    {
        ++etat->chargements;
        etat->finChargement = std::move(fini);
    }
    bool pret() const override { return etat->pret; }
    void spot(std::vector<float> s, std::function<void(QStringList)> fini) override
    {
        etat->fenetres << s.size();
        etat->derniere = std::move(s);
        etat->finSpot = std::move(fini);
    }
    void reperer(std::vector<float> s,
                 std::function<void(QStringList, std::optional<qsizetype>)> fini) override
    {
        etat->finReperage = fini;
        spot(std::move(s), [fini](QStringList termes) { fini(std::move(termes), std::nullopt); });
    }
    int echantillonsAvant() const override { return etat->avant; }
    std::shared_ptr<Etat> etat;
};

} // namespace wxtest
