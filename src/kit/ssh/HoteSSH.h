#pragma once

#include <QHashFunctions>
#include <QString>
#include <QStringList>

#include <optional>

// One machine on which the cockpit can open agent terminals and move files.
struct HoteSSH {
    enum class Origine { fichier, sshConfig };

    QString nom;         // the short name the user says; also the host's identity
    QString destination; // handed to ssh as is: user@machine, machine, or a ~/.ssh/config alias
    QStringList options; // extra ssh arguments, always placed before the destination
    Origine origine = Origine::fichier;

    const QString &id() const { return nom; }
    QString sousTitrePalette() const { return QStringLiteral("SSH · ") + destination; }

    bool operator==(const HoteSSH &) const = default;
};

QString toRaw(HoteSSH::Origine origine);
std::optional<HoteSSH::Origine> origineFromRaw(const QString &brut);

size_t qHash(const HoteSSH &hote, size_t seed = 0);
