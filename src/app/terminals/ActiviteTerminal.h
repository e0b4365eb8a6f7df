#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// Facts read from a terminal's screen text.
namespace ActiviteTerminal {

// The question markers every tool was first recognised by.
const QStringList &marqueursQuestion();

// 64-bit FNV-1a of the UTF-8 bytes: notices that a screen changed.
quint64 empreinte(const QString &texte);

// The last `lignes` non-blank lines, trimmed.
QString extraitLisible(const QString &ecran, int lignes);

// The screen without blank lines and without tmux's status line at the bottom.
QString ecranUtile(const QString &ecran, const std::optional<QString> &tmux);

bool afficheTravail(const QString &ecran, const QString &cli, int lignesBasses);
bool demandeUneReponse(const QString &ecran, const QString &cli, int lignesBasses);

// Lines split on line feeds, trimmed of horizontal space, blank ones dropped.
QStringList lignesNettes(const QString &texte);

} // namespace ActiviteTerminal
