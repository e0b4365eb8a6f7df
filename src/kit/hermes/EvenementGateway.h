#pragma once

#include "kit/hermes/MessageChat.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>
#include <variant>

// One event of the Hermes gateway's stream. The reader accepts chat-completion chunks and the
// gateway's own typed events, mixed freely, several names for each key; it never fails.
namespace EvenementGateway {

struct Texte {
    QString texte{};
    bool operator==(const Texte &) const = default;
};
// A tool started, with the file path its arguments name.
struct Outil {
    QString nom{};
    std::optional<QString> chemin{};
    bool operator==(const Outil &) const = default;
};
struct OutilFini {
    QString nom{};
    bool operator==(const OutilFini &) const = default;
};
struct Session {
    QString id{};
    bool operator==(const Session &) const = default;
};
struct Approbation {
    DemandeApprobationHermes demande{};
    bool operator==(const Approbation &) const = default;
};
struct ApprobationTranchee {
    QString id{};
    DecisionApprobation decision{};
    bool operator==(const ApprobationTranchee &) const = default;
};
struct Erreur {
    QString message{};
    bool operator==(const Erreur &) const = default;
};
// Nothing usable in the payload.
struct Autre {
    bool operator==(const Autre &) const = default;
};

using Evenement = std::variant<Autre, Outil, Texte, OutilFini, Session, Approbation, ApprobationTranchee, Erreur>;

// One data payload of the stream.
Evenement lire(const QString &charge);
// The same, for a payload already read as a JSON object.
Evenement lire(const QJsonObject &d);

// The session id a payload's top-level object carries.
std::optional<QString> sessionAnnoncee(const QString &charge);
std::optional<QString> sessionAnnoncee(const QJsonObject &d);

std::optional<DemandeApprobationHermes> demande(const QJsonObject &d);
std::optional<QString> identifiantDApprobation(const QJsonObject &d);
std::optional<DecisionApprobation> decisionAnnoncee(const QJsonObject &d);

// The first non-blank string, trimmed of spaces and tabs, under the path keys of an
// arguments object, or of the object a JSON text holds.
std::optional<QString> cheminDArguments(const QJsonValue &arguments);
std::optional<QString> cheminDOutil(const QJsonObject &d);

Outil outil(const QString &nom, const QJsonValue &arguments);

} // namespace EvenementGateway
