#pragma once

#include <QMap>
#include <QString>

// The user's own shell, opened like an agent terminal.
namespace ShellNu {

// SHELL when it names something, else the login shell of the password database, else bash.
QString chemin(const QMap<QString, QString> &env);

} // namespace ShellNu
