#pragma once

#include <QtGlobal>

#include <optional>

// Whether a terminal holds the keyboard, so the cockpit's own shortcuts step aside.
namespace FocusTerminal {
bool tientLeClavier();
// Key presses and mouse clicks the user gave the cockpit's windows so far. A terminal taking the
// keyboard on its own, later than the gesture that asked for it, yields once this has moved on.
quint64 gestesUtilisateur();
// The keyboard goes to something the user just chose over the terminal (a card's name field):
// counted as a gesture, so a hand-off the same click asked for yields.
void clavierDonneAilleurs();

// A focus given now on behalf of something asked earlier (the sessions of a scene re-attached
// once tmux has answered): while one lives, that focus dates from `geste`, so it brings the
// keyboard along only when the user has pressed and clicked nothing since.
class DemandeAnterieure {
public:
    explicit DemandeAnterieure(quint64 geste);
    ~DemandeAnterieure();
    DemandeAnterieure(const DemandeAnterieure &) = delete;
    DemandeAnterieure &operator=(const DemandeAnterieure &) = delete;

private:
    std::optional<quint64> m_avant;
};
// The gesture count a focus given now dates from: the earlier request's, else the current one.
quint64 gesteDeLaDemande();
} // namespace FocusTerminal
