// The readers of the memory: the hybrid search and its rankings.
#include "memory/CompteurTermes.h"
#include "memory/KnowledgeSelect.h"
#include "memory/Memoire.h"
#include "memory/MemoireSql.h"

#include <QHash>
#include <QSet>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr QChar separateur(u'\u001f');


// A term the index stores exactly as written: ASCII letters and digits fold to themselves.
bool termeSimple(const QString &terme)
{
    for (const QChar c : terme)
        if (c.unicode() > 0x7f || !c.isLetterOrNumber())
            return false;
    return true;
}

// The key of the row under `st` (source in column `i`, id after it), read straight from
// SQLite's bytes: a ranking makes one per matching row, so an ASCII key (the usual one) costs
// one allocation.
QString cleDeLigne(sqlite3_stmt *st, int i)
{
    const auto *source = static_cast<const unsigned char *>(sqlite3_column_blob(st, i));
    const qsizetype nSource = sqlite3_column_bytes(st, i);
    const auto *id = static_cast<const unsigned char *>(sqlite3_column_blob(st, i + 1));
    const qsizetype nId = sqlite3_column_bytes(st, i + 1);
    QString cle(nSource + 1 + nId, Qt::Uninitialized);
    char16_t *p = reinterpret_cast<char16_t *>(cle.data());
    unsigned char bits = 0;
    for (qsizetype i = 0; i < nSource; ++i) {
        bits |= source[i];
        *p++ = source[i];
    }
    *p++ = separateur.unicode();
    for (qsizetype i = 0; i < nId; ++i) {
        bits |= id[i];
        *p++ = id[i];
    }
    if (bits < 0x80)
        return cle;
    return Memoire::cle(QString::fromUtf8(reinterpret_cast<const char *>(source), nSource),
                        QString::fromUtf8(reinterpret_cast<const char *>(id), nId));
}

} // namespace

QString Memoire::cle(const QString &source, const QString &sourceId)
{
    return source + separateur + sourceId;
}

QString Memoire::expressionFts(const QString &colonne, const QStringList &termes)
{
    QStringList cites;
    cites.reserve(termes.size());
    for (const QString &t : termes)
        cites.append(u'"' + QString(t).replace(u'"', QStringLiteral("\"\"")) + u'"');
    return u'{' + colonne + QStringLiteral("} : (") + cites.join(QStringLiteral(" OR ")) + u')';
}

const char *Memoire::requeteFts()
{
    // Unsorted: the ranking sorts the scores itself. SQLite's own sort copies every row into
    // its memory and out again; in the cockpit's process that made the statement a fifth
    // slower than the same one in a small program.
    return "SELECT bm25(memoire_fts), m.source, m.source_id FROM memoire_fts JOIN memoire m "
           "ON m.id = memoire_fts.rowid WHERE memoire_fts MATCH ?1 AND m.stale = 0";
}

QStringList Memoire::termesIndexes(const QStringList &termes)
{
    Requete vocab(db, "SELECT 1 FROM temp.memoire_fts_occurrences WHERE term = ?1 LIMIT 1");
    if (!vocab.compilee())
        return termes;
    QStringList gardes;
    for (const QString &t : termes) {
        if (!termeSimple(t)) {
            gardes.append(t);
            continue;
        }
        vocab.texte(1, t);
        const int code = vocab.pas();
        if (code != SQLITE_DONE)
            gardes.append(t); // present, or unknown: kept
        vocab.reprendre();
    }
    return gardes;
}

std::expected<QStringList, MemoireError> Memoire::ftsRanked(const QString &colonne, const QStringList &termes)
{
    std::lock_guard garde(lock);
    return ftsRankedVerrouille(colonne, termesIndexes(termes));
}

std::expected<QStringList, MemoireError> Memoire::ftsRankedVerrouille(const QString &colonne,
                                                                      const QStringList &termes)
{
    QStringList cles;
    Requete q(db, requeteFts());
    if (!q.compilee())
        return std::unexpected(erreur(MemoireError::Cas::prepare));
    if (termes.isEmpty())
        return cles;
    q.texte(1, expressionFts(colonne, termes));
    // A match text SQLite refuses ends the reading: an empty ranking, not an error.
    std::vector<std::pair<double, qsizetype>> scores;
    while (q.pas() == SQLITE_ROW) {
        scores.emplace_back(sqlite3_column_double(q.st(), 0), cles.size());
        cles.append(cleDeLigne(q.st(), 1));
    }
    // Best first (bm25 is lower for a better match); equal scores keep the index's order, as
    // SQLite's ORDER BY bm25 does.
    std::stable_sort(scores.begin(), scores.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    QStringList rangees;
    rangees.reserve(cles.size());
    for (const auto &[score, i] : scores)
        rangees.append(std::move(cles[i]));
    return rangees;
}

std::expected<QStringList, MemoireError> Memoire::lexicalRanked(const QStringList &termes)
{
    std::lock_guard garde(lock);
    return lexicalRankedVerrouille(termes);
}

std::expected<QStringList, MemoireError> Memoire::lexicalRankedVerrouille(const QStringList &termes)
{
    Requete q(db, "SELECT source, source_id, artefact, reformulations, metadata FROM memoire WHERE stale = 0");
    if (!q.compilee())
        return std::unexpected(erreur(MemoireError::Cas::prepare));
    CompteurTermes compteur(termes);
    QList<std::pair<double, QString>> notes;
    while (q.pas() == SQLITE_ROW) {
        const QMap<QString, QString> metadata = decodeMetadata(MemoireSql::colonneTexte(q.st(), 4));
        QStringList tags;
        for (const QString &piece : metadata.value(QStringLiteral("tags")).split(u',', Qt::SkipEmptyParts)) {
            QString tag = piece;
            while (!tag.isEmpty() && (tag.front() == u' ' || tag.front() == u'\t'))
                tag.remove(0, 1);
            while (!tag.isEmpty() && (tag.back() == u' ' || tag.back() == u'\t'))
                tag.chop(1);
            tags.append(tag);
        }
        double score = 0;
        for (const QString &t : KnowledgeSelect::tokens(tags.join(u' ')))
            score += 3.0 * compteur.pour(t);
        for (const QString &t : KnowledgeSelect::tokens(MemoireSql::colonneTexte(q.st(), 2) + u' ' + MemoireSql::colonneTexte(q.st(), 3)))
            score += compteur.pour(t);
        if (score > 0)
            notes.append(std::pair<double, QString>{score, cle(MemoireSql::colonneTexte(q.st(), 0), MemoireSql::colonneTexte(q.st(), 1))});
    }
    std::sort(notes.begin(), notes.end(), [](const auto &a, const auto &b) {
        return a.first != b.first ? a.first > b.first : a.second < b.second;
    });
    QStringList cles;
    cles.reserve(notes.size());
    for (const auto &n : notes)
        cles.append(n.second);
    return cles;
}

QMap<QString, double> Memoire::reciprocalRankFusion(const QList<QStringList> &listes, int k)
{
    QMap<QString, double> scores;
    for (const QStringList &liste : listes)
        for (qsizetype r = 0; r < liste.size(); ++r)
            scores[liste[r]] += 1.0 / double(k + r);
    return scores;
}

std::optional<double> Memoire::facteurPortee(const QMap<QString, QString> &metadata,
                                             const std::optional<PorteeScene> &scene, double bonus)
{
    if (metadata.value(QStringLiteral("portee")) != u"canvas")
        return 1.0;
    const QString sceneEntree = metadata.value(QStringLiteral("scene"));
    if (sceneEntree.isEmpty() || !scene)
        return 1.0;
    if (sceneEntree == scene->id || sceneEntree == scene->libelle)
        return bonus;
    return std::nullopt;
}

std::expected<QList<MemoireHit>, MemoireError> Memoire::search(const QString &requete, qsizetype k,
                                                               const QDateTime &now,
                                                               const std::optional<PorteeScene> &scene)
{
    QStringList termes = KnowledgeSelect::tokens(requete);
    termes.removeDuplicates();
    if (termes.isEmpty())
        return QList<MemoireHit>();

    std::lock_guard garde(lock);
    const QStringList indexes = termesIndexes(termes);
    QList<QStringList> listes;
    for (const char *colonne : {"artefact", "brut", "reformulations"}) {
        auto r = ftsRankedVerrouille(QString::fromLatin1(colonne), indexes);
        if (!r)
            return std::unexpected(r.error());
        listes.append(std::move(*r));
    }
    auto lexical = lexicalRankedVerrouille(termes);
    if (!lexical)
        return std::unexpected(lexical.error());
    listes.append(std::move(*lexical));

    const QMap<QString, double> fusion = reciprocalRankFusion(listes, 60);
    if (fusion.isEmpty())
        return QList<MemoireHit>();

    Requete lit(db, "SELECT artefact, brut, metadata, resolved_at FROM memoire WHERE source = ?1 AND source_id = ?2");
    if (!lit.compilee())
        return std::unexpected(erreur(MemoireError::Cas::prepare));
    QList<MemoireHit> hits;
    for (auto it = fusion.cbegin(); it != fusion.cend(); ++it) {
        const QStringList parties = it.key().split(separateur);
        if (parties.size() != 2)
            continue;
        lit.texte(1, parties[0]);
        lit.texte(2, parties[1]);
        if (lit.pas() != SQLITE_ROW) {
            lit.reprendre();
            continue;
        }
        MemoireHit h;
        h.source = parties[0];
        h.sourceId = parties[1];
        h.artefact = MemoireSql::colonneTexte(lit.st(), 0);
        h.brut = MemoireSql::colonneTexte(lit.st(), 1);
        h.metadata = decodeMetadata(MemoireSql::colonneTexte(lit.st(), 2));
        if (sqlite3_column_type(lit.st(), 3) != SQLITE_NULL)
            h.resolvedAt = QDateTime::fromMSecsSinceEpoch(
                qint64(std::llround(sqlite3_column_double(lit.st(), 3) * 1000.0)), Qt::UTC);
        lit.reprendre();

        const std::optional<double> portee = facteurPortee(h.metadata, scene, 1.25);
        if (!portee)
            continue;
        double recence = 1.0;
        if (h.source == u"tache" && h.resolvedAt) {
            const double jours = std::max(0.0, double(h.resolvedAt->msecsTo(now)) / 1000.0 / 86400.0);
            recence = std::pow(2.0, -jours / 90.0);
        }
        h.score = it.value() * recence * *portee;
        hits.append(std::move(h));
    }
    std::sort(hits.begin(), hits.end(), [](const MemoireHit &a, const MemoireHit &b) {
        if (a.score != b.score)
            return a.score > b.score;
        return a.source + a.sourceId < b.source + b.sourceId;
    });
    QList<MemoireHit> gardes;
    QHash<QString, int> parSource;
    for (MemoireHit &h : hits) {
        int &n = parSource[h.source];
        if (n >= 2)
            continue;
        ++n;
        if (gardes.size() < k)
            gardes.append(std::move(h));
    }
    return gardes;
}
