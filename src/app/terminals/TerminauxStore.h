#pragma once

#include "shell/Crochet.h"
#include "terminals/AnimationCarte.h"
#include "terminals/JobLivraison.h"
#include "terminals/SessionTerminal.h"
#include "terminals/SurfaceTerminal.h"
#include "windows/FenetreEtat.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>

#include <QSet>
#include <QString>
#include <QStringList>
#include <chrono>

#include <functional>
#include <memory>
#include <optional>

class ServicesTerminaux;

// The one store of terminal sessions, alive for the whole run, used on the GUI thread only.
// Sessions are not saved: after a restart the surviving tmux sessions are found again.
class TerminauxStore : public QObject {
    Q_OBJECT
    Q_PROPERTY(
        QString dernierDossier READ dernierDossier WRITE setDernierDossier NOTIFY dernierDossierChanged)
    Q_PROPERTY(QString dernierRegarde READ dernierRegardeTexte NOTIFY dernierRegardeChanged)
    Q_PROPERTY(QStringList noms READ noms NOTIFY sessionsChanged)
public:
    explicit TerminauxStore(QObject *parent = nullptr);
    ~TerminauxStore() override;

    void setServices(ServicesTerminaux *services) { m_services = services; }
    ServicesTerminaux *services() const { return m_services; }

    // Sessions, in opening order.
    const QList<SessionTerminal> &sessions() const { return m_sessions; }
    void setSessions(const QList<SessionTerminal> &sessions);
    // Changes one session in place; false when no session has this id.
    bool modifier(const QString &id, const std::function<void(SessionTerminal &)> &changement);
    std::optional<qsizetype> index(const QString &id) const;
    std::optional<SessionTerminal> session(const QString &id) const;
    QStringList noms() const;

    // A new session id; ids only grow within a run, so none is ever reused.
    QString nouvelIdSession();

    const QString &dernierDossier() const { return m_dernierDossier; }
    void setDernierDossier(const QString &dossier);
    const std::optional<QString> &dernierRegarde() const { return m_dernierRegarde; }
    QString dernierRegardeTexte() const { return m_dernierRegarde.value_or(QString()); }
    void setDernierRegarde(const std::optional<QString> &id);

    // Surfaces mounted for the sessions.
    std::shared_ptr<SurfaceTerminal> surface(const QString &id) const { return m_surfaces.value(id); }
    void monterSurface(const QString &id, std::shared_ptr<SurfaceTerminal> surface);
    void oublierSurface(const QString &id);
    const QSet<QString> &surfacesMontees() const { return m_surfacesMontees; }

    // At quit: asks every surface to end, waits `grace` on this thread, then kills what is
    // left. tmux sessions themselves survive (only their clients end).
    void arreterTousLesTerminauxMaintenant(std::chrono::microseconds grace);

    // When set, makes every new surface instead of the terminal emulator.
    Crochet<std::shared_ptr<SurfaceTerminal>()> fabrique{"TerminauxStore::fabrique"};

    QList<JobLivraison> livraisons;

    // Names, cards and life of the terminals.
    std::optional<SessionTerminal> terminalNomme(const QString &nom) const;
    bool renommerTerminal(const QString &id, const QString &proposition);
    void retournerTerminal(const QString &id);
    void basculerChatTerminal(const QString &id);
    void retournerTousLesTerminaux();
    // Every card on the same face, each one that turns on the spring.
    void poserVersoDesTerminaux(bool verso);
    void majVieTerminal(const QString &id, const EtatTerminal &etat);
    FenetreEtat etatTerminal(const QString &id, const QDateTime &maintenant) const;
    // The same of every session, in store order: asking each by its id would search the list
    // once a session.
    QList<FenetreEtat> etatsTerminaux(const QDateTime &maintenant) const;
    // What the cockpit read on a live terminal's screen (a question, work under way, a prompt
    // at rest, a terminal found again quiet), the agent's hooks aside; none while the screen
    // says nothing it knows.
    std::optional<FenetreEtat> lectureEcran(const QString &id) const;
    // When the terminal's recent activity stops counting as work, if that is still to come:
    // its window state may change then with nothing else changing.
    std::optional<QDateTime> finActiviteRecente(const QString &id, const QDateTime &maintenant) const;

signals:
    void sessionsChanged();
    // A terminal took another call sign.
    void terminalRenomme(const QString &id, const QString &nom);
    void dernierDossierChanged();
    void dernierRegardeChanged();
    void surfacesMonteesChanged();
    // Sent just before the sessions change, for the cards whose change is animated: the
    // views animate that change of these cards this way (ModeleTerminaux carries it per row).
    void carteAnimee(const QStringList &ids, AnimationCarte animation);

private:
    FenetreEtat etatTerminalA(qsizetype i, const QDateTime &maintenant) const;
    QList<SessionTerminal> m_sessions;
    QHash<QString, std::shared_ptr<SurfaceTerminal>> m_surfaces;
    int m_compteur = 0;
    QString m_dernierDossier;
    std::optional<QString> m_dernierRegarde;
    QSet<QString> m_surfacesMontees;
    ServicesTerminaux *m_services = nullptr;
};
