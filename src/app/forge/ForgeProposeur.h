#pragma once

#include <QJsonArray>
#include <QString>

// Proposes the next turn of a forge mission's tool loop; the forge gives it its operation.
class ForgeProposeur {
public:
    virtual ~ForgeProposeur() = default;
};

// The proposer over OpenAI-compatible chat completions with tools: where to ask, with what key
// and model, the conversation so far and how much of it was already sent.
class ForgeOpenAIProposeur : public ForgeProposeur {
public:
    ForgeOpenAIProposeur(QString baseURL, QString apiKey, QString model, QJsonArray messages)
        : baseURL(std::move(baseURL)), apiKey(std::move(apiKey)), model(std::move(model)), messages(std::move(messages))
    {
    }
    QString baseURL;
    QString apiKey;
    QString model;
    QJsonArray messages;
    int envoyes = 0;
};
