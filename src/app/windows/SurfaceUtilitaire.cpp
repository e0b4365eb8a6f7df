#include "windows/SurfaceUtilitaire.h"

#include "shell/Traduction.h"

namespace {

struct LigneSurface {
    SurfaceUtilitaire surface;
    const char *raw;
    const char *cardId;
    const char *nature;
    const char *titre;
};
constexpr LigneSurface surfaces[] = {
    {SurfaceUtilitaire::musique, "musique", "card.focus", "MUSIQUE", "Focus"},
    {SurfaceUtilitaire::navigateur, "navigateur", "card.browser", "NAVIGATEUR", "Navigateur"},
};

} // namespace

namespace SurfacesUtilitaires {

QString toRaw(SurfaceUtilitaire surface)
{
    return QString::fromLatin1(surfaces[int(surface)].raw);
}

std::optional<SurfaceUtilitaire> fromRaw(const QString &raw)
{
    for (const LigneSurface &l : surfaces)
        if (raw == QLatin1StringView(l.raw))
            return l.surface;
    return std::nullopt;
}

QString cardId(SurfaceUtilitaire surface)
{
    return QString::fromLatin1(surfaces[int(surface)].cardId);
}

std::optional<SurfaceUtilitaire> depuis(const QString &id)
{
    for (const LigneSurface &l : surfaces)
        if (id == QLatin1StringView(l.cardId))
            return l.surface;
    return std::nullopt;
}

QString nature(SurfaceUtilitaire surface)
{
    return L(QString::fromUtf8(surfaces[int(surface)].nature));
}

QString titre(SurfaceUtilitaire surface)
{
    return L(QString::fromUtf8(surfaces[int(surface)].titre));
}

} // namespace SurfacesUtilitaires
