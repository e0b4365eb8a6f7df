#include "missions/FileApprobations.h"

#include <QMetaObject>

#include <algorithm>
#include <memory>

namespace {

// Holds the continuation (and what its lambda captured) until its coroutine has finished.
QCoro::Task<> reveiller(std::shared_ptr<FileApprobations::Suite> suite, bool oui)
{
    co_await (*suite)(oui);
}

} // namespace

FileApprobations::FileApprobations(QObject *parent) : QObject(parent) {}

void FileApprobations::empiler(const ActionEnAttente &action, Suite suite)
{
    attentes_.append(action);
    suites.insert(action.id, std::move(suite));
    emit attentesChanged();
}

std::optional<ActionEnAttente> FileApprobations::action(const QString &id) const
{
    for (const ActionEnAttente &a : attentes_)
        if (a.id == id)
            return a;
    return std::nullopt;
}

std::optional<ActionEnAttente> FileApprobations::trancher(const QString &id, DecisionApprobation decision)
{
    const auto it = std::find_if(attentes_.begin(), attentes_.end(), [&id](const ActionEnAttente &a) { return a.id == id; });
    if (it == attentes_.end())
        return std::nullopt;
    ActionEnAttente retiree = *it;
    attentes_.erase(it);
    Suite suite = suites.take(id);
    emit attentesChanged();
    if (suite) {
        // Never inside the deciding call: the caller finishes its history line and task update
        // before the waiting code goes on.
        auto garde = std::make_shared<Suite>(std::move(suite));
        QMetaObject::invokeMethod(
            this, [garde, oui = estUnOui(decision)] { (void)reveiller(garde, oui); }, Qt::QueuedConnection);
    }
    return retiree;
}

QList<ActionEnAttente> FileApprobations::pourTache(const QString &tacheId) const
{
    QList<ActionEnAttente> sortie;
    for (const ActionEnAttente &a : attentes_)
        if (a.tacheId && *a.tacheId == tacheId)
            sortie.append(a);
    return sortie;
}

void FileApprobations::vider()
{
    suites.clear();
    if (attentes_.isEmpty())
        return;
    attentes_.clear();
    emit attentesChanged();
}
