#pragma once

#include "background/Relais.h"
#include "background/RelaisDicte.h"
#include "shell/Crochet.h"

#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

class AppState;

// Looks at every armed relay once a second and fires the ones whose source has finished or
// needs the user: types into another agent, starts a crew mission, tells the user or goes to
// sleep, and records the outcome on the relay. GUI thread only.
class RelaisRunner : public QObject {
    Q_OBJECT
public:
    // What firing calls in subsystems that own it; each does nothing until its owner plugs in.
    struct Crochets {
        Crochet<void()> commandeVeille{"RelaisRunner::Crochets::commandeVeille"}; // force night mode
    };

    struct Issue {
        bool ok = false;
        std::optional<QString> motif;
        bool operator==(const Issue &) const = default;
    };

    // Relays fired in one pass at most. Those that hold together wait their turn in the order
    // they fired: a pass stays short whatever their number, and the door keeps answering.
    static constexpr int parPasse = 8;
    // Missions started by relays that may stand at once (running, or waiting for the user): each
    // has its cards and its work site, so past these a mission relay waits in the queue for one
    // to end. The same number as the agents the start governor lets start together.
    static constexpr int missionsMax = 3;

    explicit RelaisRunner(AppState &app);

    Crochets crochets;
    // Fired or waiting their turn.
    const QSet<QString> &enVol() const { return m_enVol; }
    const QStringList &enFile() const { return m_aTirer; }
    // The missions relays started that still stand.
    int missionsEnCours() const;

    // Starts (or restarts) the loop; nothing when headless or in demo mode.
    void demarrer();
    static std::chrono::milliseconds periode();

    void passe(const QDateTime &now);
    bool declenche(const Relais &relais, const QDateTime &now) const;
    std::optional<ObservationRelais> observation(const QString &nom, const QDateTime &now) const;
    // Fires it and records the outcome; the card and the save follow unless `rafraichir` is off.
    void tirer(const Relais &relais, const QDateTime &now, bool rafraichir = true);
    Issue dispatcher(const ActionRelais &action, const std::optional<QString> &relais);

private:
    QCoro::Task<void> boucle(quint64 generation);
    // What one pass has seen of each terminal source, so that each is looked at once a pass.
    using Vues = QHash<QString, std::optional<ObservationRelais>>;
    bool declenche(const Relais &relais, const QDateTime &now, Vues &vues) const;
    // Whether that mission still stands (planned, running or waiting for the user).
    bool debout(const QString &missionId) const;
    // A queued relay's turn, when it is still armed.
    bool tirerEnFile(const QString &id, const QDateTime &now);

    AppState &app;
    QSet<QString> m_enVol;
    QStringList m_aTirer;
    QStringList m_missions;
    int m_demarrages = 0; // mission relays handed to the governor, not started yet
    bool m_tenus = false; // mission relays were waiting for their turn at the last pass
    quint64 m_generation = 0;
};

// The relay operations of the central state.
namespace OperationsRelais {
// Prunes, shows or hides the relay card, asks for a layout pass and a save.
void rafraichirRelais(AppState &app);
// Arms a dictated relay; nothing when its terminal is not open (said to the user).
std::optional<Relais> poserRelais(AppState &app, const RelaisDicte &dicte);
// Cancels the relays on that source, every armed one for the empty name; how many.
int annulerRelais(AppState &app, const QString &nom);
// Says and records the armed relays, and refreshes their card.
void montrerRelais(AppState &app);
} // namespace OperationsRelais
