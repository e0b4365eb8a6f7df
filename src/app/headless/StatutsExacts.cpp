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
    const auto repli = [&]() -> std::optional<StatutExact> {
        if (it != m_cache.constEnd())
            return it->statut;
        return std::nullopt;
    };
    // A clock that went back counts as fresh.
    const auto frais = [&](const QDateTime &lu) { return lu.isValid() && lu.msecsTo(now) < reutilisationMs; };
    if (it != m_cache.constEnd() && frais(it->lu))
        return it->statut;
    // A file that said nothing is not read again any sooner than one that gave a status.
    if (const auto vide = m_vides.constFind(session); vide != m_vides.constEnd() && frais(*vide))
        return repli();
    const auto lecture = HooksStatut::statutSurDisque(base(), session);
    if (!lecture) {
        m_vides.insert(session, now);
        return repli();
    }
    m_vides.remove(session);
    const bool autre = it == m_cache.constEnd() || it->statut != lecture->statut;
    m_cache.insert(session, {.statut = lecture->statut, .lu = now, .ecrit = lecture->at});
    if (autre)
        emit change(session);
    return lecture->statut;
}

void StatutsExacts::fichierChange(const QString &session)
{
    m_vides.remove(session);
    if (const auto it = m_cache.find(session); it != m_cache.end())
        it->lu = QDateTime();
}

void StatutsExacts::oublier(const QString &session)
{
    m_cache.remove(session);
    m_vides.remove(session);
    m_questionsQuittees.remove(session);
}

void StatutsExacts::questionQuittee(const QString &session, const QDateTime &a)
{
    m_questionsQuittees.insert(session, a);
}

void StatutsExacts::questionPosee(const QString &session)
{
    m_questionsQuittees.remove(session);
}

bool StatutsExacts::besoinPerime(const QString &session) const
{
    const auto quittee = m_questionsQuittees.constFind(session);
    const auto entree = m_cache.constFind(session);
    if (quittee == m_questionsQuittees.constEnd() || entree == m_cache.constEnd())
        return false;
    // The line's time is in whole seconds, the question's end is not.
    return entree->statut == StatutExact::besoinDeVous && entree->ecrit.isValid() &&
           entree->ecrit.toSecsSinceEpoch() <= quittee->toSecsSinceEpoch();
}
