#include "kit/voice/AccumulateurTranscriptLive.h"

std::optional<QString> AccumulateurTranscriptLive::entree(const QString &delta, std::optional<qint64> debutMs,
                                                          std::optional<qint64> finMsMorceau)
{
    std::optional<QString> fini;
    if (finMs && debutMs && *debutMs - *finMs > ecartMs && !tampon.isEmpty()) {
        fini = tampon;
        tampon.clear();
    }
    tampon += delta;
    if (finMsMorceau)
        finMs = finMsMorceau;
    return fini;
}

std::optional<QString> AccumulateurTranscriptLive::clore()
{
    const QString texte = tampon.trimmed();
    tampon.clear();
    finMs.reset();
    if (texte.isEmpty())
        return std::nullopt;
    return texte;
}
