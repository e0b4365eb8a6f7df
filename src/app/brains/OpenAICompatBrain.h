#pragma once

#include "brains/Brain.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QNetworkRequest>
#include <QPair>

#include <expected>
#include <functional>

struct EnvFile;

// The one back-end for every service that speaks OpenAI chat completions. A preset holds what
// differs between services; keys, base addresses, models and efforts are read from
// ~/brelvo/.env at every call, never from the process environment.
class OpenAICompatBrain : public Brain {
public:
    struct Preset {
        QString id;
        QString displayName;
        QString baseURLDefault;
        QString baseURLVar;
        QString apiKeyVar;
        QString defaultModel;
        std::function<QString(BrainTask)> modelVar;
        std::function<QString(BrainTask)> defaultModelFor; // empty: the default model
        std::function<std::optional<QString>(BrainTask, const EnvFile &)> effortFor;
        std::optional<ForgeMode> forgeModeValue;
        QList<QPair<QByteArray, QByteArray>> extraHeaders;
        std::optional<QString> usagePath;
    };

    static Preset openrouter();
    static Preset cerebras();
    static Preset groq();
    static Preset bedrock();

    explicit OpenAICompatBrain(Preset preset) : p(std::move(preset)) {}

    QString id() const override { return p.id; }
    QString displayName() const override { return p.displayName; }
    bool isAvailable() const override { return apiKey().has_value(); }
    std::optional<ForgeMode> forgeMode() const override { return p.forgeModeValue; }
    std::unique_ptr<ForgeProposeur> forgeProposeur(const QString &mission) const override;

    QCoro::Task<ResultatCerveau> complete(QString prompt, double timeout, BrainTask task) const override;
    QCoro::Task<ResultatCerveau> complete(QString prompt, double timeout, BrainTask task,
                                          std::optional<QString> customerLanguage) const override;
    QCoro::Task<ResultatCerveau> completeStreaming(QString prompt, double timeout, BrainTask task, SurTexte onText) const override;
    QCoro::Task<std::optional<BrainQuota>> fetchUsage() const override;

    // Each reads ~/brelvo/.env as it is now; a call reads it once and hands it down.
    std::optional<QString> apiKey() const;
    std::optional<QString> apiKey(const EnvFile &env) const;
    // The override or the default, one trailing "/" dropped.
    QString baseURL() const;
    QString baseURL(const EnvFile &env) const;
    QString model(BrainTask task) const;
    QString model(BrainTask task, const EnvFile &env) const;
    QJsonObject body(const QString &prompt, BrainTask task, bool stream, const std::optional<QString> &customerLanguage) const;
    QJsonObject body(const QString &prompt, BrainTask task, bool stream, const std::optional<QString> &customerLanguage,
                     const EnvFile &env) const;
    // The body's bytes, written once per shape.
    QByteArray bodyJSON(const QString &prompt, BrainTask task, bool stream, const std::optional<QString> &customerLanguage,
                        const EnvFile &env) const;
    // Refused when there is no key, when the address is not one, and when it is neither https nor
    // this machine: a key never travels in clear to another host.
    std::expected<QNetworkRequest, BrainError> makeRequest(BrainTask task, double timeout) const;
    std::expected<QNetworkRequest, BrainError> makeRequest(BrainTask task, double timeout, const EnvFile &env) const;

    const Preset &preset() const { return p; }

private:
    void record(const QString &prompt, const QString &reponse, BrainTask task, const std::optional<QJsonObject> &usage) const;

    Preset p;
};

namespace OpenRouterModeles {
// HTTP-Referer and X-Title, sent with every OpenRouter request.
const QList<QPair<QByteArray, QByteArray>> &entetes();
} // namespace OpenRouterModeles
