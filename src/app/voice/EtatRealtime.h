#pragma once

// The voice engine's realtime state, shared by its two source files only.

#include "kit/temps/Horloge.h"
#include "kit/voice/FenetreHautParleur.h"
#include "kit/voice/FileAnnoncesVoix.h"
#include "kit/voice/FileAppelsRealtime.h"
#include "kit/voice/MondeVoix.h"
#include "kit/voice/ProfilEcouteVoix.h"
#include "kit/voice/RealtimeClient.h"
#include "kit/voice/TonVoix.h"
#include "kit/voice/UsageRealtime.h"
#include "voice/VoiceEngine.h"
#include "voicecost/JournalVoixRealtime.h"
#include "voicecost/MetriquesVoix.h"
#include "voicecost/PrixRealtime.h"

#include <QMediaDevices>

struct VoiceEngine::Realtime {
    // The session.
    std::unique_ptr<RealtimeClient> client;
    int generation = 0; // handlers of an older client find another number and do nothing
    bool active = false;
    bool usingRealtime = false;
    std::unique_ptr<LecteurPCM> player;
    bool reponseServeurEnVol = false;
    bool paroleARendre = false;
    bool sawAudio = false;
    std::unique_ptr<Echeance> grace;
    std::optional<QDateTime> firstDeltaAt;
    std::optional<QDateTime> startedAt;
    double pressSeconds = 0;
    qint64 outSamples = 0;
    qint64 turnSamples = 0;
    bool contratV2 = false;
    bool verbeux = false;
    std::unique_ptr<JournalVoixRealtime> journal;
    DialecteRealtime dialecte = DialecteRealtime::openai;
    // Cost and budget.
    MetriquesVoix metriques{};
    // What the conversation's earlier sockets already wrote to the ledger.
    MetriquesVoix inscrit{};
    QDateTime dernierProgres;
    double seuilWatchdog = 20;
    PrixRealtime prix{};
    QString fournisseur;
    QString modele;
    double cumulAnterieur = 0;
    double plafond = 5;
    bool budgetDepasse = false;
    bool campagne = false;
    // Tool calls.
    std::optional<QString> pendingCallID;
    std::unique_ptr<Echeance> replyTimeout;
    FileAppelsRealtime file{};
    // The long conversation.
    bool longue = false;
    bool fermetureVoulue = false;
    std::unique_ptr<Echeance> superviseur;
    int tentatives = 0;
    bool reponseActive = false;
    // The response in progress was started by a note, and the operator has not spoken since.
    bool reponseDeNote = false;
    FileAnnoncesVoix annonces{};
    QStringList items;
    QDateTime derniereActivite;
    MondeVoix monde{};
    TonVoix ton = TonVoix::sobre();
    ProfilEcouteVoix profil = ProfilEcouteVoix::hautParleurs();
    UsageRealtime usage{};
    std::optional<QDateTime> conversationDebut;
    bool aConnecte = false; // a socket of this conversation was built
    QString conversationModele;
    std::unique_ptr<Echeance> veille;
    std::shared_ptr<FenetreHautParleur> fenetre = std::make_shared<FenetreHautParleur>();
    // The one observer of the inputs and outputs coming and going, made at the first session.
    std::unique_ptr<QMediaDevices> routes;
};
