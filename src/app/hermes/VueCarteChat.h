#pragma once

#include "kit/hermes/MessageChat.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

// The conversation state of one chat card with the remote Hermes agent: its messages, the
// request in flight, the streamed answer, the approvals waiting ("feux verts") and the
// initiative counters. A value: every change goes through the operations below.
struct VueCarteChat {
    QList<MessageChat> messages; // oldest first
    std::optional<QString> hote; // the card host's name
    std::optional<QString> sessionId;
    bool enVol = false;
    std::optional<QString> activite; // the tool Hermes runs now
    bool aAnnonceUneDegradation = false;
    int initiativesNonLues = 0;
    int initiativesConsecutives = 0;

    // Beyond this many initiatives in a row the card says so once and takes no more.
    static constexpr int initiativesDAffileeMax = 20;

    void systeme(const QString &texte, const QString &id, const QDateTime &date);
    void envoyer(const QString &texte, const QString &id, const QDateTime &date);
    void echouer(const QString &texte, const QString &id, const QDateTime &date);

    void commencerReponse(const QString &id, const QDateTime &date);
    // The same, asking for the bubble's id and date only when it opens: an answer comes in
    // thousands of pieces, and each would otherwise make both for nothing.
    void commencerReponse(const std::function<QString()> &id, const std::function<QDateTime()> &date);
    std::optional<qsizetype> fluxOuvert() const;
    void accumuler(const QString &morceau);
    void terminerReponse(const std::optional<QString> &sid);
    // Ends the stream early; answers the text streamed so far.
    QString abandonnerLeFlux(bool retirer);

    void poserLaRelecture(const QList<MessageChat> &transcript);

    void demanderFeuVert(const DemandeApprobationHermes &demande, const QString &id, const QDateTime &date);
    bool trancherFeuVert(const QString &idDemande, DecisionApprobation decision);
    bool rouvrirLeFeuVert(const QString &idDemande);
    int caduquerLesFeuxVerts();

    // False when the message is a repeat or the card stopped listening to initiatives.
    bool recevoirInitiative(const InitiativeHermes &initiative, const QString &texte, const QString &id,
                            const QDateTime &date);

    // Every field but the messages: tells a change of the conversation's state from a piece of
    // its streamed answer.
    VueCarteChat sansMessages() const;

    bool operator==(const VueCarteChat &) const = default;

private:
    void marquerLaDemandeEnVol(EtatMessage etat);
};
