#pragma once

#include "integrations/EnvFile.h"
#include "kit/companions/AppelAppeau.h"

#include <QByteArray>
#include <QNetworkRequest>
#include <QString>
#include <QUrl>

#include <optional>

// The push relay's settings, read afresh from the key file for every send.
struct ReglageAppeau {
    QString url;    // APPEAU_URL as written
    QString secret; // APPEAU_SECRET, sent as the bearer token
    bool actif = false;

    static ReglageAppeau courant();
    static ReglageAppeau depuis(const EnvFile &env);

    // Switched on, a secret, and a base that keeps the secret from the wire: https, or http to
    // this machine only.
    bool pret() const;
    // The base without its one trailing "/", followed by `chemin`.
    std::optional<QUrl> endpoint(const QString &chemin) const;
    std::optional<QUrl> urlNotify() const { return endpoint(QStringLiteral("/notify")); }
    bool operator==(const ReglageAppeau &) const = default;
};

// The two requests to the relay.
namespace AppeauPush {
struct Requete {
    QNetworkRequest requete;
    QByteArray corps;
};
// POST /notify with the call's body.
std::optional<Requete> requete(const AppelAppeau &appel, const ReglageAppeau &reglage);
// POST /appel {"motif": the reason trimmed and cut to 64 characters}; nothing for an empty reason.
std::optional<Requete> requeteAppel(const QString &motif, const ReglageAppeau &reglage);
} // namespace AppeauPush
