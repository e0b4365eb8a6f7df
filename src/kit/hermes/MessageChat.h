#pragma once

#include "kit/hermes/DecisionApprobation.h"

#include <QDateTime>
#include <QString>

#include <optional>

// The value records of a conversation with the remote Hermes agent: one message of a chat card,
// its author, how far its delivery went, and the approval or initiative it may carry.

enum class RoleChat { moi, lui, systeme, approbation };
QString toRaw(RoleChat role);
std::optional<RoleChat> roleChatFromRaw(const QString &raw);

enum class EtatMessage { envoi, recu, echec, streaming };
QString toRaw(EtatMessage etat);
std::optional<EtatMessage> etatMessageFromRaw(const QString &raw);

// A message Hermes pushed through its ntfy topic rather than in answer to a turn.
struct InitiativeHermes {
    QString idNtfy{};
    std::optional<QString> titre{};
    bool operator==(const InitiativeHermes &) const = default;
};

// An action Hermes wants the user to approve before it runs.
struct DemandeApprobationHermes {
    QString id{};
    QString outil{};
    QString titre{};
    std::optional<QString> detail{};
    std::optional<QDateTime> expiration{};
    bool operator==(const DemandeApprobationHermes &) const = default;
};

struct MessageChat {
    QString id{};
    RoleChat role = RoleChat::systeme;
    QString texte{};
    QDateTime date{};
    EtatMessage etat = EtatMessage::recu;
    std::optional<DemandeApprobationHermes> demande{};
    std::optional<DecisionApprobation> verdict{};
    std::optional<InitiativeHermes> initiative{};

    bool estProactif() const { return initiative.has_value(); }
    // An approval still waiting for the user's answer.
    bool feuVertActionnable() const
    {
        return role == RoleChat::approbation && !verdict && etat != EtatMessage::echec;
    }

    bool operator==(const MessageChat &) const = default;
};
