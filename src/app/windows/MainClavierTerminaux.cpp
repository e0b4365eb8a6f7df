#include "windows/MainClavierTerminaux.h"

#include "terminals/TerminauxStore.h"
#include "terminals/FocusTerminal.h"
#include "windows/FenetresStore.h"

MainClavierTerminaux::MainClavierTerminaux(FenetresStore &fenetres, TerminauxStore &terminaux,
                                           QObject *parent)
    : QObject(parent), m_fenetres(fenetres), m_terminaux(terminaux)
{
    connect(&fenetres, &FenetresStore::focusIdChanged, this, &MainClavierTerminaux::suivre);
    connect(&terminaux, &TerminauxStore::sessionsChanged, this, &MainClavierTerminaux::suivre);
    connect(&terminaux, &TerminauxStore::surfacesMonteesChanged, this, &MainClavierTerminaux::suivre);
    suivre();
}

void MainClavierTerminaux::suivre()
{
    QHash<QString, MainDuClavier> suivantes;
    const quint64 geste = FocusTerminal::gestesUtilisateur();
    const quint64 demande = FocusTerminal::gesteDeLaDemande();
    for (const SessionTerminal &s : m_terminaux.sessions()) {
        const auto surface = m_terminaux.surface(s.sessionId);
        const bool montre = surface && m_terminaux.surfacesMontees().contains(s.sessionId) &&
                            CarteTerminal::corps(true, s.vie) == CarteTerminal::Corps::terminal;
        MainDuClavier main = m_mains.value(s.sessionId);
        const bool etaitAuRegard = main.active();
        const bool auRegard = m_fenetres.focusId() == s.sessionId;
        // The terminal first: a card focused and brought alive at once still takes it once.
        bool prendre = main.setTerminalMontre(montre, geste);
        prendre = main.setActive(auRegard, demande, geste) || prendre;
        suivantes.insert(s.sessionId, main);
        if (prendre)
            surface->prendreLeClavier();
        else if (surface && etaitAuRegard && !auRegard)
            surface->renoncerAuClavier();
    }
    m_mains = std::move(suivantes);
}
