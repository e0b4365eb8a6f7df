#pragma once

#include "kit/sessions/SessionExterieure.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The claude conversations of a host the phone may pick up again: one script, run over ssh,
// prints the newest transcripts' heads and tails, and its output is read back here.
namespace ProjetsDistants {

inline constexpr int plafond = 12;
inline constexpr int quotaParDossier = 4;
inline constexpr int tailleQueue = 16384;
inline constexpr int tailleTete = 4096;
inline constexpr int tailleTitre = 262144;
inline const QString sentinelle = QStringLiteral("__HARLUNE_JOURNAL__");
inline const QString separateur = QStringLiteral("\t");

QString commandeBalayage(int plafond, int quota, int taille, int tailleTitre, int jours);
// The sessions of the script's output, newest first; malformed pieces are skipped.
QList<SessionExterieure> lire(const QString &sortie, int taille);
// Each live agent hides the newest session of its folder.
QList<SessionExterieure> horsDesVivantes(const QList<SessionExterieure> &sessions, const QStringList &chantiersVivants);
// The working folder kept only when it encodes to the transcript's project folder: the head's
// first, then the session's own; else none.
SessionExterieure avecChantier(const SessionExterieure &session, const QString &cwdDeTete);
QString normaliser(const QString &chemin);

} // namespace ProjetsDistants

namespace RepriseDistante {

// A session id the host's shell and claude may take as it is: letters, digits, "-" and "_",
// not beginning with "-" (which claude would read as an option).
bool idSur(const QString &sessionId);
QStringList arguments(const QString &sessionId);
// claude resumed in tmux on the host; nothing for an id that is not safe.
std::optional<QString> commande(const QString &tmux, const std::optional<QString> &dossier, const QString &sessionId);

} // namespace RepriseDistante
