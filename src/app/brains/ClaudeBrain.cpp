#include "brains/ClaudeBrain.h"

#include "brains/AbonnementJetons.h"
#include "brains/ClaudeBridge.h"

namespace {

ResultatCerveau versCerveau(ClaudeBridge::Resultat r)
{
    if (!r)
        return std::unexpected(ErreurCerveau(r.error().enErreurTiers()));
    return std::move(*r);
}

} // namespace

bool ClaudeBrain::isAvailable() const
{
    return ClaudeBridge::isAvailable();
}

std::optional<QString> ClaudeBrain::model(BrainTask task)
{
    if (task == BrainTask::routing || task == BrainTask::extraction)
        return QStringLiteral("haiku");
    return std::nullopt;
}

QCoro::Task<ResultatCerveau> ClaudeBrain::complete(QString prompt, double timeout, BrainTask task) const
{
    co_return versCerveau(co_await ClaudeBridge::complete(std::move(prompt), timeout, model(task), task, std::nullopt));
}

QCoro::Task<ResultatCerveau> ClaudeBrain::complete(QString prompt, double timeout, BrainTask task,
                                                   std::optional<QString> customerLanguage) const
{
    co_return versCerveau(co_await ClaudeBridge::complete(std::move(prompt), timeout, model(task), task, std::move(customerLanguage)));
}

QCoro::Task<ResultatCerveau> ClaudeBrain::completeStreaming(QString prompt, double timeout, BrainTask task, SurTexte onText) const
{
    co_return versCerveau(
        co_await ClaudeBridge::completeStreaming(std::move(prompt), timeout, model(task), task, std::nullopt, std::move(onText)));
}

QCoro::Task<std::optional<BrainQuota>> ClaudeBrain::fetchUsage() const
{
    const auto jeton = co_await AbonnementJetons::claude();
    if (!jeton)
        co_return std::nullopt;
    QList<QPair<QByteArray, QByteArray>> entetes;
    entetes.append({QByteArrayLiteral("anthropic-beta"), QByteArrayLiteral("oauth-2025-04-20")});
    const auto corps = co_await AbonnementJetons::get(AbonnementJetons::adresseClaude(), *jeton, entetes);
    if (!corps)
        co_return std::nullopt;
    co_return QuotaDecodeur::anthropic(*corps, id());
}
