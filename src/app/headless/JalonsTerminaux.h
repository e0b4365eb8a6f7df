#pragma once

#include "windows/FenetreEtat.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

class AppState;

// Git checkpoints of the agent terminals' folders: one at a new session's birth and one at
// the start of each of its turns, when the user has switched them on.
namespace JalonsTerminaux {

inline constexpr QStringView cleActifs = u"fichiers.jalons.actifs";

// What this run of the application knows of each session's checkpoints; GUI thread only.
struct Registre {
    QSet<QString> jalonnes;
    QHash<QString, QString> identitesJalon;
    QHash<QString, FenetreEtat> etatsJalon;
};
Registre &registre();

// The user's switch, read afresh at each call; off when never set.
bool actifs();
// The transcript path the session's record names, else the session id.
QString idDurableTerminal(AppState &app, const QString &session);
// Turn 0 of a new session, taken on the checkpoint worker; nothing when switched off,
// reattached or without a folder. `repondu` runs on the GUI thread once the bookkeeping
// holds the answer, at once when there is nothing to take.
void jalonnerNaissance(AppState &app, const QString &session, const std::optional<QString> &cwd, bool neuve,
                       std::function<void()> repondu = {});
// Each move from needs-you or idle to working takes the next turn's checkpoint, numbered and
// taken off the GUI thread.
void jalonnerTour(AppState &app, const QString &session, FenetreEtat etat, const std::optional<QString> &cwd);
// Moves the checkpoints (off the GUI thread) when the session's identity has changed; whether
// it had.
bool migrerJalonsSiIdentiteADerive(AppState &app, const QString &session, const std::optional<QString> &cwd);

// Waits for the checkpoints and migrations under way.
void attendreTravaux();

} // namespace JalonsTerminaux

// The settings panel's switch.
class JalonsPanneau : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool actifs READ actifs WRITE setActifs NOTIFY actifsChanged)
public:
    explicit JalonsPanneau(QObject *parent = nullptr);
    bool actifs() const;
    void setActifs(bool actifs);

signals:
    void actifsChanged();
};
