#pragma once

#include "terminals/LecteurSons.h"
#include "terminals/ServicesTerminaux.h"

class AppState;

// The terminals' services as the application state gives them: events go to the state's
// history and toasts, sounds through the event sounds' switch and level to the system
// sounds' player, the window state through the agents' hook status files, a turned card to the
// tutorial's observer, and the speech vocabulary rebuilt.
class ServicesTerminauxEtat final : public ServicesTerminaux {
public:
    explicit ServicesTerminauxEtat(AppState &etat) : m_etat(etat) {}

    void ajouterHistorique(const QString &glyphe, const QString &texte) override;
    void afficherToast(const QString &texte) override;
    void jouerSon(Son son) override;
    void rafraichirVocabulaireVocal() override;
    void carteRetournee() override;
    FenetreEtat etatExactTerminal(const QString &sessionId, const EtatTerminal &vie,
                                  FenetreEtat repli) override;

    const LecteurSons &lecteurSons() const { return m_sons; }

private:
    AppState &m_etat;
    LecteurSons m_sons;
};
