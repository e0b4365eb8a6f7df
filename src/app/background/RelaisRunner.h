#pragma once

#include "background/Relais.h"
#include "background/RelaisDicte.h"

#include <QCoroTask>
#include <QDateTime>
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
        std::function<void()> commandeVeille; // force night mode
    };

    struct Issue {
        bool ok = false;
        std::optional<QString> motif;
        bool operator==(const Issue &) const = default;
    };

    explicit RelaisRunner(AppState &app);

    Crochets crochets;
    const QSet<QString> &enVol() const { return m_enVol; }

    // Starts (or restarts) the loop; nothing when headless or in demo mode.
    void demarrer();
    static std::chrono::milliseconds periode();

    void passe(const QDateTime &now);
    bool declenche(const Relais &relais, const QDateTime &now) const;
    std::optional<ObservationRelais> observation(const QString &nom, const QDateTime &now) const;
    void tirer(const Relais &relais, const QDateTime &now);
    Issue dispatcher(const ActionRelais &action, const std::optional<QString> &relais);

private:
    QCoro::Task<void> boucle(quint64 generation);

    AppState &app;
    QSet<QString> m_enVol;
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
