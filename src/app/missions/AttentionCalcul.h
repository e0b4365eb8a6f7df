#pragma once

#include "missions/Attention.h"
#include "missions/EtatTache.h"
#include "missions/Mission.h"
#include "shell/AgentKind.h"

#include <QList>

// Folds task states and agent statuses into the one point shown for a mission or an agent.
namespace AttentionCalcul {

Attention pourEtat(EtatTache etat);
// The state's attention, except that a failed task waits for the user's review.
Attention tache(const TacheCrew &tache);
// Rank, lowest first: repos, fini, travaille, besoinDeVous.
int rang(Attention attention);
// The strongest; repos for none.
Attention agreger(const QList<Attention> &attentions);
Attention mission(const Mission &mission);
Attention agent(AgentKind kind, AgentStatus statut, const QList<Mission> &missions);
// Tasks that wait for the user in missions not cancelled, plus the actions awaiting approval.
qint64 compteBesoin(const QList<Mission> &missions, qint64 approbations);

} // namespace AttentionCalcul
