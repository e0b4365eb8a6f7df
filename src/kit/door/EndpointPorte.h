#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

// The record of the endpoint file: where the door listens and the token it wants.
struct EndpointPorte {
    QString host;
    qint64 pid = 0;
    qint64 port = 0;
    QString token;

    bool operator==(const EndpointPorte &) const = default;

    // Compact, one line, all four members.
    QByteArray versJSON() const;
    // All four members required: "host" and "token" strings, "pid" and "port" integers;
    // other members are ignored.
    static std::optional<EndpointPorte> depuisJSON(QByteArrayView texte);
};
