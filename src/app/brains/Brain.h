#pragma once

#include "brains/BrainError.h"
#include "brains/BrainQuota.h"
#include "brains/BrainTask.h"

#include <QString>

#include <QCoroTask>

#include <expected>
#include <functional>
#include <memory>
#include <optional>

class ForgeProposeur;

using ResultatCerveau = std::expected<QString, ErreurCerveau>;
// Receives the whole answer so far, never a fragment.
using SurTexte = std::function<void(const QString &texte)>;

// One language-model back-end: turns a prompt into text. Brains hold no state of their own;
// availability is computed at each read. Calls run on the calling thread's event loop.
class Brain {
public:
    virtual ~Brain() = default;

    virtual QString id() const = 0;
    virtual QString displayName() const = 0;
    virtual bool isAvailable() const = 0;
    virtual std::optional<ForgeMode> forgeMode() const { return std::nullopt; }
    virtual std::unique_ptr<ForgeProposeur> forgeProposeur(const QString &mission) const;

    virtual QCoro::Task<ResultatCerveau> complete(QString prompt, double timeout, BrainTask task) const = 0;
    // Without a variant of its own, the language is ignored.
    virtual QCoro::Task<ResultatCerveau> complete(QString prompt, double timeout, BrainTask task,
                                                  std::optional<QString> customerLanguage) const;
    // Without a variant of its own: the whole answer, then `onText` once with it.
    virtual QCoro::Task<ResultatCerveau> completeStreaming(QString prompt, double timeout, BrainTask task, SurTexte onText) const;
    // The account's usage windows or balance; never fails.
    virtual QCoro::Task<std::optional<BrainQuota>> fetchUsage() const;
};

using BrainPtr = std::shared_ptr<const Brain>;
