#pragma once

#include "missions/Attention.h"
#include "missions/Mission.h"

#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

// What the mission card draws, worked out from the mission alone: the header, the waves bar,
// one row per task, the definition of done and the footer. The card only lays it out.
struct VueCarteMission {
    // Which of the card's controls its host gives.
    struct Rappels {
        bool suspendre = false, reprendre = false, annuler = false, partir = false, montrer = false;
    };
    enum class Pied { aucun, validation, reprise };
    struct Ligne {
        QString id, titre, vague, symbole, couleur; // couleur: the palette key of the agent
        bool estompe = false;                       // a finished task's title
        bool echec = false;                         // failed or refused: its reason in the danger colour
        bool refuse = false;                        // finished with gestures refused on the way
        std::optional<QString> raison, outil, cout;
        Attention attention = Attention::Repos;
        bool oeil = false, pause = false;
        QString accessible;
        bool operator==(const Ligne &) const = default;
    };
    struct Critere {
        QString id, texte;
        bool satisfait = false;
        bool operator==(const Critere &) const = default;
    };

    QString titre, detail;
    Attention attention = Attention::Repos;
    bool actif = false;
    QStringList capsules; // palette keys, one per wave: "ok", "warnCourant" or "stroke"
    QString resume;
    QList<Ligne> lignes;
    QList<Critere> criteres;        // empty: no definition-of-done block
    QString compteur;               // "2/5"
    std::optional<QString> noteDod; // criteria left unconfirmed once the work is over
    Pied pied = Pied::aucun;
    bool reprendre = false, abandonner = false, partir = false, toutArreter = false;

    bool operator==(const VueCarteMission &) const = default;

    static VueCarteMission de(const Mission &mission, const Rappels &rappels);
    QVariantMap versCarte() const;
};
