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

// What a tool's list of slash commands, drawn under the command being typed, says of it.
// gemini runs on Return the entry its list proposes, not what was typed, and draws its whole
// list first, computing the one for the command a moment later: a Return in that moment would
// run its first entry (« /clear », which drops the conversation).
enum class ListeCommandes {
    sansObjet, // not a slash command, no such list for this tool, or the command not on screen
    absente,   // no list under the command (yet, or none matches it)
    aJour,     // the list proposes what was typed
    enRetard,  // the list is still another command's
};
ListeCommandes listeCommandes(const QString &ecran, const QString &cli, const QString &texte);

// Lines split on line feeds, trimmed of horizontal space, blank ones dropped.
QStringList lignesNettes(const QString &texte);

} // namespace ActiviteTerminal
