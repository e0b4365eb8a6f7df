#include "kit/guide/OrdreMusiqueAmbiance.h"

std::optional<int> OrdreMusiqueAmbiance::volumeVoulu() const
{
    if (const auto *v = std::get_if<Volume>(&cas))
        return v->volume;
    if (const auto *l = std::get_if<Lancer>(&cas))
        return l->volume;
    return std::nullopt;
}

std::optional<QString> OrdreMusiqueAmbiance::queteSiRienNeJoue() const
{
    if (const auto *l = std::get_if<Lancer>(&cas))
        return l->quete;
    return std::nullopt;
}
