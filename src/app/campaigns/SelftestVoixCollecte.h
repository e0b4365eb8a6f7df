#pragma once

#include <QtGlobal>

#include <mutex>
#include <vector>

struct TamponAudio;

// The sound the self-test heard, shared between the sound's threads and the test.
class CollecteurEchantillons {
public:
    // About 20 s at 24 kHz; past it new buffers are dropped.
    static constexpr qsizetype capacite = 480000;

    // Any thread.
    void ajouter(const TamponAudio &tampon);
    void ajouter(const std::vector<float> &echantillons, int frequence);

    qsizetype compte() const;
    // A copy of the samples and their rate, 0 while nothing came.
    std::vector<float> echantillons(int *frequence) const;

private:
    mutable std::mutex verrou_;
    std::vector<float> tampon_;
    int frequence_ = 0;
};

// When to stop waiting for the sound: at the deadline, or once sound came and nothing more
// arrived for 0.6 s. Looked at every 150 ms.
class AttenteCollecte {
public:
    static constexpr int pasMs = 150;
    static constexpr qint64 calmeMs = 600;
    static constexpr qint64 plusCourteMs = 200;

    AttenteCollecte(qint64 debutMs, double dureeSecondes);
    // One look at `compte` samples at `maintenantMs`: true when the wait is over.
    bool finie(qint64 maintenantMs, qsizetype compte);
    qint64 echeanceMs() const { return echeance_; }

private:
    qint64 echeance_;
    qint64 dernierChangement_;
    qsizetype vu_ = 0;
};
