#pragma once

#include <QList>
#include <QString>

#include <optional>

// The approval prompt an agent's text interface shows, as read from its screen.
namespace ApprobationTUI {

struct Choix {
    QString touche; // the number typed to choose it; empty for an action
    QString libelle;
    std::optional<bool> coche;
    int rang = 0;
    bool estAction = false;
    bool operator==(const Choix &) const = default;
};

struct Demande {
    QString question;
    QList<Choix> choix;
    QList<Choix> actions;
    bool confirme = false;
    bool navigue = false;
    std::optional<int> curseur;
    bool operator==(const Demande &) const = default;
};

} // namespace ApprobationTUI
