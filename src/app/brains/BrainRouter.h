#pragma once

#include "brains/Brain.h"
#include "brains/BrainConfig.h"

#include <QList>
#include <QMap>
#include <QMutex>
#include <QSet>
#include <QStringList>

#include <expected>
#include <functional>
#include <memory>

class Horloge;
class RateLimiter;

// The one way the cockpit asks a language model for text. For a task it orders the brains
// (the configured plan, paused brains last), then walks them: one call each, one more after
// 500 ms when the failure looks passing, the failure reported to the rate limiter before the
// next brain takes over. Each step the user should know of becomes one sentence for `onEvent`.
class BrainRouter {
public:
    using SurEvenement = std::function<void(const QString &phrase)>;
    struct Servi {
        QString text;
        QString brain;
        bool operator==(const Servi &) const = default;
    };
    using ResultatServi = std::expected<Servi, ErreurCerveau>;

    BrainRouter(QList<BrainPtr> brains, RateLimiter &limiter, Horloge &horloge);
    ~BrainRouter();

    // The catalogue, built once, in the order every list of brains follows: claude, codex,
    // openrouter, cerebras, groq, bedrock, harlune (the included one).
    static const QList<BrainPtr> &defaultBrains();

    QCoro::Task<ResultatServi> completeServed(QString prompt, double timeout, BrainTask task,
                                              std::optional<QString> customerLanguage = std::nullopt);
    QCoro::Task<ResultatCerveau> completeStreaming(QString prompt, double timeout, BrainTask task, SurTexte onText);
    QList<BrainPtr> forgeBrains();
    // Refreshes the forge brains' quotas first; the sentence says why the preferred one was left.
    QCoro::Task<std::pair<QList<BrainPtr>, std::optional<QString>>> precheckForge();

    const QList<BrainPtr> &brains() const { return m_brains; }
    RateLimiter &limiter() const { return m_limiter; }
    QSet<QString> available() const;
    QStringList known() const;
    // Delivered on the main thread; the cascade waits for each delivery.
    void setOnEvent(SurEvenement rappel);

    static std::optional<QString> primary(BrainTask task, const BrainConfig &config, const QSet<QString> &available,
                                          const QStringList &known);
    static QStringList plan(BrainTask task, const BrainConfig &config, const QSet<QString> &available, const QStringList &known);
    static QMap<QString, QList<BrainTask>> assignments(const BrainConfig &config, const QSet<QString> &available,
                                                       const QStringList &known);
    static QStringList forgePlan(const BrainConfig &config, const QSet<QString> &available, const QSet<QString> &canForge,
                                 const QStringList &known);

    // Between a passing failure and the second call of the same brain.
    static constexpr std::chrono::milliseconds pauseRetry{500};

private:
    struct Partage;
    using Appel = std::function<QCoro::Task<ResultatCerveau>(const BrainPtr &)>;

    // The brains to try, in order. Only the first one's availability is known: the others are
    // looked at when the cascade reaches them.
    struct Ordre {
        QList<BrainPtr> brains;
        QString verifie;
    };
    Ordre orderNoting(BrainTask task);
    QList<BrainPtr> brainsDe(const QStringList &ids) const;
    QCoro::Task<std::expected<std::pair<QString, QString>, ErreurCerveau>> cascade(Ordre ordre, Appel appel);
    void noterLimite(const QString &id, const ErreurCerveau &erreur);
    bool noteOnce(const QString &cle);
    void dire(const QString &phrase);

    QList<BrainPtr> m_brains;
    QStringList m_known;
    RateLimiter &m_limiter;
    Horloge &m_horloge;
    std::shared_ptr<Partage> m_partage;
};
