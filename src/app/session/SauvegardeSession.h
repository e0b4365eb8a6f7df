#pragma once

#include "session/SessionData.h"
#include "shell/Crochet.h"

#include <QDateTime>
#include <QString>
#include <QThreadPool>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class Echeance;
class Horloge;

// Keeps "session.json" in step with the state: a save one second after the last request, but
// never later than one second after the first request it covers, so steady changes still land;
// the snapshot taken on the GUI thread and written by one serial worker; a synchronous save
// at termination that lands after any write still queued; the one restore at start-up.
// A write that fails leaves the previous file; `quandEcriture` hears of each write's outcome.
class SauvegardeSession {
public:
    // Takes the snapshot on the GUI thread; nothing when the state must not be saved.
    using Instantane = std::function<std::optional<SessionData>()>;
    // The state directory, evaluated at every save and at the restore.
    using Dossier = std::function<QString()>;

    static constexpr std::chrono::milliseconds delai{1000};
    static constexpr std::chrono::milliseconds attenteMax{1000};

    SauvegardeSession(Horloge &horloge, Dossier dossier, Instantane instantane);
    ~SauvegardeSession();
    SauvegardeSession(const SauvegardeSession &) = delete;
    SauvegardeSession &operator=(const SauvegardeSession &) = delete;

    void scheduleSave();
    bool saveEnAttente() const { return saveTask != nullptr; }
    void persistSession();
    void persistSessionNow();

    // Reads the file; nothing when it is missing, unreadable or not a JSON object. A file
    // that exists but did not read cleanly is kept aside at once (or, when that fails, before
    // the first save replaces it).
    std::optional<SessionData> restoreSession();
    // What the last restore found wrong with the file, in one French sentence; empty when it
    // read cleanly or was missing.
    const QString &avertissementLecture() const { return avertissement_; }
    // Keeps the file the last restore read under a name aside (a part of it could not be
    // used), once; the name, or nothing when there is no file or the copy failed.
    std::optional<QString> garderOriginal();

    // Told on the GUI thread, after each write, whether the file took it.
    Crochet<void(bool ecrit)> quandEcriture{"SauvegardeSession::quandEcriture"};

    // Blocks until every queued write has run (termination and tests).
    void attendreEcritures();

    QString fichier() const;

    // Any thread; touches no state. Whether the file holds the snapshot now.
    static bool writeSession(const SessionData &donnees, const QString &dir, const QString &file,
                             const QString &deCote = {});

private:
    QString prendreDeCote();
    QString prendreDeCoteMaintenant() const;

    Horloge &horloge;
    Dossier dossier;
    Instantane instantane;
    std::unique_ptr<Echeance> saveTask;
    QDateTime premiereDemande;     // the oldest request the pending save covers
    QThreadPool sessionWriteQueue; // one thread: writes run one at a time, in order
    bool garderAvantEcriture = false;
    QString avertissement_;
    std::optional<QString> garde_; // the copy of what the last restore read, once made
    std::shared_ptr<bool> vivant_ = std::make_shared<bool>(true);
};
