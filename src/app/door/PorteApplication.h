#pragma once

#include "app/door/ApplicationPorte.h"
#include "app/door/CommutateurPorte.h"
#include "app/door/DispatcheurPorte.h"
#include "app/door/InjecteurPorte.h"

#include <QObject>
#include <QSet>

class AppState;

// The application's side of the control door, assembled on the central state: the
// dispatcher carrying verbs out, the switch that starts and stops the door, and the
// injector that equips agent terminals. What the state offers today is wired here; the
// other verbs answer "pas encore câblé" until their subsystems override them.
class PorteApplication : public ApplicationPorte {
public:
    explicit PorteApplication(AppState &etat, LimitesPorte limites = {});
    ~PorteApplication() override;

    // Called by the root view once shown, and at its tear-down.
    void demarrerPorte() { m_commutateur.demarrerPorte(); }
    void arreterPorte() { m_commutateur.arreterPorte(); }

    CommutateurPorte &commutateur() { return m_commutateur; }
    DispatcheurPorte &dispatcheur() { return m_dispatcheur; }
    InjecteurPorte &injecteur() { return m_injecteur; }

    bool soumettre(const QString &texte) override;
    void addHistory(const QString &glyphe, const QString &texte) override;
    void showToast(const QString &texte) override;
    QDateTime maintenant() override;
    QString themeNomme() override;
    std::optional<PlanPorte> planNomme(const QString &texte) override;
    QList<SessionPorte> sessions(const QDateTime &maintenant) override;
    std::optional<QString> terminalNomme(const QString &nom) override;
    std::optional<MondeVoix> mondeVoix() override;
    QString dossierDeSceneCourante() override;
    bool memoireCablee() override { return true; }
    MemoirePorte *memoire() override;
    MemoirePorte::Scene sceneActive() override;
    std::optional<bool> poserStatut(const QString &session, StatutPipe statut, const QDateTime &a) override;
    void poserRaison(const QString &session, const QString &texte) override;
    void oublierStatutExact(const QString &session) override;

private:
    // A closed terminal's MCP configuration holds the door's token: it goes with the terminal.
    void suivreFermetures();

    AppState &m_etat;
    DispatcheurPorte m_dispatcheur;
    InjecteurPorte m_injecteur;
    CommutateurPorte m_commutateur;
    QSet<QString> m_ouvertes; // session ids open at the store's last change
    QMetaObject::Connection m_suivi;
};
