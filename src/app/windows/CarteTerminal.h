#pragma once

#include "kit/agents/TeinteLanceur.h"
#include "terminals/EtatTerminal.h"
#include "terminals/TexteEnAttente.h"

#include <QColor>
#include <QString>
#include <QStringList>

#include <optional>

struct SessionTerminal;

// What a terminal window card shows, decided without a window so the views stay thin.
namespace CarteTerminal {

// The terminal while a surface is mounted and its child starts or runs, and still once a
// child that ran has ended: its last screen stays, with how it ended. Otherwise the end panel,
// which also stands in until the surface arrives and for a child that never started.
enum class Corps { terminal, fin };
Corps corps(bool surfaceMontee, const EtatTerminal &vie, bool aTourne = false);
// How the terminal's tool ended ("terminé (code 1)"); empty while it starts or runs.
QString fin(const EtatTerminal &vie);

// The texts a terminal holds back, as its card says it: how many, the start of the oldest;
// and, for its tooltip, why it waits and what becomes of it. Never called with none.
QString attente(const QList<TexteEnAttente> &textes);
QString attenteAide(const QString &nom, const QList<TexteEnAttente> &textes);

// Every accent of the card (glyph, gaze border, comet, outline, back face) in this colour.
QColor teinte(TeinteLanceur teinte);

// The header's detail: the live title, or the working folder's last component until one comes.
QString detail(const SessionTerminal &session);
// The card as one accessibility element: "Terminal <call sign> — <tool>".
QString etiquette(const SessionTerminal &session);

// Files the agent produced, newest first, with the title each gets in the files menu.
QStringList fichiersRecents(const QStringList &fichiers);
QString titreFichier(const QString &chemin);

// The chat face needs a transcript reader for the tool.
bool aUnLecteurDeTranscription(const QString &cliId);

} // namespace CarteTerminal

// When the card's terminal takes the keyboard: as its live terminal appears on a focused card,
// and each time the card becomes focused while it shows one. Losing focus hands nothing back.
// `geste` counts the user's key presses and clicks: a terminal that appears after the user
// pressed or clicked anything since its card got the focus leaves the keyboard where the user put
// it (a palette opened while the agent starts keeps what is typed). A focus given on behalf of an
// earlier request dates from that request's `gesteDemande`: any gesture since keeps the keyboard
// where it is, even when the terminal already shows.
class MainDuClavier {
public:
    // Each returns true when the terminal is to take the keyboard now.
    bool setTerminalMontre(bool montre, quint64 geste = 0);
    bool setActive(bool active, quint64 geste = 0) { return setActive(active, geste, geste); }
    bool setActive(bool active, quint64 gesteDemande, quint64 geste);
    bool active() const { return m_active; }

private:
    bool m_montre = false;
    bool m_active = false;
    quint64 m_gesteActivation = 0;
};

// The call sign renamed in place: a click opens a field prefilled with the name; Return hands
// the typed name on (the store validates it), Escape drops it. Nothing else ends the editing.
class NomEditable {
public:
    bool edite() const { return m_edite; }
    const QString &saisie() const { return m_saisie; }
    bool champActif() const { return m_champActif; }

    void cliquer(const QString &nomActuel);
    void taper(const QString &texte);
    void perdreLeFocus();
    // The name to rename to; none when the field was not open.
    std::optional<QString> valider();
    void echapper();

private:
    bool m_edite = false;
    QString m_saisie;
    bool m_champActif = false;
};
