#include "headless/StatutsExacts.h"

#include "headless/HooksStatut.h"

std::optional<StatutExact> StatutsExacts::statut(const QString &base, const QString &session,
                                                 const QDateTime &now)
{
    return statut([&base] { return base; }, session, now);
}

std::optional<StatutExact> StatutsExacts::statut(const std::function<QString()> &base, const QString &session,
                                                 const QDateTime &now)
{
    const auto it = m_cache.constFind(session);
    // A clock that went back counts as fresh.
    if (it != m_cache.constEnd() && it->lu.msecsTo(now) < reutilisationMs)
        return it->statut;
    const auto lecture = HooksStatut::statutSurDisque(base(), session);
    if (!lecture) {
        if (it != m_cache.constEnd())
            return it->statut;
        return std::nullopt;
    }
    const bool autre = it == m_cache.constEnd() || it->statut != lecture->statut;
    m_cache.insert(session, {.statut = lecture->statut, .lu = now});
    if (autre)
        emit change(session);
    return lecture->statut;
}

void StatutsExacts::oublier(const QString &session)
{
    m_cache.remove(session);
}
