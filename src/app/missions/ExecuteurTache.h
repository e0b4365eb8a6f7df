#pragma once

#include "missions/Mission.h"
#include "missions/TacheCrew.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <QCoroTask>

#include <memory>
#include <optional>
#include <variant>

// What one run of a crew task came to.
namespace Resultats {
struct Terminee {
    std::optional<QString> resultat;
    bool operator==(const Terminee &) const = default;
};
struct BesoinHumain {
    QString question;
    bool operator==(const BesoinHumain &) const = default;
};
struct RateLimited {
    std::optional<QDateTime> reprise;
    QString raison;
    bool operator==(const RateLimited &) const = default;
};
struct Echec {
    QString raison;
    bool operator==(const Echec &) const = default;
};
} // namespace Resultats

using ResultatTache = std::variant<Resultats::Terminee, Resultats::BesoinHumain, Resultats::RateLimited, Resultats::Echec>;

// Runs one crew task of a mission. Never fails: every failure is an outcome.
class ExecuteurTache {
public:
    virtual ~ExecuteurTache() = default;
    virtual QCoro::Task<ResultatTache> executer(TacheCrew tache, Mission mission) = 0;
    // Stops the task's run when one is going; the run then ends on its own.
    virtual void interrompre(const QString &tacheId) { Q_UNUSED(tacheId); }
};

// A one-shot wake-up that coroutines can await, whether it fired before or after they asked.
class Eveil : public QObject {
    Q_OBJECT
public:
    bool fait() const { return m_fait; }
    void eveiller()
    {
        if (!std::exchange(m_fait, true))
            emit eveille();
    }
    static QCoro::Task<void> attendre(std::shared_ptr<Eveil> eveil);

signals:
    void eveille();

private:
    bool m_fait = false;
};
