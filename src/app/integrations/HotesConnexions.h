#pragma once

#include "kit/ssh/HoteSSH.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

#include <expected>
#include <optional>

// The rules behind the SSH hosts of the connections pane: the rows shown, a new host checked,
// and the hosts file's bytes with a host added or removed. Pure, any thread.
namespace HotesConnexions {

enum class Erreur { nomVide, destinationVide, destinationTiret, portInvalide, nomDejaPris };
QString message(Erreur erreur);
// Adding and removing share it: the folder, the serialisation or the write failed, or the
// file holds something else than a hosts list and is kept as it is.
QString messageEcriture();

struct Ligne {
    QString nom;
    QString destination;
    QString origine; // "harlune" for a declared host, "ssh/config" otherwise
    std::optional<bool> joignable;
    QString etat;
    bool retirable = false;
    bool operator==(const Ligne &) const = default;
};

QList<Ligne> lignes(const QList<HoteSSH> &hotes, const QMap<QString, bool> &joignables);
std::expected<HoteSSH, Erreur> construire(const QString &nom, const QString &destination,
                                          const std::optional<QString> &port);
// A name taken by a known host, whatever its case or accents.
std::optional<Erreur> valider(const HoteSSH &hote, const QList<HoteSSH> &connus);
// Nothing when the bytes are not a JSON object with a list of objects under "hotes" (a file the
// user edited by hand stays untouched), or cannot be written back. Pretty, keys sorted, every
// other member of the root kept.
std::optional<QByteArray> ajouter(const HoteSSH &hote, const QByteArray &octets);
// Empty bytes stand for an empty object; every entry whose folded name matches goes.
std::optional<QByteArray> retirer(const QString &nom, const QByteArray &octets);

} // namespace HotesConnexions
