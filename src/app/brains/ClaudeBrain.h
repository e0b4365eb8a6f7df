#pragma once

#include "brains/Brain.h"

// The user's claude tool as a brain, on their own subscription: available when the tool is
// installed; forges as a command-line agent; its usage windows come from the vendor.
class ClaudeBrain : public Brain {
public:
    QString id() const override { return QStringLiteral("claude"); }
    QString displayName() const override { return QStringLiteral("Claude (Anthropic)"); }
    bool isAvailable() const override;
    std::optional<ForgeMode> forgeMode() const override { return ForgeMode::cliAgent; }

    QCoro::Task<ResultatCerveau> complete(QString prompt, double timeout, BrainTask task) const override;
    QCoro::Task<ResultatCerveau> complete(QString prompt, double timeout, BrainTask task,
                                          std::optional<QString> customerLanguage) const override;
    QCoro::Task<ResultatCerveau> completeStreaming(QString prompt, double timeout, BrainTask task, SurTexte onText) const override;
    QCoro::Task<std::optional<BrainQuota>> fetchUsage() const override;

    // "haiku" for the short reads, the tool's own default otherwise.
    static std::optional<QString> model(BrainTask task);
};
