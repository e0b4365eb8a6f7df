#pragma once

#include "canvas/KindNoeud.h"
#include "canvas/NoeudCanvas.h"
#include "scenes/AnimationLayout.h"
#include "shell/AgentKind.h"
#include "windows/FenetreAgent.h"
#include "windows/FenetreDoc.h"
#include "windows/PlanFenetres.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

class LayoutStore;

// What the window manager knows of the canvas: the open crew windows, the order rank of every
// other node, the focused, featured, maximised and staged nodes, the hidden ones and the plan.
// The layout pass and the views derive from it the nodes to place and their display order.
// GUI thread only; each field announces its own change.
class FenetresStore : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString focusId READ focusIdTexte NOTIFY focusIdChanged)
    Q_PROPERTY(QString vedetteId READ vedetteIdTexte NOTIFY vedetteIdChanged)
    Q_PROPERTY(bool voliereVisible READ voliereVisible WRITE setVoliereVisible NOTIFY voliereVisibleChanged)
    Q_PROPERTY(QString agrandieId READ agrandieIdTexte NOTIFY agrandieIdChanged)
    Q_PROPERTY(QString stageId READ stageIdTexte NOTIFY stageIdChanged)
    Q_PROPERTY(QString plan READ planTexte NOTIFY planChanged)
    Q_PROPERTY(bool planAuto READ planAuto NOTIFY planAutoChanged)
    Q_PROPERTY(bool selecteurPlanVisible READ selecteurPlanVisible WRITE setSelecteurPlanVisible NOTIFY
                   selecteurPlanVisibleChanged)
    Q_PROPERTY(QStringList idsOrdonnes READ idsOrdonnes NOTIFY ordreChanged)
    // How the change being announced is to be shown (entering or leaving the stage).
    Q_PROPERTY(QVariantMap animationTransition READ animationTransitionPourVue)
public:
    explicit FenetresStore(QObject *parent = nullptr);

    const QList<FenetreAgent> &fenetres() const { return m_fenetres; }
    void setFenetres(QList<FenetreAgent> valeur);
    const QList<FenetreDoc> &docs() const { return m_docs; }
    void setDocs(QList<FenetreDoc> valeur);
    const std::optional<QString> &focusId() const { return m_focusId; }
    void setFocusId(std::optional<QString> valeur);
    const std::optional<QString> &vedetteId() const { return m_vedetteId; }
    void setVedetteId(std::optional<QString> valeur);
    bool voliereVisible() const { return m_voliereVisible; }
    void setVoliereVisible(bool valeur);
    const std::optional<QString> &agrandieId() const { return m_agrandieId; }
    void setAgrandieId(std::optional<QString> valeur);
    const std::optional<QString> &stageId() const { return m_stageId; }
    void setStageId(std::optional<QString> valeur);
    // The aviary's visibility saved when the stage was entered; not observed.
    std::optional<bool> voliereAvantStage;
    const QHash<QString, double> &rangs() const { return m_rangs; }
    void setRangs(QHash<QString, double> valeur);
    // Adds and removes ranks in place, as one change: new nodes ranked after all others extend
    // the display order rather than sorting it again.
    void changerRangs(const QList<std::pair<QString, double>> &ajouts, const QStringList &retraits);
    // Counts the changes of the ranks: while it holds, no rank was given, moved or taken.
    quint64 versionRangs() const { return m_versionRangs; }
    const QSet<QString> &masquees() const { return m_masquees; }
    void setMasquees(QSet<QString> valeur);
    PlanFenetres plan() const { return m_plan; }
    void setPlan(PlanFenetres valeur);
    bool planAuto() const { return m_planAuto; }
    void setPlanAuto(bool valeur);
    bool selecteurPlanVisible() const { return m_selecteurPlanVisible; }
    void setSelecteurPlanVisible(bool valeur);

    // The nodes the layout places: the crew windows, then every ranked id of a known kind,
    // by rank then id.
    QList<NoeudCanvas> noeuds() const;
    // The visible nodes in display order: hidden ones left out, the featured one first.
    QStringList idsOrdonnes() const;
    // The place of a node in that order; none when it is hidden or unknown.
    std::optional<qsizetype> placeOrdonnee(const QString &id) const;
    // One past the largest rank of all nodes; 1 with none.
    double prochainRang() const;
    // The plan for n windows: the chosen one, or, while automatic, by their count.
    PlanFenetres planPour(int n) const;
    // Some visible node is not an agent card.
    bool aDesSurfacesDeTravail() const;
    std::optional<FenetreAgent> fenetre(AgentKind kind) const;
    bool estOuverte(AgentKind kind) const { return fenetre(kind).has_value(); }
    // The role whose window has the focus; none for any other focus.
    std::optional<AgentKind> focus() const;
    void setFocus(std::optional<AgentKind> kind);
    // The ranks of the ids of one kind, and their replacement leaving every other rank alone.
    QHash<QString, double> rangsDe(KindNoeud kind) const;
    void poser(KindNoeud kind, const QHash<QString, double> &rangs);

    // A window is on the stage.
    bool stageActif() const { return m_stageId.has_value(); }
    // A featured window that went away: the plan, here and in the active scene, turns
    // automatic again; the chosen plan itself stays.
    void oublierLaVedetteDisparue(LayoutStore &geo);

    // Changes made while one lives are shown with its animation.
    AnimationLayout animationTransition() const { return m_transition; }
    class Transition {
    public:
        Transition(FenetresStore &store, AnimationLayout animation)
            : m_store(store), m_avant(store.m_transition)
        {
            store.m_transition = animation;
        }
        ~Transition() { m_store.m_transition = m_avant; }
        Transition(const Transition &) = delete;
        Transition &operator=(const Transition &) = delete;

    private:
        FenetresStore &m_store;
        AnimationLayout m_avant;
    };

signals:
    void fenetresChanged();
    void docsChanged();
    void focusIdChanged();
    void vedetteIdChanged();
    void voliereVisibleChanged();
    void agrandieIdChanged();
    void stageIdChanged();
    void rangsChanged();
    void masqueesChanged();
    void planChanged();
    void planAutoChanged();
    void selecteurPlanVisibleChanged();
    // The nodes or their display order may have changed.
    void ordreChanged();

private:
    QString focusIdTexte() const { return m_focusId.value_or(QString()); }
    QString vedetteIdTexte() const { return m_vedetteId.value_or(QString()); }
    QString agrandieIdTexte() const { return m_agrandieId.value_or(QString()); }
    QString stageIdTexte() const { return m_stageId.value_or(QString()); }
    QString planTexte() const { return toRaw(m_plan); }
    QVariantMap animationTransitionPourVue() const { return m_transition.pourVue(); }

    QList<FenetreAgent> m_fenetres;
    QList<FenetreDoc> m_docs;
    std::optional<QString> m_focusId;
    std::optional<QString> m_vedetteId;
    bool m_voliereVisible = false;
    std::optional<QString> m_agrandieId;
    std::optional<QString> m_stageId;
    QHash<QString, double> m_rangs;
    quint64 m_versionRangs = 0;
    QSet<QString> m_masquees;
    PlanFenetres m_plan = PlanFenetres::Grille;
    bool m_planAuto = true;
    bool m_selecteurPlanVisible = false;
    AnimationLayout m_transition;

    // Every card asks for its place in the order on each change: the order is worked out
    // once per change of what it derives from, not once per card.
    struct Ordre {
        QList<NoeudCanvas> noeuds;
        QStringList ids;
        QHash<QString, qsizetype> places;
    };
    const Ordre &ordre() const;
    bool prolongerOrdre(const QList<std::pair<QString, double>> &ajouts);
    mutable std::optional<Ordre> m_ordre;
};
