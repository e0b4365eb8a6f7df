#include "intents/Intents.h"

// The grammar's steps whose readers belong to subsystems that are not in the cockpit yet. Each
// declines, so the order goes on to the next step, until its subsystem fills it in.
namespace Intents {

// Relay rules dictated, cancelled or listed: the background work's relay grammar.
std::optional<RelaisDicte> relaisDicte(const QString &, const QStringList &)
{
    return std::nullopt;
}

std::optional<QString> relaisAnnule(const QString &)
{
    return std::nullopt;
}

bool relaisListes(const QString &)
{
    return false;
}

// Document objectives sent to terminals by number, and dictated lists: the documents.
std::optional<ReferencesDictees> referencesDictees(const QString &, const QStringList &)
{
    return std::nullopt;
}

QStringList enumerationDictee(const QString &)
{
    return {};
}



// A refusal with its reason: the approvals.
std::optional<std::pair<QString, QString>> refusMotive(const QString &)
{
    return std::nullopt;
}

// Memory, skills, brains and the night watch's report.
Resultat adeMemoire(const QString &, const QString &)
{
    return std::nullopt;
}

Resultat adeQuotas(const QString &)
{
    return std::nullopt;
}

bool adeEstVeille(const QString &)
{
    return false;
}

} // namespace Intents
