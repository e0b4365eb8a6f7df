#pragma once

#include <QList>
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
// screen shows none that can be read. Holds no state: any thread.
std::optional<Demande> lire(const QString &ecran, const QString &cli);
// The number character of a numbered line: the first numeric character, when a full stop
// follows it.
std::optional<QChar> puce(const QString &ligne);

} // namespace ApprobationTUI
