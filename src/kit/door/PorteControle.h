#pragma once

#include "kit/door/EndpointPorte.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <expected>
#include <optional>

// Where a client finds the control door: the endpoint file "porte-commande.json" in the
// Harlune support folder, written by the running application.
namespace PorteControle {

// "Harlune" under the user's data folder ($XDG_DATA_HOME, else ~/.local/share).
// Creates nothing and does not look whether it exists.
QString dossierSupport();
// The cockpit's own temporary folder, owner-only, where the shared /tmp is not: "wexmoor-tmp"
// in $XDG_RUNTIME_DIR, else in the cache folder. Creates nothing.
QString dossierTemporaire();
// The endpoint file's path. Does not touch the disk.
QString cheminEndpoint();
// Nothing when the file is missing, unreadable or not a complete endpoint record. A file
// left by an application that ended badly is returned as if current.
std::optional<EndpointPorte> lireEndpoint();
// The first of `portesVivantes`: nothing when no cockpit that published a door is running.
// What the companions read.
std::optional<EndpointPorte> lireEndpointVivant();
// Each cockpit also keeps its own endpoint, as "<pid>.json" in this folder beside the
// endpoint file.
QString dossierPortes();
// The doors a companion may try, in order: the endpoint file's, then every other cockpit's
// own, newest first. Only those whose process is running: the port of one that ended may
// belong to anybody now, and the token must not go there.
QList<EndpointPorte> portesVivantes();
// A process with this id exists (possibly another user's).
bool processusVivant(qint64 pid);

// Replaces a file atomically (a temporary file in the same folder, then a rename),
// creating missing parent folders; the file is readable and writable by its owner only,
// set before any byte is written, since these files carry the door's token. Fails with
// a French sentence.
std::expected<void, QString> ecrireFichierPrive(const QString &chemin, const QByteArray &contenu);
// The endpoint file, as the door writes it when its listener is ready.
std::expected<void, QString> ecrireEndpoint(const EndpointPorte &endpoint);

} // namespace PorteControle
