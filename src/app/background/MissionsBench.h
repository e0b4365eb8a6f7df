#pragma once

#include "brains/Brain.h"
#include "forge/ForgeMissionCard.h"
#include "forge/ForgeProposeur.h"
#include "missions/ExecuteurTache.h"

#include <QSet>
#include <QStringList>

#include <memory>
#include <optional>

class AppState;

// Scripted doubles of the crew mission loop's collaborators, so that a mission runner can be
// driven end to end without a model or an agent tool; each records what it was asked to do.
// Nothing in the cockpit makes them at run time.
namespace MissionsBench {

// Answers from a fixed script, by the markers it finds in the prompt: a two-task plan, a goal
// check with both criteria met, a distillation card; otherwise nothing.
class BoucleBrain : public Brain {
public:
    QString id() const override { return QStringLiteral("banc-boucle"); }
    QString displayName() const override { return QStringLiteral("Banc boucle"); }
    bool isAvailable() const override { return true; }
    QCoro::Task<ResultatCerveau> complete(QString prompt, double timeout, BrainTask task) const override;
    static QString reponse(const QString &prompt);
};

// Finishes every task at once with « fait », noting its title.
class BoucleExecuteur : public ExecuteurTache {
public:
    QCoro::Task<ResultatTache> executer(TacheCrew tache, Mission mission) override;
    QStringList jouees;
};

} // namespace MissionsBench

// Behaves exactly like the loop's executor, for the memory's runs.
class MemoireBenchExecuteur final : public MissionsBench::BoucleExecuteur {};

// The forge's canned proposer: writes the report at the first turn, then announces it.
class MissionBenchProposeur final : public ForgeProposeur {
public:
    QCoro::Task<ResultatTour> prochainTour(ForgeContexteTour contexte) override;
};

// A crew mission's executor: the coder forges the report through the real tools and checks,
// the verifier's note waits once for the user's approval, the others finish at once.
class MissionBenchExecuteur final : public ExecuteurTache {
public:
    MissionBenchExecuteur(AppState &app, QString base) : app(app), base(std::move(base)) {}
    ~MissionBenchExecuteur() override { *m_vivant = false; }
    QCoro::Task<ResultatTache> executer(TacheCrew tache, Mission mission) override;

    AppState &app;
    QString base; // where the work sites are made
    // Drives the forge's turns: the canned one unless its owner scripts another.
    std::shared_ptr<ForgeProposeur> proposeur = std::make_shared<MissionBenchProposeur>();
    bool actionApprouvee = false;
    std::optional<ForgeLivrable> livraison;
    QStringList consignes;
    QSet<QString> dejaDiffere;

private:
    QCoro::Task<ResultatTache> forger(TacheCrew tache);

    // A turn may answer once the executor has gone with its runner.
    std::shared_ptr<bool> m_vivant = std::make_shared<bool>(true);
};

// A night mission's executor: the verifier's note waits once for the user's approval, every
// other run finishes with « fait ».
class VeilleBenchExecuteur final : public ExecuteurTache {
public:
    explicit VeilleBenchExecuteur(AppState &app) : app(app) {}
    QCoro::Task<ResultatTache> executer(TacheCrew tache, Mission mission) override;

    AppState &app;
    QStringList jouees;
    QSet<QString> dejaDiffere;
};
