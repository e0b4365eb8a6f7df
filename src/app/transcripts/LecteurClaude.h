#pragma once

#include "transcripts/EvenementRollout.h"

#include <QByteArray>
#include <QJsonObject>

#include <optional>

// claude's transcript lines as journal events. No state: any thread.
namespace LecteurClaude {

// Zero, one or two events; a usage event always comes first.
EvenementsJournal lire(const QByteArray &ligne);
QString genrePour(const QString &nom);
QString titrePour(const QString &nom, const QJsonObject &entree);

} // namespace LecteurClaude

// The newest transcript of a working folder (of every folder without one), hidden entries
// skipped; between equal dates the first met.
namespace SourceJournalClaude {
std::optional<QString> dernierTranscript(const std::optional<QString> &dossier);
}
