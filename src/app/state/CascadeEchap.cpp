#include "state/CascadeEchap.h"

void CascadeEchap::installer(Etape etape, std::function<bool()> condition, std::function<void()> action)
{
    pas[size_t(etape)] = Pas{std::move(condition), std::move(action)};
}

std::optional<CascadeEchap::Etape> CascadeEchap::derouler(const std::function<void(Etape)> &avant) const
{
    for (int i = 0; i < nombreEtapes; ++i) {
        const Pas &p = pas[size_t(i)];
        if (!p.condition || !p.condition())
            continue;
        const auto etape = Etape(i);
        if (avant)
            avant(etape);
        if (p.action)
            p.action();
        return etape;
    }
    return std::nullopt;
}

bool CascadeEchap::applique(Etape etape) const
{
    const Pas &p = pas[size_t(etape)];
    return p.condition && p.condition();
}

bool CascadeEchap::arreteLaParole(Etape etape)
{
    return etape >= Etape::conversation;
}

std::optional<QString> CascadeEchap::toast(Etape etape)
{
    switch (etape) {
    case Etape::conversation:
        return QStringLiteral("Conversation raccrochée");
    case Etape::ecoute:
        return QStringLiteral("Écoute annulée");
    case Etape::sessionRealtime:
        return QStringLiteral("Session Realtime fermée");
    case Etape::forgeEnAttente:
        return QStringLiteral("Forge annulée");
    case Etape::question:
        return QStringLiteral("Question abandonnée");
    default:
        return std::nullopt;
    }
}
