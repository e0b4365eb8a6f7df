#pragma once

#include "memory/KnowledgeDoc.h"
#include "memory/MemoireEntry.h"
#include "memory/MemoireError.h"
#include "memory/MemoireHit.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>

#include <array>
#include <atomic>
#include <expected>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

struct sqlite3;
struct sqlite3_stmt;
struct LeconsDossier;

// The crew's memory: one SQLite file with the table `memoire` and its full-text twin
// `memoire_fts`, which the writers here keep equal to the entry's three texts. The only code
// that touches the file. Every operation holds the store's lock for its whole run, so the
// store may be used from any thread; they block, so the GUI thread hands them to a worker.
// Several cockpits (state directories) share the file: WAL, and a busy time-out.
class Memoire {
public:
    using Resultat = std::expected<bool, MemoireError>;

    // $XDG_DATA_HOME/Wexmoor/memoire.db, whatever the state directory is.
    static QString defaultURL();

    // Opens or creates the database; ":memory:" is a private database gone with the store.
    static std::expected<std::shared_ptr<Memoire>, MemoireError> ouvrir(const QString &chemin);
    // Closes the connection, its journal folded into the file.
    ~Memoire();
    Memoire(const Memoire &) = delete;
    Memoire &operator=(const Memoire &) = delete;

    // Inserts or replaces the entry, its full-text row in the same transaction. False for a
    // "DEMO-" id or an entry a person has locked.
    Resultat upsert(const MemoireEntry &entree);
    // A person's correction: the artefact (and the raw text when given) replaced, the entry
    // locked against later rewrites. Without an artefact, only the lock. Creates nothing.
    std::expected<void, MemoireError> lockHuman(const QString &source, const QString &sourceId,
                                                const std::optional<QString> &artefact,
                                                const std::optional<QString> &brut);
    // A fact kept by a person: corrects and locks the entry as `lockHuman` does, or, when there
    // is none yet, creates it locked with the text as artefact and raw text. Whether it stored.
    Resultat retenirVerrouille(const QString &source, const QString &sourceId, const QString &artefact);
    // A stale entry stays in the file and is left out of every search.
    std::expected<void, MemoireError> setStale(const QString &source, const QString &sourceId, bool stale);

    // Re-imports every document of the sources (and of a markdown folder): how many were written.
    int resyncConnaissances(const QList<KnowledgeProviderPtr> &providers,
                            const std::optional<QString> &markdownDir = std::nullopt);
    // Every lesson of the folder: how many were written.
    int indexerLecons(const LeconsDossier &dossier);
    // Every memory note of the project at `racine`: how many were written. Stops early when
    // `arret` turns true.
    int resyncFiches(const QString &racine, const std::atomic_bool *arret = nullptr);

    // The `k` best entries for a text, weighted by age (tasks) and scene (canvas notes), at
    // most two per source.
    std::expected<QList<MemoireHit>, MemoireError> search(const QString &requete, qsizetype k,
                                                          const QDateTime &now,
                                                          const std::optional<PorteeScene> &scene);

    struct ResolvedCase {
        QString customer;
        QString canal;
        QString resolution;
        QDateTime resolvedAt;
        bool operator==(const ResolvedCase &) const = default;
    };
    QList<ResolvedCase> resolvedCases(int limit);
    QList<QDateTime> resolvedDates();

    // What the check of the file found, the first time the store used it. A damaged file is
    // kept aside with its journal and shared-memory files, and the entries that can still be
    // read go into a new file, their full-text rows made again from them. When that cannot be
    // done the store refuses every write: a note kept there might never be found.
    struct Verification {
        enum class Etat { saine, reparee, abimee };
        Etat etat = Etat::saine;
        // The damaged file's copy, when one was kept.
        QString copie;
        // The entries carried into the new file.
        qint64 gardees = 0;
        // The engine's first complaint.
        QString defaut;
        bool operator==(const Verification &) const = default;
    };
    // Checks the file now if no operation has yet; blocks (the whole file is read).
    Verification verifier();
    // Told, on the thread of the operation, when damage met while in use had the file checked
    // again; one receiver, none by default.
    void surVerification(std::function<void(const Verification &)> quand);

    static QString encodeMetadata(const QMap<QString, QString> &metadata);
    static QMap<QString, QString> decodeMetadata(const QString &json);

    // What the search is made of, exposed for the tests and the bench.
    static QString cle(const QString &source, const QString &sourceId);
    // The column-filtered match text of the terms: {column} : ("t1" OR "t2" …).
    static QString expressionFts(const QString &colonne, const QStringList &termes);
    // The statement of a column's full-text ranking, its match text bound as ?1.
    static const char *requeteFts();
    std::expected<QStringList, MemoireError> ftsRanked(const QString &colonne, const QStringList &termes);
    // The three rankings of the search ("artefact", "brut", "reformulations") made in one
    // pass over the index: each the list `ftsRanked` gives for its column.
    std::expected<QList<QStringList>, MemoireError> ftsRankedColonnes(const QStringList &termes);
    std::expected<QStringList, MemoireError> lexicalRanked(const QStringList &termes);
    static QMap<QString, double> reciprocalRankFusion(const QList<QStringList> &listes, int k);
    static std::optional<double> facteurPortee(const QMap<QString, QString> &metadata,
                                               const std::optional<PorteeScene> &scene, double bonus);

private:
    Memoire() = default;
    class Transaction;
    class Requete;

    std::expected<void, MemoireError> executer(const char *sql);
    // Opens `m_chemin` into `db`, with the pragmas and the schema.
    std::expected<void, MemoireError> connecter();
    void fermer();
    // Under the lock, first in every operation: the check made once, and whether the store
    // can serve (`ecriture`: write).
    std::expected<void, MemoireError> pret(bool ecriture);
    // The engine's first complaint about the file; empty when it is sound or could not tell.
    QString defautVerrouille();
    Verification reparerVerrouille(const QString &defaut);
    // Under the lock: `operation` once the store can serve. Damage it meets has the file
    // checked and rebuilt as at the first use, said, and the operation made again there.
    template <class Operation> auto reprendre(bool ecriture, Operation operation) -> decltype(operation())
    {
        if (auto p = pret(ecriture); !p)
            return std::unexpected(p.error());
        oublierAbimee();
        auto r = operation();
        // Even an answer made of what could be read before the damage is made again.
        if (!abimeeVue() || !reverifierVerrouille())
            return r;
        if (auto p = pret(ecriture); !p)
            return std::unexpected(p.error());
        return operation();
    }
    // The check made again after damage met in use, and said; whether the file was rebuilt.
    bool reverifierVerrouille();
    // Whether the engine said, on this thread, that the file is damaged since `oublierAbimee`.
    static bool abimeeVue();
    static void oublierAbimee();
    // At opening, a file the engine cannot read at all is put aside whole with its journal and
    // a new one opened in its place; false when the failure was not damage or that failed.
    bool mettreDeCoteIllisible(const QString &defaut);
    // The entries still readable, copied with their full-text rows into a new file at `cible`.
    std::expected<qint64, QString> reconstruire(const QString &cible);
    MemoireError erreur(MemoireError::Cas cas) const;
    Resultat upsertVerrouille(const MemoireEntry &entree);
    std::expected<void, MemoireError> lockHumanVerrouille(const QString &source, const QString &sourceId,
                                                          const std::optional<QString> &artefact,
                                                          const std::optional<QString> &brut);
    Resultat retenirSousVerrou(const QString &source, const QString &sourceId, const QString &artefact);
    std::expected<void, MemoireError> setStaleVerrouille(const QString &source, const QString &sourceId,
                                                         bool stale);
    std::expected<QList<MemoireHit>, MemoireError> searchVerrouille(const QStringList &termes, qsizetype k,
                                                                    const QDateTime &now,
                                                                    const std::optional<PorteeScene> &scene);
    std::expected<void, MemoireError> reecrireFts(qint64 id, const QString &artefact,
                                                  const QString &reformulations, const QString &brut);
    // Terms the index cannot hold are left out of the match text: they match no row and add
    // nothing to bm25, but each costs the ranking a pass over every matching row.
    QStringList termesIndexes(const QStringList &termes);
    std::expected<QStringList, MemoireError> ftsRankedVerrouille(const QString &colonne,
                                                                 const QStringList &termes);
    std::expected<QStringList, MemoireError> lexicalRankedVerrouille(const QStringList &termes);
    struct Lexique;
    struct ClassementsFts;
    std::expected<Lexique, MemoireError> lexiqueVerrouille(const QStringList &termes);
    static bool lexiqueSur(sqlite3 *connexion, const QStringList &termes, qint64 debut, qint64 fin,
                           Lexique &lexique);
    struct IndexLexical;
    // The lexical ranking from the index kept in memory, brought up to date with the file first.
    std::expected<Lexique, MemoireError> lexiqueIndexe(const QStringList &termes);
    // The column rankings from the index kept in memory (brought up to date by
    // `lexiqueIndexe`); none where a term is not one token of the full-text table.
    std::optional<ClassementsFts> classementsIndexes(const QStringList &termes);
    std::expected<ClassementsFts, MemoireError>
    classementsFtsVerrouille(const QStringList &termes,
                             const std::function<std::expected<const Lexique *, MemoireError>()> &lexique);

    sqlite3 *db = nullptr;
    std::mutex lock;
    QString m_chemin;
    std::optional<Verification> m_verification;
    std::function<void(const Verification &)> m_quandVerifiee;
    // What the index's own per-row function fills during a search's full-text pass.
    void *m_passeFts = nullptr;
    bool m_fonctionFts = false;
    // What the lexical ranking needs of every live entry, built at the first search and kept
    // current from this connection's row changes and the file's version.
    std::shared_ptr<IndexLexical> m_index;
};
