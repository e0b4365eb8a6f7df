#pragma once

#include "shell/AppLanguage.h"

#include <QByteArray>
#include <QProcessEnvironment>
#include <QStringList>

#include <memory>
#include <optional>

// The first steps of the process, before any application object exists.
namespace Demarrage {

// In demo mode, WX_LANG "auto", "fr" or "en" (exact) forces the language; otherwise nothing.
std::optional<AppLanguage> langueForcee(const QProcessEnvironment &env, bool demo);

// The wexmoor:// links among the program's arguments (the desktop entry passes one).
QStringList liens(const QStringList &arguments);

// stderr texts of the single-instance lock.
QByteArray messageRefus(const QString &dossierEtat, std::optional<qint32> pid);
QByteArray messageSansProtection(const QString &raison);

// Takes the lock on the state directory. Holder found: says so, hands it the links and asks it
// to come forward, then ends the process with status 0. Returns the lock when taken.
std::shared_ptr<void> prendreVerrou(const QString &dossierEtat, const QStringList &liens);

} // namespace Demarrage
