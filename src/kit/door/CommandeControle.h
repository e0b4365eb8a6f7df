#pragma once

#include "kit/voice/OutilVoix.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <variant>

// One control-door request, decoded: a verb with its arguments. Text fields are never
// optional: the empty text means the caller did not give the argument, and the handler
// applies its own default. Decoding is lenient and never fails.
struct CommandeControle {
    struct Focus {
        QString cible;
        bool operator==(const Focus &) const = default;
    };
    struct Fermer {
        QString cible;
        bool operator==(const Fermer &) const = default;
    };
    struct FermerTout {
        QString sauf;
        bool operator==(const FermerTout &) const = default;
    };
    struct AllerScene {
        QString nom;
        bool operator==(const AllerScene &) const = default;
    };
    struct Dicter {
        QString agent;
        QString texte;
        bool valider = true;
        bool operator==(const Dicter &) const = default;
    };
    struct OuvrirAgent {
        QString cli;
        QString dossier;
        QString hote;
        bool operator==(const OuvrirAgent &) const = default;
    };
    struct OuvrirWeb {
        QString cible;
        bool externe = false;
        bool operator==(const OuvrirWeb &) const = default;
    };
    struct Lire {
        QString agent;
        bool operator==(const Lire &) const = default;
    };
    struct Resumer {
        QString agent;
        bool operator==(const Resumer &) const = default;
    };
    struct Retiens {
        QString texte;
        QString portee;
        bool operator==(const Retiens &) const = default;
    };
    struct Rappelle {
        QString requete;
        qint64 limite = 5;
        bool operator==(const Rappelle &) const = default;
    };
    struct Commande {
        QString texte;
        bool operator==(const Commande &) const = default;
    };
    struct PondreAgent {
        QString cli;
        QString prompt;
        QString verify;
        QString nom;
        qint64 nombre = 1;
        bool operator==(const PondreAgent &) const = default;
    };
    struct Souffler {
        QString agent;
        QString texte;
        bool operator==(const Souffler &) const = default;
    };
    struct LireTerminal {
        QString agent;
        bool depuisPrompt = false;
        bool operator==(const LireTerminal &) const = default;
    };
    struct Shell {
        QString commande;
        QString cible;
        bool operator==(const Shell &) const = default;
    };
    struct Capture {
        QString cible;
        QString chemin;
        bool inline_ = false; // "inline"
        bool operator==(const Capture &) const = default;
    };
    struct CaptureWeb {
        QString chemin;
        bool inline_ = false; // "inline"
        bool operator==(const CaptureWeb &) const = default;
    };
    struct Diffuser {
        QString texte;
        bool sceneSeulement = false;
        bool operator==(const Diffuser &) const = default;
    };
    struct Fini {
        QString agent;
        QString note;
        bool operator==(const Fini &) const = default;
    };
    struct Bloque {
        QString agent;
        QString raison;
        bool operator==(const Bloque &) const = default;
    };
    struct Postit {
        QString texte;
        bool operator==(const Postit &) const = default;
    };
    struct NommerZone {
        QString nom;
        QString cible;
        bool operator==(const NommerZone &) const = default;
    };
    struct RelancerAgent {
        QString agent;
        bool operator==(const RelancerAgent &) const = default;
    };
    struct Script {
        QString genre;
        QString dossier;
        bool operator==(const Script &) const = default;
    };
    struct OuvrirChat {
        QString hote;
        QString texte;
        bool operator==(const OuvrirChat &) const = default;
    };
    struct MessageChat {
        QString texte;
        QString cible;
        bool operator==(const MessageChat &) const = default;
    };
    struct Attendre {
        QString agent;
        QString jusquA;
        QString motif;
        qint64 timeoutS = 0;
        bool operator==(const Attendre &) const = default;
    };
    struct EnvoyerTouches {
        QString agent;
        QString touches;
        bool operator==(const EnvoyerTouches &) const = default;
    };
    struct Ranger {
        QString plan;
        QString vedette;
        bool operator==(const Ranger &) const = default;
    };
    struct Nommage {
        QStringList noms;
        bool operator==(const Nommage &) const = default;
    };
    // Any other verb: the verb as received, trimmed only.
    struct Inconnue {
        QString verbe;
        bool operator==(const Inconnue &) const = default;
    };
    struct Etat {
        bool operator==(const Etat &) const = default;
    };
    struct Taches {
        bool operator==(const Taches &) const = default;
    };

    using Cas = std::variant<Focus, Fermer, FermerTout, AllerScene, Dicter, OuvrirAgent, OuvrirWeb, Lire, Resumer,
                             Retiens, Rappelle, Commande, PondreAgent, Souffler, LireTerminal, Shell, Capture,
                             CaptureWeb, Diffuser, Fini, Bloque, Postit, NommerZone, RelancerAgent, Script, OuvrirChat,
                             MessageChat, Attendre, EnvoyerTouches, Ranger, Nommage, Inconnue, Etat, Taches>;

    Cas cas;

    bool operator==(const CommandeControle &) const = default;

    // Trimmed, lower-cased, "-" made "_": how a verb is written whatever the caller typed.
    static QString normaliserAction(const QString &action);
    // The normal form with an English alias folded onto its French verb.
    static QString canonique(const QString &action);
    // English verb (normal form) → French verb.
    static const QMap<QString, QString> &aliasEN();

    // The verb is read from `action` only, never from an "action" member of the request.
    static CommandeControle decoder(const QString &action, const QString &argsJSON);
    // The same, the request text asked for only when the verb reads a member.
    static CommandeControle decoder(const QString &action, const std::function<QString()> &argsJSON);

    // Lenient readers of one member of a JSON request text (see RealtimeFrame for text
    // and Boolean members).
    // An array's strings or one string, each split at ",", ";" and line feeds, pieces
    // trimmed, empty ones dropped.
    static QStringList listeTextes(const QString &nom, const QString &argsJSON);
    // A number's integer part (true is 1, false 0), or a string holding a decimal
    // integer; the default for anything else.
    static qint64 entier(const QString &nom, const QString &argsJSON, qint64 defaut);
    // A text that is exactly a decimal integer (optional sign, digits, 64-bit range), as
    // typed: nothing around it, not even white space.
    static std::optional<qint64> entierDecimal(const QString &texte);

    // Every verb with its description and parameters, in the order the help and the MCP
    // tool list show them; within a row, the order in which positionals fill parameters.
    static const QList<OutilVoix> &outilsPorte();
    // The names under which the verb's Boolean parameters may stand on a command line
    // as flags without a value: each name and its dashed form.
    static QSet<QString> drapeauxBooleens(const QString &verbe);
    // The request body built from a command line: "action" with the canonical verb, then
    // each parameter from its option (underscore or dashed name), its flag, or the next
    // positional (required parameters served first). Values are texts or Booleans.
    static QJsonObject chargeGenerique(const QString &verbe, const QStringList &positionnels,
                                       const QMap<QString, QString> &options, const QSet<QString> &drapeaux);
};
