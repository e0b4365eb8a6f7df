#pragma once

#include "kit/voice/DialecteRealtime.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

struct ContratVoix;
struct MetriquesVoix;
struct RealtimeProvider;
struct UsageTourVoix;

// The diagnostic journal of the realtime voice sessions, voix-realtime.jsonl in the state
// directory: one object per open session, one line per notable step.
struct EtatJournalVoix {
    bool existe = false;
    qint64 octets = 0;
    qint64 lignes = 0;
    bool operator==(const EtatJournalVoix &) const = default;
};

class JournalVoixRealtime {
public:
    const QString url;
    const QString session;
    const QDateTime debut;

    // Nothing when `actif` is false or the state directory cannot be made. Rotates the file
    // past 2,000,000 bytes into one ".old" archive.
    static std::unique_ptr<JournalVoixRealtime> ouvrir(bool actif);
    // Raw frames are journalled (WX_VOIX_DEBUG, read once per process).
    static bool verbeux();
    // The clock of the lines' stamps and of "fin"'s seconds; tests replace it.
    static void setHorloge(std::function<QDateTime()> maintenant);
    // The file of the state directory, and the readers of the voice settings.
    static QString chemin();
    static EtatJournalVoix etat(const QString &url);
    static std::optional<QString> pourLePressePapiers(const QString &url);
    // Deletes the file and its archive.
    static void vider(const QString &url);

    void connexion(const RealtimeProvider &provider, const QString &model, const QString &voice,
                   const ContratVoix &contrat);
    void appel(const QString &nom, const QString &argsJSON, const QString &callID);
    void sortie(const QString &callID, const QString &texte);
    void erreur(const QString &message);
    void fin(const QString &raison, const QString &cout);
    void annonce(const QString &texte, DialecteRealtime dialecte, const QString &role);
    void usage(const UsageTourVoix &u);
    void metriques(const MetriquesVoix &m, double dureeSecondes);
    void brut(const QString &trame);

    JournalVoixRealtime(QString url, QString session, QDateTime debut);

private:
    void ecrire(QJsonObject evenement);
};

namespace DiagnosticJournalVoix {
QString pourLePressePapiers(const QString &texte, int max);
QString poids(qint64 octets);
QString resume(const EtatJournalVoix &etat);
} // namespace DiagnosticJournalVoix
