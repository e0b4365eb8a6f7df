#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// A chat card of the remote Hermes agent, as saved to be reopened at the next launch.
struct ChatHermesDTO {
    std::optional<QString> hote{}; // SSH host name; none for a card without a host
    std::optional<QString> fil{};  // the agent's session id of the thread, once it has one
    std::optional<QString> titre{};
    std::optional<QString> nom{};

    bool operator==(const ChatHermesDTO &) const = default;

    // Each key only when it holds a value.
    QJsonObject versJson() const;
    // Every key optional (null counts as absent); a key of another type fails the chat.
    static std::optional<ChatHermesDTO> depuisJson(const QJsonValue &valeur);
};
