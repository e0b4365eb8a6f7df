#include "kit/voice/ParamVoix.h"

QString toRaw(ParamVoix::Genre genre)
{
    switch (genre) {
    case ParamVoix::Genre::booleen: return QStringLiteral("boolean");
    case ParamVoix::Genre::texte: break;
    }
    return QStringLiteral("string");
}

std::optional<ParamVoix::Genre> genreFromRaw(const QString &raw)
{
    if (raw == u"string")
        return ParamVoix::Genre::texte;
    if (raw == u"boolean")
        return ParamVoix::Genre::booleen;
    return std::nullopt;
}
