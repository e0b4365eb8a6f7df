#pragma once

#include "background/ActionRelais.h"
#include "background/DeclencheurRelais.h"
#include "headless/StatutExact.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>
#include <variant>

// What a relay watches: a terminal session by its name, or a crew mission by its id (the
// empty id: whichever mission is current when the runner looks).
struct SourceRelais {
    struct Terminal {
        QString nom;
        bool operator==(const Terminal &) const = default;
    };
    struct Mission {
        QString id;
        bool operator==(const Mission &) const = default;
    };
    std::variant<Terminal, Mission> cas;
    bool operator==(const SourceRelais &) const = default;
};

// Only an armed relay is watched and fired; the three others are final.
enum class EtatRelais { arme, fait, echoue, annule };

QString toRaw(EtatRelais etat);
std::optional<EtatRelais> etatRelaisFromRaw(const QString &raw); // exact raw value only
namespace EtatsRelais {
inline constexpr EtatRelais tous[] = {EtatRelais::arme, EtatRelais::fait, EtatRelais::echoue, EtatRelais::annule};
}
namespace DeclencheursRelais {
inline constexpr DeclencheurRelais tous[] = {DeclencheurRelais::fini, DeclencheurRelais::besoin};
}

// A standing rule: when this source has finished, or needs the user, do that, once. Saved in
// the session under "relais".
struct Relais {
    QString id{};
    SourceRelais source{};
    DeclencheurRelais declencheur = DeclencheurRelais::fini;
    ActionRelais action{ActionRelais::Prevenir{}};
    EtatRelais etat = EtatRelais::arme;
    QDateTime creeA{};
    std::optional<QDateTime> tireA{};
    std::optional<QString> raison{};

    bool operator==(const Relais &) const = default;

    // « Merlin quand il finit → vous prévenir », in the interface language.
    QString ligne() const;
    // When it fired, else when it was made.
    QDateTime reference() const { return tireA.value_or(creeA); }

    QJsonObject versJson() const;
    // Never fails: each key falls back on its own default. `maintenant` stands in for a
    // missing date.
    static Relais depuisJson(const QJsonObject &objet, const QDateTime &maintenant);
};

// What the runner observes of a terminal source at one instant.
struct ObservationRelais {
    std::optional<StatutExact> statut{};
    bool vivante = false;
    double calmeDepuis = 0; // seconds, never negative
    bool attendReponse = false;
    bool operator==(const ObservationRelais &) const = default;
};

// Labels in the interface language.
namespace LibellesRelais {
QString declencheur(DeclencheurRelais declencheur);
QString source(const SourceRelais &source);
QString action(const ActionRelais &action);
QString etat(EtatRelais etat);
} // namespace LibellesRelais

// Shortened thresholds and period under WX_RELAIS_FAST=1, read once.
namespace RelaisTuning {
bool fastTest();
}
