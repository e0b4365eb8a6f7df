#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class Horloge;
class QObject;

// Replies typed into the tmux pane where an agent works, when no terminal of the cockpit
// takes them. tmux runs on the tmux queue, off the GUI thread, with its time-out.
namespace TmuxCodex {

struct Cible {
    QString session;
    QString pane; // "%N"
    bool operator==(const Cible &) const = default;
};

// The format of the pane listing read by `choisir`.
QString formatPanes();
// The first pane in `chantier` (paths compared once standardised) whose foreground program is
// not a login shell: typing into a bare shell would run the reply as a command.
std::optional<Cible> choisir(const QString &listing, const QString &chantier, const QStringList &shells);
// The shells of /etc/shells, by program name.
QStringList shellsDuSysteme();

// The pane found for a working folder, handed to the GUI thread.
void chercher(const QString &chantier, std::function<void(std::optional<Cible>)> ensuite);
// Types `texte` literally into the pane, then Enter 400 ms later; replies to one pane go one
// after the other. `fini` says whether the text was typed. Nothing more happens once
// `contexte` (the owner of `horloge`'s user) is gone.
void envoyer(const QString &texte, const QString &pane, QObject *contexte, Horloge &horloge,
             std::function<void(bool)> fini);

} // namespace TmuxCodex
