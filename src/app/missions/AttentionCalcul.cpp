#include "missions/AttentionCalcul.h"

#include "missions/MissionCalcul.h"

#include <algorithm>

namespace AttentionCalcul {

Attention pourEtat(EtatTache etat)
{
    switch (etat) {
    case EtatTache::Revendiquee:
    case EtatTache::Active:
    case EtatTache::EnRevue:
        return Attention::Travaille;
    case EtatTache::BesoinHumain:
    case EtatTache::RateLimited:
        return Attention::BesoinDeVous;
    case EtatTache::Terminee:
        return Attention::Fini;
    case EtatTache::EnAttente:
    case EtatTache::Annulee:
        break;
    }
    return Attention::Repos;
}

Attention tache(const TacheCrew &t)
{
    return MissionCalcul::enEchec(t) ? Attention::BesoinDeVous : pourEtat(t.etat);
}

int rang(Attention attention)
{
    switch (attention) {
    case Attention::Repos:
        return 0;
    case Attention::Fini:
        return 1;
    case Attention::Travaille:
        return 2;
    case Attention::BesoinDeVous:
        return 3;
    }
    return 0;
}

Attention agreger(const QList<Attention> &attentions)
{
    Attention plusForte = Attention::Repos;
    for (Attention a : attentions)
        if (rang(a) > rang(plusForte))
            plusForte = a;
    return plusForte;
}

Attention mission(const Mission &m)
{
    if (m.statut == EtatMission::Annulee)
        return Attention::Repos;
    QList<Attention> attentions;
    for (const TacheCrew &t : m.taches)
        attentions.append(tache(t));
    // Criteria left unconfirmed wait for the user's decision.
    if (MissionCalcul::criteresEnSuspens(m))
        attentions.append(Attention::BesoinDeVous);
    return agreger(attentions);
}

Attention agent(AgentKind kind, AgentStatus statut, const QList<Mission> &missions)
{
    QList<Attention> attentions;
    for (const Mission &m : missions)
        for (const TacheCrew &t : m.taches)
            if (t.agent == kind)
                attentions.append(tache(t));
    switch (statut) {
    case AgentStatus::Working:
        attentions.append(Attention::Travaille);
        break;
    case AgentStatus::Done:
        attentions.append(Attention::Fini);
        break;
    case AgentStatus::Error:
    case AgentStatus::Listening:
        attentions.append(Attention::BesoinDeVous);
        break;
    case AgentStatus::Idle:
        break;
    }
    return agreger(attentions);
}

qint64 compteBesoin(const QList<Mission> &missions, qint64 approbations)
{
    qint64 n = std::max<qint64>(approbations, 0);
    for (const Mission &m : missions) {
        if (m.statut == EtatMission::Annulee)
            continue;
        n += std::count_if(m.taches.begin(), m.taches.end(), [](const TacheCrew &t) {
            return t.etat == EtatTache::BesoinHumain || t.etat == EtatTache::RateLimited ||
                   MissionCalcul::enEchec(t);
        });
    }
    return n;
}

} // namespace AttentionCalcul
