#pragma once

#include "kit/sessions/SessionExterieure.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

class AppState;
class QObject;

// A claude conversation begun outside the cockpit in the scene's folder reopens in one of its
// terminals, once per scene while the application runs.

// The user default "reprendreSessionDuDossier"; on unless it holds false.
namespace RepriseDuDossier {
bool activee();
}

// The conversations adopted in each scene, and the scenes whose scan is under way. GUI thread
// only; kept in memory, never saved.
struct MemoireReprises {
    QHash<QString, QSet<QString>> rejointes; // scene id → conversation ids
    QSet<QString> enVol;
    QString maison; // the user's home, fixed at creation

    static MemoireReprises &partage();
    bool dejaRejointe(const QString &scene, const QString &sessionId) const;
    void noter(const QString &scene, const QString &sessionId);
};

// Finding the conversations: the transcripts of a folder, newest first, read by their tails.
namespace ScanSessionsExterieures {

inline constexpr int lusAuPlus = 20;

struct Journal {
    QString chemin;
    QDateTime modifieLe;
    qint64 taille = 0;
    bool operator==(const Journal &) const = default;
};

// The folder's visible "*.jsonl" files with a known date; none for a folder that cannot be read.
QList<Journal> journaux(const QString &dossier);
// The file's last 64 KiB at most (the whole file up to that size), and whether the reading
// began inside it.
std::optional<std::pair<QString, bool>> queue(const QString &chemin, qint64 taille);
// The conversations of the working folder's transcripts modified at most 48 hours before
// `maintenant`, the 20 newest files read, newest first.
QList<SessionExterieure> scanner(const QString &cwd, const QString &home, const QDateTime &maintenant);
// The same on the scan thread (scans one after another); `ensuite` runs on the GUI thread, not
// at all once `garde` is gone.
void scannerEnFond(const QString &cwd, const QString &home, const QDateTime &maintenant, QObject *garde,
                   std::function<void(QList<SessionExterieure>)> ensuite);

} // namespace ScanSessionsExterieures

// Only a conversation id of UUID form reaches claude's command line.
bool idConversationSur(const QString &id);

// Starts the check for the current scene: nothing in demo mode, with the switch off, for a
// remote scene or one without a folder, or with a claude of the cockpit already there.
void reprendreLaSessionDuDossier(AppState &app, const QString &home, const QDateTime &maintenant);
// A claude terminal of the cockpit starting or running in the current scene's folder, or one
// of the scene's own that its re-attachment is still to bring back.
bool claudeDuPlateauSurLeDossierDeScene(AppState &app);
// Opens the conversation in a claude terminal of the scene's folder; its session id, or none.
std::optional<QString> adopterSessionExterieure(AppState &app, const SessionExterieure &session);
