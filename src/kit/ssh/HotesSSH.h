#pragma once

#include "kit/ssh/HoteSSH.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The known hosts: the user's hosts file and ~/.ssh/config, read and merged.
namespace HotesSSH {

// Path of the hosts file: $XDG_CONFIG_HOME/harlune/hotes.json, ~/.config when unset.
QString fichier(const QString &home);
QString fichierSSHConfig(const QString &home);

// The commented template written when the hosts file is missing.
QString exemple();

QList<HoteSSH> lireJSON(const QByteArray &octets);

// The hosts ~/.ssh/config names, as ssh reads that file: Include followed (globs in lexical
// order, "~" and paths relative to ~/.ssh under `home`), wildcard patterns and negations
// left out, and so are the aliases of a file included under a block that does not apply to
// every host. Each host's destination is its alias, so that ssh applies the whole of its
// block (IdentityFile, ProxyJump, ControlMaster…); what it resolves to is ssh's to say
// (ssh -G). Its options name the file when it is not the account's own, the one ssh reads.
struct ConfigLue {
    QList<HoteSSH> hotes;
    QStringList fichiers; // every file read, the config first
};
ConfigLue lireSSHConfig(const QString &home);
// The same for one text, its Include lines not followed.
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
