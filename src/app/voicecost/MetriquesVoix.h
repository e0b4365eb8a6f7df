#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QProcessEnvironment>
#include <QString>
#include <QVariantMap>

#include <optional>

struct PrixRealtime;

// The token usage of one realtime response, all kinds together and split by kind.
struct UsageTourVoix {
    qint64 entree = 0;
    qint64 sortie = 0;
    qint64 cache = 0;
    qint64 texteEntree = 0;
    qint64 audioEntree = 0;
    qint64 texteSortie = 0;
    qint64 audioSortie = 0;
    qint64 cacheTexte = 0;
    qint64 cacheAudio = 0;

    bool operator==(const UsageTourVoix &) const = default;

    // A provider that gives only totals is taken as all audio; cached tokens go to text first.
    void normaliser();
};

// The counters of one realtime session.
struct MetriquesVoix {
    qint64 tours = 0;
    qint64 tokensEntree = 0;
    qint64 tokensSortie = 0;
    qint64 tokensCache = 0;
    qint64 appelsOutils = 0;
    qint64 reconnexions = 0;
    qint64 annonces = 0;
    UsageTourVoix detail{};
    double usd = 0;

    bool operator==(const MetriquesVoix &) const = default;

    void ajouter(const UsageTourVoix &u, const std::optional<PrixRealtime> &prix);
    QString ligne(double dureeSecondes) const;
    // For the journal: the counters and the dollars to four decimals.
    QJsonObject champs() const;
};

namespace LectureUsageVoix {
// The usage of a "response.done" event, under response.usage or a top-level usage.
std::optional<UsageTourVoix> lire(const QJsonObject &objet);
std::optional<qint64> entier(const QJsonValue &valeur);
} // namespace LectureUsageVoix

namespace WatchdogReponseRealtime {
// WX_VOIX_WATCHDOG when it is a number above 0, else 20 seconds.
double seuil(const QProcessEnvironment &env);
} // namespace WatchdogReponseRealtime

namespace DebugVoix {
bool actif(const QProcessEnvironment &env);
// Audio and transcript deltas: never journalled.
bool estBruitAudio(const QString &trame);
} // namespace DebugVoix
