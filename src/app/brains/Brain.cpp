#include "brains/Brain.h"

#include "forge/ForgeProposeur.h"

std::unique_ptr<ForgeProposeur> Brain::forgeProposeur(const QString &) const
{
    return nullptr;
}

QCoro::Task<ResultatCerveau> Brain::complete(QString prompt, double timeout, BrainTask task, std::optional<QString>) const
{
    co_return co_await complete(std::move(prompt), timeout, task);
}

QCoro::Task<ResultatCerveau> Brain::completeStreaming(QString prompt, double timeout, BrainTask task, SurTexte onText) const
{
    auto resultat = co_await complete(std::move(prompt), timeout, task);
    if (resultat && onText)
        onText(*resultat);
    co_return resultat;
}

QCoro::Task<std::optional<BrainQuota>> Brain::fetchUsage() const
{
    co_return std::nullopt;
}
