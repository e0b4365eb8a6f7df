#pragma once

#include "app/door/PorteCommande.h"

#include <QObject>
#include <QProcessEnvironment>

#include <functional>
#include <memory>

class InjecteurPorte;

// Decides when the control door runs and holds the current one. Each start makes a new
// door, hence a new token and usually a new port; the door never runs in demo mode.
class CommutateurPorte : public QObject {
    Q_OBJECT
public:
    // `actif` reads the user's switch (ReglagePorte) each time it is needed. The
    // injector, when given, loses its MCP configurations when the door stops.
    CommutateurPorte(ExecuteurPorte &executeur, bool demoSeed, std::function<bool()> actif,
                     InjecteurPorte *injecteur = nullptr, LimitesPorte limites = {},
                     QObject *parent = nullptr);
    ~CommutateurPorte() override;

    // WX_DEMO_SEED equal to "1".
    static bool demoSeedDepuis(const QProcessEnvironment &env);

    // Starts a door unless one runs, in demo mode, or when switched off.
    void demarrerPorte();
    // Stops the current door, if any; a new one may be started at once.
    void arreterPorte();
    // The switch was turned ("wx.togglePorte"): start when it is now on, stop otherwise.
    void basculer();

    PorteCommande *porte() const { return m_porte.get(); }

signals:
    void porteChangee();

private:
    ExecuteurPorte &m_executeur;
    bool m_demoSeed;
    std::function<bool()> m_actif;
    InjecteurPorte *m_injecteur;
    LimitesPorte m_limites;
    std::unique_ptr<PorteCommande> m_porte;
};
