#pragma once

#include "voice/VoiceDevices.h"

#include <QStringList>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace wxtest {

// A microphone the test or bench drives: it starts when asked and hands its taps whatever is
// fed to `tap` (16 kHz mono) or `tapNatif` (channel 0 at the device's rate, `frequence`).
class MicroFactice final : public MicroVoix {
public:
    bool existe() const override { return present; }
    int canaux() const override { return 1; }
    int hz() const override { return frequence; }
    bool enMarche() const override { return marche; }
    std::optional<QString> demarrer() override
    {
        marche = true;
        return std::nullopt;
    }
    void arreter() override { marche = false; }
    void poserTap(std::function<void(const std::vector<float> &)> t) override
    {
        tapNatif = {};
        tap = std::move(t);
    }
    void poserTapNatif(std::function<void(const std::vector<float> &, int)> t) override
    {
        tap = {};
        tapNatif = std::move(t);
    }
    bool choisirEntree(const QString &) override { return true; }

    bool present = true;
    bool marche = false;
    int frequence = 16000;
    std::function<void(const std::vector<float> &)> tap;
    std::function<void(const std::vector<float> &, int)> tapNatif;
};

// The same for a microphone the engine owns: the test keeps its state, can make it fail to
// start or vanish, and sees which inputs were chosen.
struct MicroScripte final : MicroVoix {
    struct Etat {
        bool existe = true;
        int canaux = 1;
        bool enMarche = false;
        std::optional<QString> echec;
        std::function<void(const std::vector<float> &)> tap;
        std::function<void(const std::vector<float> &, int)> tapNatif;
        QStringList choisis;
        // Captured by the device and not yet handed to the tap: it goes when the capture is
        // emptied at its end.
        std::vector<float> enAttente;
        // What the running device has heard so far, newest last: `recents` reads its end.
        std::vector<float> entendu;
        int demarrages = 0;
    };
    explicit MicroScripte(std::shared_ptr<Etat> e) : etat(std::move(e)) {}
    bool existe() const override { return etat->existe; }
    int canaux() const override { return etat->existe ? etat->canaux : 0; }
    int hz() const override { return 16000; }
    bool enMarche() const override { return etat->enMarche; }
    std::optional<QString> demarrer() override
    {
        if (etat->echec)
            return etat->echec;
        if (!etat->enMarche)
            ++etat->demarrages;
        etat->enMarche = true;
        return std::nullopt;
    }
    void arreter() override
    {
        etat->enMarche = false;
        etat->entendu.clear();
    }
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
    bool choisirEntree(const QString &uid) override
    {
        etat->choisis << uid;
        return true;
    }
    void vider() override
    {
        std::vector<float> reste = std::exchange(etat->enAttente, {});
        if (reste.empty())
            return;
        if (etat->tap)
            etat->tap(reste);
        else if (etat->tapNatif)
            etat->tapNatif(reste, 16000);
    }
    std::vector<float> recents(std::chrono::milliseconds duree) override
    {
        if (!etat->enMarche)
            return {};
        const size_t n = std::min(etat->entendu.size(), size_t(duree.count()) * 16);
        return {etat->entendu.end() - qsizetype(n), etat->entendu.end()};
    }
    std::shared_ptr<Etat> etat;
};

} // namespace wxtest
