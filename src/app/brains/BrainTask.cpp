#include "brains/BrainTask.h"

QString toRaw(BrainTask tache)
{
    switch (tache) {
    case BrainTask::routing:
        return QStringLiteral("routing");
    case BrainTask::drafting:
        return QStringLiteral("drafting");
    case BrainTask::summary:
        return QStringLiteral("summary");
    case BrainTask::composer:
        return QStringLiteral("composer");
    case BrainTask::extraction:
        return QStringLiteral("extraction");
    case BrainTask::forge:
        return QStringLiteral("forge");
    }
    return {};
}

std::optional<BrainTask> brainTaskFromRaw(const QString &raw)
{
    for (BrainTask t : toutesLesTaches)
        if (toRaw(t) == raw)
            return t;
    return std::nullopt;
}
