#pragma once

#include "kit/hermes/AbonnementNtfy.h"
#include "kit/temps/Horloge.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>

#include <coroutine>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

class QNetworkReply;

// Ridaru's ear: one stream of the ntfy topic kept open for as long as the cockpit runs,
// reconnected by the subscription rules, each message delivered once.
class AbonnementNtfyVivant : public QObject {
    Q_OBJECT
public:
    struct Eteint {
        bool operator==(const Eteint &) const = default;
    };
    struct Ecoute {
        bool operator==(const Ecoute &) const = default;
    };
    struct Attente {
        double secondes = 0;
        bool operator==(const Attente &) const = default;
    };
    struct Renonce {
        QString phrase;
        bool operator==(const Renonce &) const = default;
    };
    using Etat = std::variant<Eteint, Ecoute, Attente, Renonce>;

    // True when a card took or refused the message: only then is its id remembered, so one whose
    // card was gone comes back with the next catch-up.
    using SurMessage = std::function<bool(const MessageNtfy &)>;
    using SurRenoncement = std::function<void(const QString &)>;

    static constexpr int capaciteVus = 256;

    static AbonnementNtfyVivant &partage();
    explicit AbonnementNtfyVivant(Horloge &horloge, QObject *parent = nullptr);
    ~AbonnementNtfyVivant() override;

    const Etat &etat() const { return m_etat; }
    std::optional<QDateTime> dernierSigne() const { return m_dernierSigne; }

    void demarrer(const ReglageNtfy &reglage, bool headless, bool demo, SurRenoncement surRenoncement,
                  SurMessage surMessage);
    void arreter();

signals:
    void etatChange();

private:
    class Pause;
    QCoro::Task<void> tourner(quint64 generation, ReglageNtfy reglage, SurRenoncement surRenoncement,
                              SurMessage surMessage);
    QCoro::Task<EchecNtfy::Echec> passe(quint64 generation, QNetworkRequest requete, ReglageNtfy reglage,
                                        SurMessage surMessage);
    void changer(Etat etat);

    Horloge &m_horloge;
    Etat m_etat = Eteint{};
    JournalIdsNtfy m_vus{capaciteVus};
    std::optional<QDateTime> m_dernierSigne;
    quint64 m_generation = 0;
    QPointer<QNetworkReply> m_reponse;
    std::function<void()> m_reveil; // ends the back-off pause early when the ear stops
};

// Which chat card a message goes to.
namespace RoutageCarteChat {

struct Carte {
    QString id{};
    std::optional<QString> hote{};
    bool operator==(const Carte &) const = default;
};
struct Existante {
    QString id{};
    bool operator==(const Existante &) const = default;
};
struct Nouvelle {
    std::optional<QString> hote{};
    bool operator==(const Nouvelle &) const = default;
};
using Decision = std::variant<Existante, Nouvelle>;

// The latest card on the named host, or a new one there; without a name, the latest card.
Decision choisir(const QList<Carte> &cartes, const std::optional<QString> &hote,
                 const std::optional<QString> &presenti);

} // namespace RoutageCarteChat
