#pragma once

#include "files/ToucheFichier.h"
#include "hermes/CarteChatHermes.h"
#include "kit/agents/AgentCLI.h"
#include "kit/hermes/DecisionApprobation.h"
#include "kit/hermes/AbonnementNtfy.h"
#include "kit/hermes/EvenementGateway.h"
#include "kit/ssh/HoteSSH.h"

#include "session/ChatHermesDTO.h"
#include "shell/Crochet.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class AppState;
class StoreCartesChat;
class StoreFilsHermes;

// A turn that changed its road on the way, as the chat card is told of it.
struct BasculeChat {
    enum class Cas { gatewayIndisponible, liaisonCoupee, filNonReconnu, ouvertureEnCLI };
    Cas cas = Cas::gatewayIndisponible;
    bool hermesAuTravail = false; // a cut link: Hermes had already started on the request
    QString avis;                 // the note the card shows
    bool operator==(const BasculeChat &) const = default;
};

// How one turn ended.
struct IssueTourChat {
    QString texte;
    std::optional<QString> sid;
    std::optional<QString> echec; // the failure sentence, when the turn failed
    bool parLaLigneDeCommande = false;
    std::optional<SourceTouches> fichiers{}; // what a gateway turn touched on the host
    bool operator==(const IssueTourChat &) const = default;
};

// What drives the chat cards: opening, resuming, sending and applying what comes back,
// naming the thread, answering approvals, the spoken request and closing. The road to Hermes
// (the turn runner, the naming, the approval answer, the probe) comes in through the hooks.
class PosteChatHermes : public QObject {
    Q_OBJECT

public:
    using SurEvenement = std::function<void(const EvenementGateway::Evenement &)>;
    using SurBascule = std::function<void(const BasculeChat &)>;
    struct Crochets {
        Crochet<QCoro::Task<IssueTourChat>(HoteSSH, QString texte, std::optional<QString> sid,
                                           std::optional<QString> conversation, SurEvenement, SurBascule)>
            demander{"PosteChatHermes::Crochets::demander"};
        Crochet<QCoro::Task<std::optional<QString>>(HoteSSH, QString sid)> nommerLeFil{
            "PosteChatHermes::Crochets::nommerLeFil"};
        // False when the verdict did not reach the gateway.
        Crochet<QCoro::Task<bool>(HoteSSH, std::optional<QString> sid, QString idDemande,
                                  DecisionApprobation)>
            repondreApprobation{"PosteChatHermes::Crochets::repondreApprobation"};
        CarteChatHermes::Sonde sonde;
        // The host's thread list is refreshed; `force` reloads a list already there.
        Crochet<void(std::optional<HoteSSH>, bool force)> rafraichirFils{
            "PosteChatHermes::Crochets::rafraichirFils"};
        Crochet<std::optional<QString>()> conversationDuLancement{
            "PosteChatHermes::Crochets::conversationDuLancement"};
        // Runs one hermes command body on the host (list, export, delete); its output, or none
        // when it failed.
        Crochet<QCoro::Task<std::optional<QString>>(HoteSSH, QString corps)> surLHote{
            "PosteChatHermes::Crochets::surLHote"};
    };

    enum class EnvoiChat { envoye, sansHote, occupe, vide };

    PosteChatHermes(AppState &app, Crochets crochets, QObject *parent = nullptr);
    ~PosteChatHermes() override;

    // The state's own, made at first use with the live road and plugged into the voice, the
    // canvas, the terminals' naming, the session file and the welcome screen.
    static PosteChatHermes &de(AppState &app);
    static Crochets crochetsVivants(AppState &app);
    static std::optional<QString> conversationDuLancement();

    // What the session file keeps: one record per open card, then the saved ones not yet
    // reopened (a save before the welcome closes must not lose them).
    QList<ChatHermesDTO> aSauver() const;
    // Reopens the saved chats, once.
    void ressusciter();

    StoreCartesChat &cartes() const { return *m_cartes; }
    // The preferred host's threads, for the palette.
    StoreFilsHermes &fils() const { return *m_fils; }
    Crochets &crochets() { return m_crochets; }

    std::optional<HoteSSH> hoteHermesPresenti() const;
    CarteChatHermes *ouvrirChatHermes(const AgentCLI &outil, const std::optional<HoteSSH> &hote, bool regard,
                                      const std::optional<QString> &nom);
    void reprendreFilHermes(const AgentCLI &outil, const std::optional<HoteSSH> &hote, const QString &sid,
                            const std::optional<QString> &titre, const std::optional<QString> &nom);
    void envoyerAHermes(CarteChatHermes *carte);
    void trancherFeuVertHermes(CarteChatHermes *carte, const QString &idDemande, DecisionApprobation decision);
    void fermerCarteChat(CarteChatHermes *carte);
    EnvoiChat poserEtEnvoyer(CarteChatHermes *carte, const QString &texte);
    // The open card a spoken or typed name designates, or none.
    static CarteChatHermes *carteChatNommee(AppState &app, const QString &nom);
    // Why a text put to a named card did not leave; empty when it left or there was nothing.
    static QString refusEnvoiNomme(EnvoiChat envoi, const CarteChatHermes &carte);
    // « Ridaru, … »: the text goes to the last card, or one opened on the preferred host.
    void parlerAHermesALaVoix(const QString &texte);

    static bool estChat(const AgentCLI &outil);

    // Ridaru's ear: opened by the root view unless the state is headless or a demo, and when
    // the workspace key file names a usable topic.
    void demarrerAbonnementNtfy();
    // An initiative of Ridaru lands on the card of the host its title names, else on the last
    // card, else on a card opened for it. True when a card took or refused it; false when no
    // card could, so that the ear does not count it as delivered.
    bool recevoirInitiativeHermes(const MessageNtfy &message);
    void oreilleHermesSEstTue(const QString &verdict);

private:
    QCoro::Task<void> tour(QPointer<CarteChatHermes> carte, HoteSSH hote, QString texte);
    QCoro::Task<void> nommer(QPointer<CarteChatHermes> carte, HoteSSH hote, QString sid);
    QCoro::Task<void> verdict(QPointer<CarteChatHermes> carte, HoteSSH hote, QString idDemande,
                              DecisionApprobation decision);
    void appliquer(CarteChatHermes &carte, const EvenementGateway::Evenement &evenement);
    void basculer(CarteChatHermes &carte, const BasculeChat &bascule, const QString &hote);
    void faireNommerLeFil(CarteChatHermes &carte, const HoteSSH &hote);
    void historique(const QString &texte);

    AppState &m_app;
    Crochets m_crochets;
    StoreCartesChat *m_cartes;
    StoreFilsHermes *m_fils;
};
