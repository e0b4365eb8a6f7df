#pragma once

#include "forge/ForgeChantier.h"
#include "forge/ForgeMissionCard.h"
#include "shell/Crochet.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class AppState;
class Echeance;

// The forge's state in the cockpit: the one mission card, the green light that waits and the
// armed resumption. In memory only: a launch starts with none of them.
class ForgeMissions : public QObject {
    Q_OBJECT
    // The card as the view draws it; empty when no card is shown.
    Q_PROPERTY(QVariantMap carte READ cartePourVue NOTIFY carteChanged)
public:
    static constexpr QLatin1StringView forgeMissionCardId{"card.forge.mission"};

    explicit ForgeMissions(AppState &app);
    ~ForgeMissions() override;

    const std::optional<ForgeMissionCard> &forgeMissionCard() const { return m_carte; }
    void showForgeMission(ForgeMissionCard carte);
    Q_INVOKABLE void closeForgeMission();
    // The card's new phase, when a card is shown.
    void changerEtat(ForgeMissionEtat etat);
    // Opens a deliverable with the user's default application (never a launcher file).
    void forgeOuvrir(const ForgeLivrable &livrable);
    void forgeIssueLinear(const ForgeLivrable &livrable);

    // The green light of the mission that waits: at most one; a new one replaces it unrun.
    bool feuVertEnAttente() const { return bool(m_feuVert); }
    void poserFeuVert(std::function<void(bool accorde)> action);
    Q_INVOKABLE void confirmForgeMission() { trancher(true); }
    Q_INVOKABLE void cancelForgeMission() { trancher(false); }

    // Counts as activity even with no card shown.
    void appendForgeJournal(const QString &ligne);
    // One resumption at a time: the first armed stands until it fires. It resumes from the
    // work site's first mission text, at most `reprisesMax` times a work site; false when this
    // one has had them all.
    static constexpr int reprisesMax = 3;
    bool armerRepriseForge(QString mission, ForgeChantier chantier, QDateTime a);
    const std::optional<QDateTime> &forgeRepriseArmee() const { return m_reprise; }
    // Runs a resumed mission: the execution, unless a test puts another.
    Crochet<void(QString mission, ForgeChantier chantier)> relancer{"ForgeMissions::relancer"};

    // The view's verbs, given a deliverable's rank on the card.
    Q_INVOKABLE void ouvrirLivrable(int rang);
    Q_INVOKABLE void linearLivrable(int rang);

    // What the card view shows of a card (the rows, the last lines, the names); pure.
    static QVariantMap pourVue(const ForgeMissionCard &carte);

signals:
    void carteChanged();

private:
    void trancher(bool accorde);
    std::optional<ForgeLivrable> livrable(int rang) const;
    QVariantMap cartePourVue() const { return m_carte ? pourVue(*m_carte) : QVariantMap{}; }

    AppState &app;
    std::optional<ForgeMissionCard> m_carte;
    std::function<void(bool)> m_feuVert;
    std::optional<QDateTime> m_reprise;
    std::unique_ptr<Echeance> m_minuterieReprise;
    QHash<QUuid, QString> m_originaux;
    QHash<QUuid, int> m_reprisesFaites;
};
