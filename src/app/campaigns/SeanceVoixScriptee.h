#pragma once

#include "campaigns/ScenarioVoix.h"
#include "kit/voice/DialecteRealtime.h"
#include "kit/voice/FileAnnoncesVoix.h"
#include "kit/voice/FileAppelsRealtime.h"
#include "voicecost/MetriquesVoix.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QStringList>

#include <memory>
#include <optional>

class HorlogeVoix;
class RealtimeClient;
class TransportRealtimeFactice;
struct RealtimeProvider;

// The outcome of one scripted run; it succeeds when no deviation was recorded.
struct ResultatScenario {
    DialecteRealtime dialecte = DialecteRealtime::openai;
    QList<QJsonObject> payloads;
    MetriquesVoix metriques;
    QStringList ecarts;

    bool operator==(const ResultatScenario &) const = default;

    bool ok() const { return ecarts.isEmpty(); }
    // "voix-scenario result dialecte=… payloads=… ok=… ecarts=[… ; …]"
    QString ligne() const;
};

// A real realtime client over a fake transport, fed a scenario's lines on the calling thread
// and on a manual clock, with the conversation bookkeeping the cockpit does around it. Every
// deviation becomes a text of the result. Used once.
class SeanceVoixScriptee : public std::enable_shared_from_this<SeanceVoixScriptee> {
public:
    static std::shared_ptr<SeanceVoixScriptee>
    creer(DialecteRealtime dialecte, std::shared_ptr<HorlogeVoix> horloge, double seuilWatchdog);
    ~SeanceVoixScriptee();

    ResultatScenario jouer(const QList<LigneScenario::Ligne> &lignes);

    // The fixed checks on what a closed session sent: a session update first, carrying the
    // announcement contract; announcements in the dialect's role; no tool call left running.
    static QStringList verificationsDeForme(const QList<QJsonObject> &payloads, DialecteRealtime dialecte,
                                            bool appelEnCours);

private:
    SeanceVoixScriptee(DialecteRealtime dialecte, std::shared_ptr<HorlogeVoix> horloge, double seuilWatchdog);

    const RealtimeProvider &provider() const;
    QDateTime maintenant() const;
    void ouvrir();
    void pomper();
    void surAppel(const QString &nom, const QString &args, const QString &callID);
    void demanderReponse();
    void battre();
    void verifierOrdre(const QString &type);
    void verifierMetriques(const QMap<QString, qint64> &attendues);
    void jouerLigne(const LigneScenario::Ligne &ligne);

    DialecteRealtime dialecte;
    std::shared_ptr<TransportRealtimeFactice> transport;
    std::shared_ptr<HorlogeVoix> horloge;
    double seuilWatchdog;
    std::unique_ptr<RealtimeClient> client;
    FileAppelsRealtime appels;
    FileAnnoncesVoix annonces;
    std::optional<QString> appelEnVol;
    bool reponseActive = false;
    bool reponseServeurEnVol = false;
    bool paroleARendre = false;
    QDateTime dernierProgres;
    MetriquesVoix metriques;
    QStringList ecarts;
    int curseur = 0;
};
