#pragma once

#include "session/SauvegardeSession.h"
#include "session/SessionData.h"

#include <functional>
#include <optional>

class AppState;

// The session of the cockpit: what of the state is saved, and how a saved file is applied
// back at start-up. Sections whose owning store is not part of this build yet (generated
// cards, night log) are kept as read and written back unchanged, so that no saved work is
// lost in between. Missions, jobs and relays are read into and written from their stores.
class SessionCockpit {
public:
    SessionCockpit(AppState &app, SauvegardeSession::Dossier dossier);
    ~SessionCockpit();

    void scheduleSave() { sauvegarde_.scheduleSave(); }
    void persistSession() { sauvegarde_.persistSession(); }
    void persistSessionNow() { sauvegarde_.persistSessionNow(); }
    // Once, at construction, outside demo mode. Requests no save.
    void restoreSession();

    std::optional<SessionData> sessionSnapshot() const;
    void appliquer(const SessionData &donnees);
    SauvegardeSession &sauvegarde() { return sauvegarde_; }

private:
    void appliquerScenes(const SessionData &donnees);
    // What the restore found wrong with the file, said once in the history.
    void direLecture();

    AppState &app;
    SessionData conserves;
    SauvegardeSession sauvegarde_;
    bool lectureDite_ = false;
};
