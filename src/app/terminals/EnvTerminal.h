#pragma once

#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

// The curated environment every child shown in a terminal starts from: the cockpit's own
// switches and what an enclosing agent tool leaves behind are taken out, the terminal
// identity, HOME, PWD, LANG and a completed PATH are put in.
namespace EnvTerminal {

const QSet<QString> &aRetirer();
const QStringList &prefixesARetirer();

// The PATH folders every child can count on, after the user's own.
QStringList dossiersParDefaut(const QString &home);

QMap<QString, QString> curer(const QMap<QString, QString> &base, const QString &home,
                             const std::optional<QString> &cwd);

// "NAME=value" per variable, names in code-point order.
QStringList enTableau(const QMap<QString, QString> &env);

// The process environment as a map.
QMap<QString, QString> environnementProcessus();

// LANG for a child: French where the system has it, else the neutral UTF-8 locale.
QString langueParDefaut();

} // namespace EnvTerminal
