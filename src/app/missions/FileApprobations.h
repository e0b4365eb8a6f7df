#pragma once

#include "kit/hermes/DecisionApprobation.h"
#include "missions/ActionEnAttente.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <optional>

// The cockpit's one queue of actions held for the user's approval, oldest first. Deciding an
// action removes it and wakes the code that waits for it, later on the GUI thread. In memory
// only: what waits at exit is lost with the process.
class FileApprobations : public QObject {
    Q_OBJECT
public:
    // Called once with true for an approval, false for a refusal.
    using Suite = std::function<QCoro::Task<>(bool)>;

    explicit FileApprobations(QObject *parent = nullptr);

    const QList<ActionEnAttente> &attentes() const { return attentes_; }

    // Appends the action; its continuation replaces any stored under the same id.
    void empiler(const ActionEnAttente &action, Suite suite);
    std::optional<ActionEnAttente> action(const QString &id) const;
    // Removes and returns the action; its continuation runs after the caller's current work.
    // Nothing, and no change, when no action has that id.
    std::optional<ActionEnAttente> trancher(const QString &id, DecisionApprobation decision);
    QList<ActionEnAttente> pourTache(const QString &tacheId) const;
    // Empties the queue and drops every continuation without calling any.
    void vider();

signals:
    void attentesChanged();

private:
    QList<ActionEnAttente> attentes_;
    QHash<QString, Suite> suites;
};
