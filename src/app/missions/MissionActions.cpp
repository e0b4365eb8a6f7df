#include "missions/MissionActions.h"

#include "canvas/Choregraphe.h"
#include "missions/ApprobationsEtat.h"
#include "missions/MachineTache.h"
#include "missions/MissionCalcul.h"
#include "missions/MissionRunner.h"
#include "missions/MissionStore.h"
#include "scenes/LayoutStore.h"
#include "shell/BadgeDock.h"
#include "shell/Traduction.h"
#include "state/AppState.h"

#include <QPointer>
#include <QTimer>

void reprendreMission(AppState &app, const QString &id)
{
    app.missionStore().maj(id, [](Mission &m) {
        for (TacheCrew &t : m.taches)
            if (MachineTache::autorisee(t.etat, EtatTache::EnAttente)) {
                t.etat = EtatTache::EnAttente;
                t.outilCourant.reset();
            }
        m.statut = MissionCalcul::statut(m);
    });
    app.choreograph(QStringLiteral("mission-maj"), true, false);
    rafraichirBadgeDock(app);
    app.scheduleSave();
    QPointer<AppState> etat(&app);
    QTimer::singleShot(0, &app, [etat, id] {
        if (etat)
            etat->missionRunner().lancer(id);
    });
}

void retirerTravauxDeMission(AppState &app, const QString &id)
{
    const std::optional<Mission> m = app.missionStore().mission(id);
    if (m && app.aUnMissionRunner())
        for (const TacheCrew &t : m->taches)
            app.missionRunner().executeur().interrompre(t.id);
    QStringList retirees;
    for (const ActionEnAttente &a : app.approbations().attentes())
        if (a.missionId == id)
            retirees << a.id;
    for (const QString &a : std::as_const(retirees))
        expirerApprobation(app, a);
}

void annulerMission(AppState &app, const QString &id)
{
    app.missionStore().maj(id, [](Mission &m) {
        for (TacheCrew &t : m.taches) {
            if (t.etat == EtatTache::Terminee || t.etat == EtatTache::Annulee)
                continue;
            if (MachineTache::autorisee(t.etat, EtatTache::Annulee)) {
                t.etat = EtatTache::Annulee;
                t.raison = L(QStringLiteral("annulée par l'humain"));
                t.outilCourant.reset();
            }
        }
        m.statut = EtatMission::Annulee;
    });
    // A cancelled mission's runs stop now, and what they hold leaves the queue: left going they
    // would keep working, and a late approval would set a cancelled task going again.
    retirerTravauxDeMission(app, id);
    const std::optional<Mission> m = app.missionStore().mission(id);
    app.addHistory(QStringLiteral("✕"), Lf(QStringLiteral("Mission annulée : %@"), m ? m->titre : QString()));
    app.choreograph(QStringLiteral("mission-maj"), true, false);
    rafraichirBadgeDock(app);
    app.scheduleSave();
}

void fermerMission(AppState &app, const QString &id)
{
    retirerTravauxDeMission(app, id);
    app.missionStore().retirer(id);
    const QString noeud = QStringLiteral("mission.") + id;
    app.geo().retirerPosition(noeud);
    app.geo().retirerSize(noeud);
    QSet<QString> epingles = app.choregraphe().epingles();
    if (epingles.remove(noeud))
        app.choregraphe().setEpingles(epingles);
    app.choreograph(QStringLiteral("mission-fermee"), true, false);
    app.scheduleSave();
}
