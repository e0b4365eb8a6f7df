#pragma once

// How long the voice's audio already handed to the player will still sound, on a clock the
// caller keeps. The echo tail after the last sound still counts as audible.
struct FenetreLecture {
    static constexpr double queueEchoSecondes = 0.35;

    double finDeLecture = 0; // seconds on the caller's clock; 0 when nothing is scheduled

    bool operator==(const FenetreLecture &) const = default;

    // Audio arriving while earlier audio still plays is queued behind it; after a pause it
    // starts now.
    void planifier(double echantillons, double maintenant, double frequence);
    void vider() { finDeLecture = 0; }
    bool audible(double maintenant) const;
    double restantSecondes(double maintenant) const { return finDeLecture - maintenant; }
};
