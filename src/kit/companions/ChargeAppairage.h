#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// What the pairing QR code carries to the companion phone: the hosts it may reach, the
// private key it logs in with, and the push relay it registers with. One JSON text, members
// sorted, no whitespace, slashes unescaped, absent members left out.
struct ChargeAppairage {
    struct HoteAppairage {
        QString nom;         // "mac", "mac-tailscale" or a declared host's name
        QString destination; // what ssh connects to
        std::optional<QStringList> options{};
        std::optional<QStringList> clesHote{}; // short form, most preferred first
        bool operator==(const HoteAppairage &) const = default;
    };
    struct AppeauAppairage {
        QString url;
        QString secret;
        bool operator==(const AppeauAppairage &) const = default;
    };

    static constexpr qsizetype octetsMax = 2300;

    int v = 1;
    std::optional<QList<HoteAppairage>> hotes{};
    std::optional<QString> cle{};
    std::optional<AppeauAppairage> appeau{};

    std::optional<QString> encoder() const;
    // Absent for text that is not JSON of this shape, or of another version than 1.
    static std::optional<ChargeAppairage> decoder(const QString &texte);
    // UTF-8 bytes of the encoded text; 0 when it cannot be encoded.
    qsizetype octets() const;
    // Nothing to pair with: no host, no key and no relay.
    bool vide() const;

    bool operator==(const ChargeAppairage &) const = default;
};
