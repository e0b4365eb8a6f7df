#pragma once

#include "kit/door/PorteJSON.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QCborMap>
#include <QString>

#include <expected>
#include <optional>

// The reply to every control-door request. The field names are the JSON keys.
struct ReponsePorte {
    bool ok = false;
    std::optional<QString> spoken_text; // spoken by the cockpit, printed by harlunectl
    std::optional<PorteJSON> data;
    std::optional<QString> error;

    bool operator==(const ReponsePorte &) const = default;

    static ReponsePorte succes(std::optional<QString> spoken = std::nullopt,
                               std::optional<PorteJSON> data = std::nullopt);
    static ReponsePorte echec(const QString &erreur);
    // The reply of a verb that has no handler yet.
    static ReponsePorte pasCable();

    // "ok" always; each other member only when present, never as null.
    QCborMap versCbor() const;
    QByteArray versJSON() const;
    // "ok" must be a boolean; the others may be missing or null (absent); a member of the
    // wrong type makes the whole reply unreadable; unknown members are ignored.
    static std::expected<ReponsePorte, QString> depuisCbor(const QCborValue &valeur);
    static std::expected<ReponsePorte, QString> depuisJSON(QByteArrayView texte);
};
