#pragma once

#include "kit/agents/GrilleTerminal.h"
#include "terminals/ConfigTerminal.h"
#include "terminals/EtatTerminal.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

// What the rest of the cockpit holds for one terminal: start its child, type into it,
// read its screen back, hear of its life. Every callback runs on the GUI thread.
class SurfaceTerminal {
public:
    virtual ~SurfaceTerminal() = default;

    virtual std::optional<qint32> pid() const = 0;
    // The child's pid while it is still this surface's child: once it is reaped, its number may
    // already be another program's.
    virtual std::optional<qint32> pidEnCours() const { return pid(); }
    virtual void demarrer(const ConfigTerminal &config,
                          std::function<void(const EtatTerminal &)> quandEtat) = 0;
    virtual void ecrire(const QString &texte) = 0;
    virtual void afficherApercu(const QByteArray &png, std::optional<int> colonnes) = 0;
    virtual GrilleTerminal grille() const = 0;
    virtual QString tampon() const = 0;
    // The screen may trail what the program has already sent: after this, tampon() shows it.
    virtual void rattraper() {}
    // Whether the program in the terminal asked for bracketed paste: only then may a text
    // travel between the paste markers, which any other program shows as typed keys.
    virtual bool collageEncadre() const = 0;
    virtual void prendreLeClavier() = 0;
    // The focus went to another window: a take of the keyboard still pending gives up.
    virtual void renoncerAuClavier() {}
    virtual void surPriseDeClavier(std::function<void()> action) = 0;
    virtual void surCollageImage(std::function<bool()> action) = 0;
    virtual void surCheminClique(std::function<void(const QString &)> action) = 0;
    virtual void terminer(bool force) = 0;
};
