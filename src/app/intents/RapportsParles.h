#pragma once

#include "integrations/Integrations.h"
#include "missions/ActionEnAttente.h"
#include "shell/LogLine.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The approvals and lessons, offered and read aloud.
namespace AnnonceADE {
std::optional<QString> revueApprobations(const QList<ActionEnAttente> &attentes);
std::optional<QString> revueLecons(int nombre);
QString lectureApprobations(const QList<ActionEnAttente> &attentes, int max);
QString lectureLecons(const QStringList &titres, int max);
} // namespace AnnonceADE

// The event history (most recent first), spoken and in a toast.
namespace JournalParle {
QStringList dernieres(const QList<HistoryEntry> &historique, int max);
QString phrase(const QList<HistoryEntry> &historique, int max);
QString toast(const QList<HistoryEntry> &historique);
} // namespace JournalParle

// The user's open issues of the tracker, in a toast and spoken.
namespace IssuesParlees {
QString toast(const QList<Integrations::LinearIssueSummary> &issues);
QString phrase(const QList<Integrations::LinearIssueSummary> &issues, int max);
} // namespace IssuesParlees
