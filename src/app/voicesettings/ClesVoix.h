#pragma once

#include "voice/RoutageVoix.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

// One provider key the voice can use, kept in the workspace key file under `id`.
struct CleVoix {
    QString id;
    QString titre;
    QString role;
    QString site; // where such a key is obtained
    bool tempsReelSeulement = false; // serves only the realtime modes

    bool operator==(const CleVoix &) const = default;
};

namespace ClesVoix {

// OpenAI, xAI, Groq, in that order, in the interface language. GUI thread.
const QList<CleVoix> &toutes();
// Nothing but spaces and tabs (a line break counts as text).
bool blanc(const QString &texte);
// The ids whose value in ~/brelvo/.env is not blank (spaces and tabs).
QSet<QString> presentes();
// The keys worth showing for a mode: in local mode an absent realtime-only key is left out.
QList<CleVoix> pourMode(ModeControleVoix mode, const QSet<QString> &clesPresentes);

} // namespace ClesVoix

// How the keys list folds the keys already present away.
namespace PliClesVoix {

QList<CleVoix> visibles(const QList<CleVoix> &cles, const QSet<QString> &clesPresentes, bool deplie);
QList<CleVoix> posees(const QList<CleVoix> &cles, const QSet<QString> &clesPresentes);
// "1 clé posée — …" / "N clés posées — …"; nothing when none is present.
std::optional<QString> resume(const QList<CleVoix> &cles, const QSet<QString> &clesPresentes);

} // namespace PliClesVoix
