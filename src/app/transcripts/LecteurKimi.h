#pragma once

#include "transcripts/EvenementRollout.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>

// kimi's sessions under ~/.kimi-code: the index, and each session's wire file.
namespace CibleJournalKimi {

struct EntreeIndex {
    QString sessionId, sessionDir, workDir;
    bool supprimee = false;
    bool operator==(const EntreeIndex &) const = default;
};

QString cheminCanonique(const QString &dossier);
QString slugify(const QString &nom);
// "wd_" + slug + "_" + 12 hex digits of the canonical path's SHA-256.
QString workDirKey(const QString &dossier);
// The live entries, in the order they were last written.
QList<EntreeIndex> lireIndex(const QString &home);
std::optional<QString> dernier(const std::optional<QString> &chantier, const QSet<QString> &sauf);
std::optional<EntreeIndex> reclamer(const QString &base, const QString &dossier, const QString &session);
std::optional<QString> trouver(const QString &base, const std::optional<QString> &dossier,
                               const std::optional<QString> &session);

} // namespace CibleJournalKimi

// kimi's wire records as journal events. A step's thinking, tools and answer are held until the
// step ends; each followed file has its own fold.
class LecteurKimi {
public:
    EvenementsJournal lire(const QByteArray &ligne);
    static QString genrePour(const QString &nom);
    static QString titrePour(const QString &nom, const QJsonObject &arguments, const std::optional<QString> &chemin);

private:
    QString m_pensee, m_reponse;
    EvenementsJournal m_outils;
};
