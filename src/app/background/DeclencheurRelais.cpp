#include "background/DeclencheurRelais.h"

QString toRaw(DeclencheurRelais declencheur)
{
    return declencheur == DeclencheurRelais::besoin ? QStringLiteral("besoin") : QStringLiteral("fini");
}

std::optional<DeclencheurRelais> declencheurRelaisFromRaw(const QString &raw)
{
    if (raw == u"fini")
        return DeclencheurRelais::fini;
    if (raw == u"besoin")
        return DeclencheurRelais::besoin;
    return std::nullopt;
}
