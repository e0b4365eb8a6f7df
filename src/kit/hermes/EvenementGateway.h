#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>
#include <variant>

// The events of the Hermes gateway stream that the cockpit reads. Only tool calls are read
// so far: the files a remote agent touched come from them.
namespace EvenementGateway {

// A tool call announced by the gateway, with the file path its arguments name.
struct Outil {
    QString nom;
    std::optional<QString> chemin;
    bool operator==(const Outil &) const = default;
};

// Any event of the stream that carries nothing read here.
struct Autre {
    bool operator==(const Autre &) const = default;
};

using Evenement = std::variant<Autre, Outil>;

// The first non-blank string, trimmed of spaces and tabs, under the path keys of an
// arguments object, or of the object a JSON text holds.
std::optional<QString> cheminDArguments(const QJsonValue &arguments);

Outil outil(const QString &nom, const QJsonValue &arguments);

} // namespace EvenementGateway
