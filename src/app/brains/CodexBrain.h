#pragma once

#include "brains/Brain.h"

#include <QStringList>

// The user's codex tool as a brain (`codex exec`, read-only sandbox), on their own
// subscription. Nothing is streamed: the reply comes whole from the file codex writes.
class CodexBrain : public Brain {
public:
    QString id() const override { return QStringLiteral("codex"); }
    QString displayName() const override { return QStringLiteral("Codex (OpenAI)"); }
    bool isAvailable() const override { return locateBinary().has_value(); }
    std::optional<ForgeMode> forgeMode() const override { return ForgeMode::cliAgent; }

    QCoro::Task<ResultatCerveau> complete(QString prompt, double timeout, BrainTask task) const override;
    QCoro::Task<std::optional<BrainQuota>> fetchUsage() const override;

    static std::optional<QString> locateBinary();
    // The prompt is not among them: it goes on standard input ("-" stands for it).
    static QStringList buildArguments(BrainTask task, const QString &outFile);
    static QString effort(BrainTask task);
};
