#pragma once

#include "transcripts/EvenementRollout.h"

#include <QByteArray>
#include <QSet>

#include <optional>

// codex's rollouts ("rollout-*.jsonl" under ~/.codex/sessions) as journal events. No state:
// any thread.
namespace LecteurRollout {

std::optional<EvenementRollout::Evenement> lire(const QByteArray &ligne);
// The first non-empty line, cut to 72 characters with "…".
QString abrege(const QString &texte);
QString fichiersDuPatch(const QString &sortie);

} // namespace LecteurRollout

namespace SourceJournalCodex {

// Whether the rollout was written by codex's interactive interface (in that folder, when given),
// from its first 128 KiB.
bool convient(const QString &rollout, const std::optional<QString> &dossier);
// The newest matching rollout among the 40 newest, outside `sauf`.
std::optional<QString> candidat(const std::optional<QString> &dossier, const QSet<QString> &sauf);
// The session's claimed rollout, else the newest one no other session claims, claimed on the
// spot; without a session, the folder's newest one.
std::optional<QString> trouver(const QString &base, const std::optional<QString> &dossier,
                               const std::optional<QString> &session);

} // namespace SourceJournalCodex
