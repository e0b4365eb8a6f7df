#pragma once

#include <QDateTime>
#include <QList>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSet>
#include <QString>
#include <QUrl>

#include <optional>
#include <variant>

// Rules of Ridaru's ear: the ntfy topic Hermes publishes its own initiatives on.

struct ReglageNtfy {
    QString serveur = QStringLiteral("https://ntfy.sh");
    QString topic{};
    QString jeton{};

    static inline const QString cleServeur = QStringLiteral("HERMES_NTFY_SERVEUR");
    static inline const QString cleTopic = QStringLiteral("HERMES_NTFY_TOPIC");
    static inline const QString cleJeton = QStringLiteral("HERMES_NTFY_JETON");
    // The topic is the channel's only secret: short ones can be guessed.
    static constexpr int longueurMinimale = 22;

    QString serveurNet() const;
    QString topicNet() const;
    // Why the settings cannot be used, in a French sentence; nothing when they can.
    std::optional<QString> refus() const;
    bool pret() const { return !refus(); }
    std::optional<QUrl> urlFlux() const;
    // Stands for the topic wherever it is shown.
    QString topicMasque() const;

    bool operator==(const ReglageNtfy &) const = default;
};

struct MessageNtfy {
    QString id{};
    QDateTime date{};
    QString topic{};
    std::optional<QString> titre{};
    QString texte{};
    bool operator==(const MessageNtfy &) const = default;
};

namespace LectureNtfy {
struct Message {
    MessageNtfy message{};
    bool operator==(const Message &) const = default;
};
struct Vivant {
    bool operator==(const Vivant &) const = default;
};
struct Rien {
    bool operator==(const Rien &) const = default;
};
using Lecture = std::variant<Message, Vivant, Rien>;

Lecture lire(const QString &charge, const std::optional<QString> &topicAttendu);
} // namespace LectureNtfy

namespace EchecNtfy {
struct Http {
    int code = 0;
    bool operator==(const Http &) const = default;
};
struct Transport {
    QString phrase{};
    bool operator==(const Transport &) const = default;
};
// The stream ended, or carried an end marker, without an error.
struct FlotEnLoques {
    bool operator==(const FlotEnLoques &) const = default;
};
using Echec = std::variant<Http, Transport, FlotEnLoques>;
} // namespace EchecNtfy

namespace AbonnementNtfy {

inline constexpr int reculMax = 60;
inline constexpr int silenceTolere = 120;
inline constexpr int rotationSocket = 3600;
inline constexpr int rattrapageMax = 1800;

namespace Verdict {
struct Reprendre {
    double recul = 0;
    bool avecRattrapage = true;
    bool operator==(const Reprendre &) const = default;
};
struct Abandonner {
    QString phrase{};
    bool operator==(const Abandonner &) const = default;
};
} // namespace Verdict
using VerdictNtfy = std::variant<Verdict::Reprendre, Verdict::Abandonner>;

bool doitSAbonner(const ReglageNtfy &reglage, bool headless, bool demo);
std::optional<QNetworkRequest> requete(const ReglageNtfy &reglage, const std::optional<QString> &depuis);
double recul(int tentative);
// The ntfy "since" duration covering the gap, at most half an hour.
std::optional<QString> depuis(std::optional<double> secondesDepuisDernierSigne);
VerdictNtfy verdict(const EchecNtfy::Echec &echec, int tentative, bool dejaReprisNu);
QString phrase(QNetworkReply::NetworkError code);

} // namespace AbonnementNtfy

// Ids already delivered, forgotten in order of first arrival.
class JournalIdsNtfy {
public:
    explicit JournalIdsNtfy(int capacite);
    bool neuf(const QString &id);
    bool contient(const QString &id) const { return vus.contains(id); }
    int compte() const { return int(ordre.size()); }
    int capacite() const { return m_capacite; }
    bool operator==(const JournalIdsNtfy &) const = default;

private:
    int m_capacite;
    QList<QString> ordre;
    QSet<QString> vus;
};
