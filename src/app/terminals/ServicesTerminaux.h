#pragma once

#include "terminals/EtatTerminal.h"
#include "windows/FenetreEtat.h"

#include <QString>

// What the terminals ask of the rest of the cockpit (history, toasts, sounds, voice
// vocabulary, tutorial, hook status). The application state implements it.
class ServicesTerminaux {
public:
    enum class Son { attention, fin, echec };

    virtual ~ServicesTerminaux() = default;

    virtual void ajouterHistorique(const QString &glyphe, const QString &texte) = 0;
    virtual void afficherToast(const QString &texte) = 0;
    virtual void jouerSon(Son son) = 0;
    virtual void rafraichirVocabulaireVocal() = 0;
    virtual void carteRetournee() = 0;
    // The agent's own hook status when it reported one, else the screen's verdict.
    virtual FenetreEtat etatExactTerminal(const QString &sessionId, const EtatTerminal &vie,
                                          FenetreEtat repli) = 0;
};
