#pragma once

#include "kit/ssh/HoteSSH.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// The known hosts: the user's hosts file and ~/.ssh/config, read and merged.
namespace HotesSSH {

// Path of the hosts file: $XDG_CONFIG_HOME/harlune/hotes.json, ~/.config when unset.
QString fichier(const QString &home);
QString fichierSSHConfig(const QString &home);

// The commented template written when the hosts file is missing.
QString exemple();

QList<HoteSSH> lireJSON(const QByteArray &octets);
QList<HoteSSH> parserSSHConfig(const QString &texte);
bool estAliasReel(const QString &motif);

// The hosts file wins over ~/.ssh/config; names compare without case.
QList<HoteSSH> fusionner(const QList<HoteSSH> &fichier, const QList<HoteSSH> &sshConfig);

QString replier(const QString &nom);
std::optional<QString> resoudre(const QString &dit, const QStringList &connus);

// ssh reads a leading "-" as one of its own options (ProxyCommand runs a local command),
// so such a destination is never handed to it.
bool destinationSure(const QString &destination);
QString refusDestination(const QString &destination);

} // namespace HotesSSH
