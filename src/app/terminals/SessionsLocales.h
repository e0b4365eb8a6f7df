#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QSettings;

// Local terminals that outlive the cockpit by running inside tmux.
namespace SessionsLocales {

inline constexpr auto cleReglage = "sessionsReprenables";

// On unless the user turned it off (a stored value that is not a Boolean counts as on).
bool activees();
bool activees(const QSettings &reglages);

std::optional<QString> cheminTmux(const QMap<QString, QString> &env,
                                  const std::function<bool(const QString &)> &existe);
std::optional<QString> cheminTmux(const QMap<QString, QString> &env);

// tmux arguments that create the session `nom` running the program, or join it.
QStringList arguments(const QString &nom, const QString &binaire, const QStringList &arguments);

} // namespace SessionsLocales
