#pragma once

#include "shell/Crochet.h"

#include <QDateTime>

#include <chrono>

#include <functional>
#include <memory>

class Echeance;
class Horloge;

// The two-second loop of the live titles: the crew's pass, then the terminals' pass. It
// runs while a terminal, an agent window or the aviary is there and stops by itself after
// that; the next opening starts it again. GUI thread only.
class BoucleResumes {
public:
    struct Passes {
        Crochet<bool()> aSuivre{
            "BoucleResumes::Passes::aSuivre"}; // a terminal, an agent window or the aviary is shown
        Crochet<void(const QDateTime &)> resumesVivants{"BoucleResumes::Passes::resumesVivants"};
        Crochet<void(const QDateTime &)> terminaux{"BoucleResumes::Passes::terminaux"};
    };

    static constexpr std::chrono::milliseconds periode{2000};

    BoucleResumes(Horloge &horloge, bool headless, Passes passes);
    ~BoucleResumes();

    // Nothing when headless or already running.
    void demarrer();
    bool enCours() const { return m_prochaine != nullptr; }

private:
    void attendre();
    void passe();

    Horloge &m_horloge;
    const bool m_headless;
    Passes m_passes;
    std::unique_ptr<Echeance> m_prochaine;
};
