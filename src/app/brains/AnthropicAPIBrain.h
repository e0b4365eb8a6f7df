#pragma once

#include "brains/Brain.h"

#include <QJsonObject>
#include <QNetworkRequest>

#include <expected>

struct EnvFile;

// The Anthropic Messages API, with the user's own key or, without one, through the product's
// relay endpoint; "HARLUNE_LLM_BASE" in ~/brelvo/.env redirects both. The key and the base are
// read from the key file at every call, never from the process environment.
class AnthropicAPIBrain : public Brain {
public:
    AnthropicAPIBrain(QString id, QString displayName) : m_id(std::move(id)), m_displayName(std::move(displayName)) {}

    QString id() const override { return m_id; }
    QString displayName() const override { return m_displayName; }
    // With a key; without one only in demo mode and under the test harness.
    bool isAvailable() const override;

    QCoro::Task<ResultatCerveau> complete(QString prompt, double timeout, BrainTask task) const override;
    QCoro::Task<ResultatCerveau> complete(QString prompt, double timeout, BrainTask task,
                                          std::optional<QString> customerLanguage) const override;
    QCoro::Task<ResultatCerveau> completeStreaming(QString prompt, double timeout, BrainTask task, SurTexte onText) const override;

    // Each reads ~/brelvo/.env as it is now; a call reads it once and hands it down.
    std::optional<QString> directKey() const;
    std::optional<QString> directKey(const EnvFile &env) const;
    // The override (one trailing "/" dropped), else the vendor's base with a key, else the relay.
    QString baseURL() const;
    QString baseURL(const EnvFile &env) const;
    static QString model(BrainTask task);
    static int maxTokens(BrainTask task);
    QJsonObject body(const QString &prompt, BrainTask task, bool stream, const std::optional<QString> &customerLanguage) const;
    // The body's bytes, written once per shape.
    QByteArray bodyJSON(const QString &prompt, BrainTask task, bool stream, const std::optional<QString> &customerLanguage) const;
    // Refused when the address is not one, and when a key would leave for another host in clear.
    std::expected<QNetworkRequest, BrainError> makeRequest(double timeout) const;
    std::expected<QNetworkRequest, BrainError> makeRequest(double timeout, const EnvFile &env) const;
    BrainError mapStatus(int statut, const QByteArray &corps, const std::optional<QString> &cle) const;

    // The user-defaults keys of the two hosts, and their defaults.
    static constexpr auto cleBaseAPI = "harlune.llm.baseAPI";
    static constexpr auto cleBaseRelais = "harlune.llm.baseRelais";
    static constexpr auto baseAPIParDefaut = "https://api.anthropic.com";
    static constexpr auto baseRelaisParDefaut = "https://relais.wexmoor.app/llm";

private:
    void record(const QString &prompt, const QString &reponse, BrainTask task, const std::optional<QJsonObject> &usage) const;

    QString m_id;
    QString m_displayName;
};
