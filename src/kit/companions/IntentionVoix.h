#pragma once

#include "kit/door/CommandeControle.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

// A terminal key the phone's voice can press, and the spoken words that name it. (The
// application's push-to-talk key bindings are another thing, `ToucheVoix`.)
struct ToucheTerminal {
    QString id;
    QStringList mots;
    QByteArray octets;
    QString libelle; // spoken back

    bool operator==(const ToucheTerminal &) const = default;

    static const ToucheTerminal &entree();
    static const ToucheTerminal &echap();
    static const ToucheTerminal &interruption();
    static const ToucheTerminal &haut();
    static const ToucheTerminal &bas();
    static const ToucheTerminal &tabulation();
    static const QList<ToucheTerminal> &toutes();

    // Folded as spoken words are, so "Entrée", "ENTER" and "valider" all press Enter.
    static std::optional<ToucheTerminal> reconnue(const QString &mot);
};

// What the phone's voice asks of the agents it holds, decoded from a tool call.
struct IntentionVoix {
    struct Regarder {
        QString agent;
        bool operator==(const Regarder &) const = default;
    };
    struct Dicter {
        QString agent; // empty: the one looked at
        QString texte;
        bool valider = true;
        bool operator==(const Dicter &) const = default;
    };
    struct Touche {
        ToucheTerminal touche;
        QString agent;
        bool operator==(const Touche &) const = default;
    };
    struct OuvrirIci {
        QString cli; // as said
        QString consigne;
        QString machine;
        bool operator==(const OuvrirIci &) const = default;
    };
    struct Rebrancher {
        QString agent;
        bool operator==(const Rebrancher &) const = default;
    };
    struct Detacher {
        QString agent;
        bool operator==(const Detacher &) const = default;
    };
    struct Lire {
        QString agent;
        bool operator==(const Lire &) const = default;
    };
    struct Verdict {
        bool accepte = false;
        bool operator==(const Verdict &) const = default;
    };
    struct DemanderHermes {
        QString texte;
        bool operator==(const DemanderHermes &) const = default;
    };
    // Acts on the Mac's screen through the control door.
    struct PlateauMac {
        CommandeControle commande;
        bool operator==(const PlateauMac &) const = default;
    };
    struct Inconnue {
        QString nom;
        bool operator==(const Inconnue &) const = default;
    };
    struct Etat {
        bool operator==(const Etat &) const = default;
    };

    std::variant<Regarder, Dicter, Touche, OuvrirIci, Rebrancher, Detacher, Lire, Verdict, DemanderHermes, PlateauMac,
                 Inconnue, Etat>
        cas;

    bool operator==(const IntentionVoix &) const = default;

    // Its answer makes a trip to another machine and back.
    bool estLongue() const;

    // Tool names compared exactly, arguments read leniently. Never fails.
    static IntentionVoix decoder(const QString &nom, const QString &argsJSON);
};
