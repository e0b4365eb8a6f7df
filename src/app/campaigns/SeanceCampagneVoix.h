#pragma once

#include "campaigns/PlanCampagneVoix.h"
#include "campaigns/RapportCampagneVoix.h"
#include "kit/voice/FileAnnoncesVoix.h"
#include "kit/voice/FileAppelsRealtime.h"
#include "kit/voice/RealtimeProvider.h"
#include "voicecost/MetriquesVoix.h"
#include "voicecost/PrixRealtime.h"

#include <QDateTime>
#include <QJsonObject>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class PiloteCampagne;
class RealtimeClient;
class TransportRealtime;

// One voice campaign plan played over one realtime conversation, every turn measured.
// Runs on the thread that calls `jouer`; the client's handlers meet it under `verrou`, which is
// never held while the client is called. Made with std::make_shared: the handlers hold it weakly.
class SeanceCampagneVoix : public std::enable_shared_from_this<SeanceCampagneVoix> {
public:
    SeanceCampagneVoix(std::shared_ptr<TransportRealtime> transport, std::shared_ptr<PiloteCampagne> pilote,
                       RealtimeProvider provider, QString modele, QString voix, PrixRealtime prix,
                       SeuilsCampagne seuils, double seuilWatchdog, QString racineFixtures, bool verbeux);
    ~SeanceCampagneVoix();

    SeanceCampagneVoix(const SeanceCampagneVoix &) = delete;
    SeanceCampagneVoix &operator=(const SeanceCampagneVoix &) = delete;

    // Opens, plays every line up to "fin" or the budget cap, closes and reports.
    RapportCampagne jouer(const QList<LignePlanCampagne> &lignes, const QString &plan);
    void ouvrir();
    RapportCampagne rapport(const QString &plan);
    double usdSession();

    // Set by the launcher before `jouer`.
    void fixerBudget(double cumulAnterieurUSD, double plafondUSD);
    bool budgetDepasse();
    MetriquesVoix metriques();

    static std::optional<QString> typeDeTrame(const QString &trame);

private:
    void progres();
    void pomper();
    void surAppel(const QString &nom, const QString &args, const QString &callID);
    void solderAppels();
    void noterTrame(const QString &trame);
    void surFin();
    void demarrerTour(const QString &outilRepond);
    void demanderReponse();
    void jouerTourTexte(const TourCampagne &tour);
    void jouerTourAudio(const TourCampagne &tour);
    void jouerAnnonce(const EvenementAnnonce &evenement);
    void cloreTour(MesureTourCampagne::Genre genre, const QString &etiquette, double secondesAudio);
    void battre();
    bool attendre(double secondes, const std::function<bool()> &condition);
    QDateTime maintenant() const;
    double coutCourant(const QDateTime &a);
    std::shared_ptr<RealtimeClient> leClient();

    const std::shared_ptr<TransportRealtime> transport;
    const std::shared_ptr<PiloteCampagne> pilote;
    const RealtimeProvider provider;
    const QString modele;
    const QString voix;
    const PrixRealtime prix;
    const SeuilsCampagne seuils;
    const double seuilWatchdog;
    const QString racineFixtures;
    const bool verbeux;

    QMutex verrou; // guards every field below
    std::shared_ptr<RealtimeClient> client;
    FileAnnoncesVoix annonces;
    FileAppelsRealtime appels;
    std::optional<QString> appelEnVol;
    QString sortieOutilDuTour = QStringLiteral("{\"ok\":true}");
    bool prete = false;
    bool reponseActive = false;
    std::optional<QDateTime> t0;
    std::optional<QDateTime> premierAudio;
    std::optional<QDateTime> doneA;
    std::optional<UsageTourVoix> usageDuTour;
    QDateTime dernierProgres;
    bool talkoverDuTour = false;
    QStringList evenementsDuTour;
    QString outilNomDuTour;
    QString outilArgsDuTour;
    bool outilReponduDuTour = false;
    StatutTourCampagne statutDuTour;
    QStringList tramesBrutes;
    QList<MesureTourCampagne> mesures;
    MetriquesVoix metriques_;
    QStringList erreurs;
    int watchdogs = 0;
    int reconnexions = 0;
    QDateTime debut;
    int toursAttendus = 0;
    double cumulAnterieurUSD = 0;
    double plafondUSD = 0;
    bool budgetDepasse_ = false;
};

// The status a "response.done" frame reports, or nothing.
namespace StatutReponseCampagne {
std::optional<StatutTourCampagne> lire(const QString &trame);
} // namespace StatutReponseCampagne

namespace PayloadTourCampagne {
// The operator's message as a user item.
QJsonObject itemTexte(const QString &texte);
} // namespace PayloadTourCampagne

namespace TexteCampagne {
// Trimmed, line feeds as spaces, and beyond `max` characters cut at the last space with "…".
QString raccourcir(const QString &texte, int max);
} // namespace TexteCampagne

namespace UsageCampagne {
// Each counter summed, the other's negative counters taken as 0.
UsageTourVoix cumulant(const UsageTourVoix &a, const UsageTourVoix &b);
} // namespace UsageCampagne
