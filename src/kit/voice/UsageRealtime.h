#pragma once

#include "kit/voice/TarifRealtime.h"
#include "kit/voice/TourRealtime.h"

#include <QString>

// The usage of one long conversation: the responses counted and their summed tokens.
struct UsageRealtime {
    int tours = 0;
    TourRealtime total{};

    bool operator==(const UsageRealtime &) const = default;

    void ajouter(const TourRealtime &tour);
    double cout(const TarifRealtime &tarif) const; // US dollars
    // "Conversation — 2 min 5 s · 3 tours · ~0.0123 $"
    QString ligne(double dureeSecondes, const TarifRealtime &tarif) const;
};
