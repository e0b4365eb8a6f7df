#pragma once

#include "kit/hermes/DecisionApprobation.h"
#include "missions/ActionEnAttente.h"
#include "missions/RegleApprobation.h"

#include <QList>
#include <QString>
#include <QStringList>

// A rule applied to a batch of waiting actions, and the outcome in one line.
namespace Approbations {

struct Decision {
    QString id;
    DecisionApprobation decision = DecisionApprobation::Refuser;
    bool operator==(const Decision &) const = default;
};

// One decision per action, in the batch's order.
QList<Decision> decider(const QList<ActionEnAttente> &lot, const RegleApprobation &regle);
// The rule's exceptions that matched no action of the batch, as the rule holds them.
QStringList exclusionsOrphelines(const QList<ActionEnAttente> &lot, const RegleApprobation &regle);
// « 2 approuvée(s), 1 refusée(s). », in the interface language.
QString resume(const QList<Decision> &decisions);

// Whether `mot` stands in `texte` as a whole word: no letter or digit right before or after.
bool contientMot(const QString &texte, const QString &mot);

} // namespace Approbations
