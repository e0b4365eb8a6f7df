#include "intents/Intents.h"

#include "aviary/DocumentMD.h"
#include "aviary/ReferencesDoc.h"
#include "settings/RosterNoms.h"

namespace Intents {

std::optional<ReferencesDictees> referencesDictees(const QString &brut, const QStringList &sessions)
{
    const auto lu = ReferencesDoc::dispatchParReference(brut, RosterNoms::effectif() + sessions);
    if (!lu)
        return std::nullopt;
    return ReferencesDictees{lu->envois, lu->cocher};
}

QStringList enumerationDictee(const QString &brut)
{
    return DocumentDicte::enumerationDictee(brut);
}

} // namespace Intents
