#pragma once

#include "brains/BrainError.h"
#include "forge/ForgeArtefact.h"
#include "forge/ForgeOutils.h"

#include <QJsonArray>
#include <QList>
#include <QString>

#include <QCoroTask>

#include <expected>
#include <variant>

// What the tool loop hands its proposer at each turn: every result so far, in call order.
struct ForgeContexteTour {
    QString mission;
    QList<ForgeResultatOutil> resultats;
    int tour = 0;
};

// A proposer's answer: tools to run, or the end with the deliverables it announces.
namespace ForgeTours {
struct Appels {
    QList<ForgeAppelOutil> appels;
    bool operator==(const Appels &) const = default;
};
struct Fin {
    QList<ForgeArtefact> artefacts;
    QString message;
    bool operator==(const Fin &) const = default;
};
} // namespace ForgeTours
using ForgeTour = std::variant<ForgeTours::Appels, ForgeTours::Fin>;
using ResultatTour = std::expected<ForgeTour, ErreurCerveau>;

// One conversation with one model over a forge mission's tool loop, turn by turn.
class ForgeProposeur {
public:
    virtual ~ForgeProposeur() = default;
    // Never called twice at once; each call passes every result so far, the proposer sends the new ones.
    virtual QCoro::Task<ResultatTour> prochainTour(ForgeContexteTour contexte) = 0;
};

// The proposer over OpenAI-compatible chat completions with tools: where to ask, with what key
// and model, the conversation so far and how much of it was already sent.
class ForgeOpenAIProposeur : public ForgeProposeur {
public:
    ForgeOpenAIProposeur(QString baseURL, QString apiKey, QString model, QJsonArray messages)
        : baseURL(std::move(baseURL)), apiKey(std::move(apiKey)), model(std::move(model)), messages(std::move(messages))
    {
    }
    QCoro::Task<ResultatTour> prochainTour(ForgeContexteTour contexte) override;

    QString baseURL;
    QString apiKey;
    QString model;
    QJsonArray messages;
    int envoyes = 0;
};

// The proposer over the messages dialect with tool-use blocks.
class ForgeAnthropicProposeur : public ForgeProposeur {
public:
    ForgeAnthropicProposeur(QString baseURL, QString apiKey, QString model, QString systeme, QJsonArray messages)
        : baseURL(std::move(baseURL)), apiKey(std::move(apiKey)), model(std::move(model)), systeme(std::move(systeme)),
          messages(std::move(messages))
    {
    }
    QCoro::Task<ResultatTour> prochainTour(ForgeContexteTour contexte) override;

    QString baseURL;
    QString apiKey;
    QString model;
    QString systeme;
    QJsonArray messages;
    int envoyes = 0;
};

namespace ForgeFin {
// A model's final text read for its deliverables; always the end of the loop.
ForgeTours::Fin parse(const QString &texte);
} // namespace ForgeFin
