#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The `open` shim of agent terminals: what a browser would show (web addresses, local
// html/htm/svg files) goes to the cockpit's browser card through `harlunectl ouvrir`;
// everything else reaches the system opener unchanged.
namespace OuvertureRoutee {

// File names under which the shim is installed: agents call either one.
inline constexpr auto nomShim = "open";
inline constexpr auto nomShimXdg = "xdg-open";
inline constexpr auto dossierShims = "shims";
// "0" turns routing off.
inline constexpr auto cleCoupure = "HARLUNE_OPEN_ROUTAGE";
inline constexpr auto verbeCtl = "ouvrir";
// Called by absolute path: the shim itself shadows `xdg-open` on the PATH.
inline constexpr auto openSysteme = "/usr/bin/xdg-open";

// Text of the shim script; `ctl` is the command-line client used when HARLUNECTL is unset.
QString script(const QString &ctl);

// The cockpit target for these open arguments, or nothing when the system opener should
// get them unchanged.
std::optional<QString> decision(const QStringList &arguments, const QString &cwd, const QString &accueil);

// The local path an argument names (a path or a file URL), or nothing for another scheme.
std::optional<QString> cheminLocal(const QString &argument);

// `chemin` made absolute: "~" expanded against `accueil`, relative paths joined to `cwd`.
QString absolu(const QString &chemin, const QString &cwd, const QString &accueil);

} // namespace OuvertureRoutee
