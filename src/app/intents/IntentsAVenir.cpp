#include "intents/Intents.h"

// The grammar's steps whose readers belong to subsystems that are not in the cockpit yet. Each
// declines, so the order goes on to the next step, until its subsystem fills it in.
namespace Intents {

// Document objectives sent to terminals by number, and dictated lists: the documents.
std::optional<ReferencesDictees> referencesDictees(const QString &, const QStringList &)
{
    return std::nullopt;
}

QStringList enumerationDictee(const QString &)
{
    return {};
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
