#pragma once

#include <QList>
#include <QStringList>
#include <QString>

#include <optional>

// The approval prompt an agent's text interface shows, read from the plain text of its screen
// so the cockpit can offer its choices as buttons and answer with the right keys.
namespace ApprobationTUI {

struct Choix {
    QString touche; // the number typed to choose it; empty for an action
    QString libelle;
    std::optional<bool> coche;
    int rang = 0;
    bool estAction = false;
    bool operator==(const Choix &) const = default;
    // "action." and the label for an action, the key for a numbered choice.
    QString id() const { return estAction ? QStringLiteral("action.") + libelle : touche; }
};

struct Demande {
    QString question;
    QList<Choix> choix;
    QList<Choix> actions;
    bool confirme = false;
    bool navigue = false;
    std::optional<int> curseur;
    bool operator==(const Demande &) const = default;
};

// The prompt on `ecran` (lines separated by LF) for the agent tool `cli`; none when the
// screen shows none that can be read. Its choices are the last list numbered from 1 on the
// screen, read without box borders and without the tool's own chrome (banner, tips, footer).
// Holds no state: any thread.
std::optional<Demande> lire(const QString &ecran, const QString &cli);
// The number character of a numbered line: the first numeric character, when a full stop
// follows it.
std::optional<QChar> puce(const QString &ligne);

} // namespace ApprobationTUI

// What one click on a choice or an action of the approval panel types into the terminal.
namespace ReponseApprobation {

inline const QString basFleche = QStringLiteral("\x1b[B");
inline const QString hautFleche = QStringLiteral("\x1b[A");
inline const QString entree = QStringLiteral("\r");
inline constexpr int delaiEntreeMs = 400;

struct Reponse {
    QStringList touches; // typed at once, one sequence each, in order
    bool entreeApres = false; // a carriage return 400 ms later
    bool cacher = false;      // the prompt counts as answered
    bool operator==(const Reponse &) const = default;
};

Reponse pour(const ApprobationTUI::Demande &demande, const ApprobationTUI::Choix &clique);

} // namespace ReponseApprobation
