#pragma once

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
        std::function<void(QStringList)> finSpot;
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
        etat->finSpot = std::move(fini);
    }
    std::shared_ptr<Etat> etat;
};

struct MicroScripte final : MicroVoix {
    struct Etat {
        bool existe = true;
        bool enMarche = false;
        std::optional<QString> echec;
        std::function<void(const std::vector<float> &)> tap;
        std::function<void(const std::vector<float> &, int)> tapNatif;
    };
    explicit MicroScripte(std::shared_ptr<Etat> e) : etat(std::move(e)) {}
    bool existe() const override { return etat->existe; }
    int canaux() const override { return etat->existe ? 1 : 0; }
    int hz() const override { return 16000; }
    bool enMarche() const override { return etat->enMarche; }
    std::optional<QString> demarrer() override
    {
        if (etat->echec)
            return etat->echec;
        etat->enMarche = true;
        return std::nullopt;
    }
    void arreter() override { etat->enMarche = false; }
    void poserTap(std::function<void(const std::vector<float> &)> t) override
    {
        etat->tapNatif = {};
        etat->tap = std::move(t);
    }
    void poserTapNatif(std::function<void(const std::vector<float> &, int)> t) override
    {
        etat->tap = {};
        etat->tapNatif = std::move(t);
    }
    bool choisirEntree(const QString &) override { return true; }
    std::shared_ptr<Etat> etat;
};

} // namespace wxtest
