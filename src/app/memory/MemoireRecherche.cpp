// The readers of the memory: the hybrid search and its rankings.
#include "memory/CompteurTermes.h"
#include "memory/KnowledgeSelect.h"
#include "memory/Memoire.h"
#include "memory/MemoireSql.h"

#include <QHash>
#include <QSet>

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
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

// The columns the search ranks, in the order of its lists, by their place in the index.
constexpr std::array<int, 3> colonnesRangees{0, 2, 1}; // artefact, brut, reformulations
constexpr std::array<const char *, 3> nomsRanges{"artefact", "brut", "reformulations"};

// bm25's weight of a phrase that `nHit` of the table's `nRow` rows hold, as SQLite's bm25
// makes it.
double idfBm25(sqlite3_int64 nRow, sqlite3_int64 nHit)
{
    const double v = log((nRow - nHit + 0.5) / (nHit + 0.5));
    return v <= 0.0 ? 1e-6 : v;
}

// A row's bm25 for one column as SQLite's bm25 sums it, phrase by phrase: `f` the phrases'
// frequencies in that column, `idf` their weights, `D` the row's size in tokens; none where no
// phrase is in the column.
std::optional<double> bm25Colonne(const quint32 *f, const double *idf, int nP, double D, double avgdl)
{
    const double k1 = 1.2;
    const double b = 0.75;
    bool trouve = false;
    double score = 0.0;
    for (int i = 0; i < nP; ++i) {
        const double aFreq = double(f[i]);
        trouve = trouve || f[i] > 0;
        score += idf[i] * ((aFreq * (k1 + 1.0)) / (aFreq + k1 * (1 - b + b * D / avgdl)));
    }
    if (!trouve)
        return std::nullopt;
    return -1.0 * score;
}

// What the index's per-row function gathers of every row the pass matches: its id, its size
// in tokens and how often each phrase occurs in each of the three columns.
struct PasseFts {
    int phrases = -1;
    sqlite3_int64 lignesTable = 0;
    sqlite3_int64 jetonsTable = 0;
    std::vector<qint64> ids;
    std::vector<int> tailles;
    std::vector<quint32> frequences; // per row: column × phrase
};

void frequencesColonnes(const Fts5ExtensionApi *api, Fts5Context *fts, sqlite3_context *ctx, int,
                        sqlite3_value **)
{
    auto *passe = static_cast<PasseFts *>(*static_cast<void **>(api->xUserData(fts)));
    sqlite3_result_null(ctx);
    if (!passe)
        return;
    int code = SQLITE_OK;
    if (passe->phrases < 0) {
        passe->phrases = api->xPhraseCount(fts);
        code = api->xRowCount(fts, &passe->lignesTable);
        if (code == SQLITE_OK)
            code = api->xColumnTotalSize(fts, -1, &passe->jetonsTable);
    }
    int taille = 0;
    if (code == SQLITE_OK)
        code = api->xColumnSize(fts, -1, &taille);
    const size_t base = passe->frequences.size();
    passe->frequences.resize(base + size_t(3 * passe->phrases), 0);
    for (int ip = 0; code == SQLITE_OK && ip < passe->phrases; ++ip) {
        Fts5PhraseIter it;
        int colonne = -1;
        int position = 0;
        code = api->xPhraseFirst(fts, ip, &it, &colonne, &position);
        for (; code == SQLITE_OK && colonne >= 0; api->xPhraseNext(fts, &it, &colonne, &position))
            if (colonne < 3)
                ++passe->frequences[base + size_t(colonne * passe->phrases + ip)];
    }
    if (code != SQLITE_OK) {
        passe->frequences.resize(base);
        sqlite3_result_error_code(ctx, code);
        return;
    }
    passe->ids.push_back(api->xRowid(fts));
    passe->tailles.push_back(taille);
}

// A read transaction for as long as it lives, unless one is already open.
class LectureUnique {
public:
    explicit LectureUnique(sqlite3 *db) : m_db(db)
    {
        m_ouverte =
            sqlite3_get_autocommit(db) && sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~LectureUnique()
    {
        if (m_ouverte)
            sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
    }
    LectureUnique(const LectureUnique &) = delete;
    LectureUnique &operator=(const LectureUnique &) = delete;

private:
    sqlite3 *m_db;
    bool m_ouverte = false;
};

// The full-text table's own tokenizer (the one its schema names), to read texts into tokens
// exactly as the table's index holds them and its match texts' strings as a query reads them.
class Segmenteur {
public:
    explicit Segmenteur(fts5_api *api)
    {
        void *donnees = nullptr;
        if (!api || api->xFindTokenizer(api, "unicode61", &donnees, &m_module) != SQLITE_OK)
            return;
        const char *options[] = {"remove_diacritics", "2"};
        if (m_module.xCreate(donnees, options, 2, &m_instance) != SQLITE_OK)
            m_instance = nullptr;
    }
    ~Segmenteur()
    {
        if (m_instance)
            m_module.xDelete(m_instance);
    }
    Segmenteur(const Segmenteur &) = delete;
    Segmenteur &operator=(const Segmenteur &) = delete;

    bool pret() const { return m_instance != nullptr; }

    // Calls `jeton(octets, taille, colle)` for each token of the text, `colle` for a token
    // sharing the place of the one before. Tokens are cut to the length the index keeps.
    template <typename F> bool decouper(const char *texte, int n, int drapeaux, F &&jeton)
    {
        using G = std::remove_reference_t<F>;
        const auto rappel = [](void *contexte, int genre, const char *octets, int taille, int, int) {
            (*static_cast<G *>(contexte))(octets, std::min(taille, 32768),
                                          (genre & FTS5_TOKEN_COLOCATED) != 0);
            return SQLITE_OK;
        };
        return m_module.xTokenize(m_instance, const_cast<void *>(static_cast<const void *>(&jeton)), drapeaux,
                                  texte, n, rappel) == SQLITE_OK;
    }

private:
    fts5_tokenizer m_module{};
    Fts5Tokenizer *m_instance = nullptr;
};

fts5_api *apiFts(sqlite3 *db)
{
    fts5_api *api = nullptr;
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT fts5(?1)", -1, &st, nullptr) == SQLITE_OK) {
        sqlite3_bind_pointer(st, 1, static_cast<void *>(&api), "fts5_api_ptr", nullptr);
        sqlite3_step(st);
    }
    sqlite3_finalize(st);
    return api && api->iVersion >= 2 ? api : nullptr;
}

// ASCII letters and digits, by table: the scan asks it of every byte of the memory.
constexpr auto tableAlnum = [] {
    std::array<bool, 256> t{};
    for (int c = 0; c < 256; ++c)
        t[size_t(c)] = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    return t;
}();

bool estAlnumAscii(unsigned char c)
{
    return tableAlnum[c];
}

bool toutAscii(const unsigned char *p, qsizetype n)
{
    unsigned char bits = 0;
    for (qsizetype i = 0; i < n; ++i)
        bits |= p[i];
    return bits < 0x80;
}

// KnowledgeSelect::matchCount summed over the terms, for the words of an ASCII text read
// straight from SQLite's bytes: the usual text of the memory.
class CompteurAscii {
public:
    explicit CompteurAscii(const QStringList &termes)
    {
        for (const QString &t : termes) {
            m_termes.push_back({t.toUtf8(), t.size() >= 4});
            if (!m_termes.back().octets.isEmpty())
                m_premiers[size_t((unsigned char)m_termes.back().octets[0])] = true;
        }
    }

    // The terms matching the word of `n` ASCII letters and digits at `mot`, folded to lower
    // case as it is compared (the terms are folded already).
    int pour(const unsigned char *mot, qsizetype n) const
    {
        // Most words begin as no term does.
        if (!m_premiers[size_t(mot[0] | 0x20)])
            return 0;
        int compte = 0;
        for (const Terme &t : m_termes) {
            const qsizetype m = t.octets.size();
            if (n != m && !t.prefixes)
                continue;
            const auto *o = reinterpret_cast<const unsigned char *>(t.octets.constData());
            const qsizetype l = std::min(n, m);
            qsizetype j = 0;
            // Digits keep their bit 5 set, letters gain it: the lower case of both.
            while (j < l && (mot[j] | 0x20) == o[j])
                ++j;
            if (j == l)
                ++compte;
        }
        return compte;
    }

    // The sum over the text's tokens: its runs of letters and digits folded to lower case, of
    // three characters or more, stop words left out.
    qint64 texte(const unsigned char *p, qsizetype n)
    {
        qint64 somme = 0;
        qsizetype i = 0;
        while (i < n) {
            while (i < n && !estAlnumAscii(p[i]))
                ++i;
            const qsizetype debut = i;
            while (i < n && estAlnumAscii(p[i]))
                ++i;
            const qsizetype longueur = i - debut;
            if (longueur < 3)
                continue;
            const int compte = pour(p + debut, longueur);
            // Stop words are short: only a word that counts is looked up.
            if (compte > 0 && longueur <= 5) {
                char mot[5];
                for (qsizetype j = 0; j < longueur; ++j)
                    mot[j] = char(p[debut + j] | 0x20);
                if (KnowledgeSelect::stop().contains(QString::fromLatin1(mot, longueur)))
                    continue;
            }
            somme += compte;
        }
        return somme;
    }

private:
    struct Terme {
        QByteArray octets;
        bool prefixes;
    };
    std::vector<Terme> m_termes;
    std::array<bool, 256> m_premiers{};
};

// Entry keys as their UTF-8 bytes (source, U+001F, id) in the order of their UTF-16 texts:
// byte order is that order but where both differ in a non-ASCII character.
bool cleAvant(std::string_view a, std::string_view b)
{
    const size_t l = std::min(a.size(), b.size());
    size_t i = 0;
    while (i < l && a[i] == b[i])
        ++i;
    const auto octet = [](std::string_view v, size_t i) { return i < v.size() ? (unsigned char)v[i] : 0u; };
    const bool horsAscii =
        (octet(a, i) >= 0x80 && octet(b, i) >= 0x80) || (i == l && i > 0 && (unsigned char)a[i - 1] >= 0x80);
    if (horsAscii)
        return QString::fromUtf8(a.data(), qsizetype(a.size())) <
               QString::fromUtf8(b.data(), qsizetype(b.size()));
    if (i == l)
        return a.size() < b.size();
    return (unsigned char)a[i] < (unsigned char)b[i];
}

QStringList tagsDe(const QMap<QString, QString> &metadata)
{
    QStringList tags;
    for (const QString &piece : metadata.value(QStringLiteral("tags")).split(u',', Qt::SkipEmptyParts)) {
        QString tag = piece;
        while (!tag.isEmpty() && (tag.front() == u' ' || tag.front() == u'\t'))
            tag.remove(0, 1);
        while (!tag.isEmpty() && (tag.back() == u' ' || tag.back() == u'\t'))
            tag.chop(1);
        tags.append(tag);
    }
    return tags;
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
    if (auto p = pret(false); !p)
        return std::unexpected(p.error());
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
    if (auto p = pret(false); !p)
        return std::unexpected(p.error());
    return lexicalRankedVerrouille(termes);
}

// Every live entry in id order with its source, and the lexical ranking: places among them,
// best first, and their keys' bytes.
struct Memoire::Lexique {
    std::vector<qint64> vivants;
    std::vector<int> sources; // an index into `nomsSources`
    QList<QByteArray> nomsSources;
    std::vector<int> rangs;
    std::vector<double> scores; // of `rangs`
    std::string octetsCles;
    std::vector<std::pair<size_t, size_t>> cles; // of `rangs`, in `octetsCles`
};

struct Memoire::ClassementsFts {
    std::array<std::vector<int>, 3> rangs; // artefact, brut, reformulations: places, best first
};

std::expected<Memoire::Lexique, MemoireError> Memoire::lexiqueVerrouille(const QStringList &termes)
{
    Lexique lexique;
    if (!lexiqueSur(db, termes, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max(),
                    lexique))
        return std::unexpected(erreur(MemoireError::Cas::prepare));
    return lexique;
}

bool Memoire::lexiqueSur(sqlite3 *connexion, const QStringList &termes, qint64 debut, qint64 fin,
                         Lexique &lexique)
{
    Requete q(connexion,
              "SELECT id, source, source_id, artefact, reformulations, metadata FROM memoire WHERE stale = 0 "
              "AND id BETWEEN ?1 AND ?2 ORDER BY id");
    if (!q.compilee())
        return false;
    q.entier(1, debut);
    q.entier(2, fin);
    CompteurTermes compteur(termes);
    CompteurAscii compteurAscii(termes);
    struct Note {
        double score;
        int place;
        size_t debut;
        size_t taille;
    };
    std::vector<Note> notes;
    sqlite3_stmt *st = q.st();
    QByteArray derniereSource;
    int indexSource = -1;
    while (q.pas() == SQLITE_ROW) {
        const int place = int(lexique.vivants.size());
        lexique.vivants.push_back(sqlite3_column_int64(st, 0));
        const auto *octetsSource = static_cast<const char *>(sqlite3_column_blob(st, 1));
        const QByteArrayView source(octetsSource, sqlite3_column_bytes(st, 1));
        if (indexSource < 0 || source != derniereSource) {
            derniereSource = source.toByteArray();
            indexSource = int(lexique.nomsSources.indexOf(derniereSource));
            if (indexSource < 0) {
                indexSource = int(lexique.nomsSources.size());
                lexique.nomsSources.append(derniereSource);
            }
        }
        lexique.sources.push_back(indexSource);
        double score = 0;
        // Tags only where the metadata may name them: decoding every entry's JSON was most of
        // the scan.
        const QByteArrayView metadata(static_cast<const char *>(sqlite3_column_blob(st, 5)),
                                      sqlite3_column_bytes(st, 5));
        if (metadata.contains("tags") || metadata.contains('\\')) {
            const QStringList tags = tagsDe(decodeMetadata(MemoireSql::colonneTexte(st, 5)));
            for (const QString &t : KnowledgeSelect::tokens(tags.join(u' ')))
                score += 3.0 * compteur.pour(t);
        }
        const auto *artefact = static_cast<const unsigned char *>(sqlite3_column_blob(st, 3));
        const qsizetype nArtefact = sqlite3_column_bytes(st, 3);
        const auto *reformulations = static_cast<const unsigned char *>(sqlite3_column_blob(st, 4));
        const qsizetype nReformulations = sqlite3_column_bytes(st, 4);
        if (toutAscii(artefact, nArtefact) && toutAscii(reformulations, nReformulations)) {
            score += double(compteurAscii.texte(artefact, nArtefact) +
                            compteurAscii.texte(reformulations, nReformulations));
        } else {
            for (const QString &t : KnowledgeSelect::tokens(MemoireSql::colonneTexte(st, 3) + u' ' +
                                                            MemoireSql::colonneTexte(st, 4)))
                score += compteur.pour(t);
        }
        if (score > 0) {
            const size_t debut = lexique.octetsCles.size();
            lexique.octetsCles.append(octetsSource, size_t(source.size()));
            lexique.octetsCles.push_back('\x1f');
            lexique.octetsCles.append(static_cast<const char *>(sqlite3_column_blob(st, 2)),
                                      size_t(sqlite3_column_bytes(st, 2)));
            notes.push_back({score, place, debut, lexique.octetsCles.size() - debut});
        }
    }
    const std::string_view octets(lexique.octetsCles);
    std::sort(notes.begin(), notes.end(), [&](const Note &a, const Note &b) {
        if (a.score != b.score)
            return a.score > b.score;
        return cleAvant(octets.substr(a.debut, a.taille), octets.substr(b.debut, b.taille));
    });
    lexique.rangs.reserve(notes.size());
    lexique.scores.reserve(notes.size());
    lexique.cles.reserve(notes.size());
    for (const Note &n : notes) {
        lexique.rangs.push_back(n.place);
        lexique.scores.push_back(n.score);
        lexique.cles.emplace_back(n.debut, n.taille);
    }
    return true;
}

// Per live entry, what its lexical score is made of: how often each of its tokens occurs,
// three times over in its tags; and per token, the entries holding it. A search then reads only
// the entries holding a token a term can match.
struct Memoire::IndexLexical {
    struct Fiche {
        qint64 id;
        int source;
        size_t debutCle;
        size_t tailleCle;
        bool vivante;
    };
    struct Occurrence {
        int fiche;
        int poids;
    };
    std::vector<Fiche> fiches;
    std::string octetsCles;
    QHash<qint64, int> parId;
    QHash<QByteArray, int> parCle;
    QList<QByteArray> nomsSources;
    QHash<QString, int> parJeton;
    std::vector<QString> jetons;
    std::vector<std::vector<Occurrence>> occurrences;
    // The tokens in text order and their distinct lengths, made again when tokens were added.
    std::vector<int> tries;
    std::vector<qsizetype> longueurs;
    bool triesAJour = false;
    // The live entries in id order, each fiche's place among them.
    std::vector<qint64> vivants;
    std::vector<int> sourcesVivants;
    std::vector<int> places;
    bool ordreAJour = false;
    size_t mortes = 0;
    // The live fiches in key order (those before `fichesClassees` were ordered), each
    // fiche's rank in it.
    std::vector<int> parCleOrdonnee;
    size_t fichesClassees = 0;
    std::vector<int> rangCle;
    // The file's version when read, and the entries (and full-text rows) this connection
    // changed since.
    qint64 version = -1;
    QSet<qint64> changees;
    QSet<qint64> lignesChangees;
    bool debordee = false;

    // The full-text table as its tokenizer reads it, for the column rankings: every row,
    // stale or not, with its size in tokens; per token the rows holding it and how often in
    // each column (the table's order: artefact, reformulations, brut).
    struct Ligne {
        qint64 id;
        int taille;
        bool vivante;
    };
    struct Frequence {
        int ligne;
        std::array<quint32, 3> colonnes;
    };
    std::unique_ptr<Segmenteur> segmenteur;
    std::vector<Ligne> lignes;
    QHash<qint64, int> ligneParId;
    QHash<QByteArray, int> parJetonFts;
    std::vector<std::vector<Frequence>> frequences;
    qint64 lignesTable = 0;
    qint64 jetonsTable = 0;
    size_t lignesMortes = 0;
    // Per token, its place among the row's while the row is read.
    std::vector<int> dansLigne;
    // Each row's place among the live entries, -1 for none.
    std::vector<int> placesLignes;
    bool lignesAJour = false;

    static void changement(void *index, int, const char *, const char *table, sqlite3_int64 id)
    {
        auto *i = static_cast<IndexLexical *>(index);
        if (i->debordee)
            return;
        if (std::strcmp(table, "memoire") == 0)
            i->changees.insert(id);
        else if (std::strcmp(table, "memoire_fts_content") == 0)
            i->lignesChangees.insert(id);
        else
            return;
        // A resync rewrites most entries: reading the file again costs less.
        if (i->changees.size() + i->lignesChangees.size() > 20000)
            i->debordee = true;
    }

    void retirerLigne(qint64 id)
    {
        const auto l = ligneParId.constFind(id);
        if (l == ligneParId.cend())
            return;
        Ligne &ligne = lignes[size_t(*l)];
        ligne.vivante = false;
        --lignesTable;
        jetonsTable -= ligne.taille;
        ++lignesMortes;
        ligneParId.erase(l);
        lignesAJour = false;
    }

    // The row under `st`: rowid, artefact, reformulations, brut.
    bool ajouterLigne(sqlite3_stmt *st)
    {
        const qint64 id = sqlite3_column_int64(st, 0);
        retirerLigne(id);
        const int l = int(lignes.size());
        std::vector<std::pair<int, std::array<quint32, 3>>> vus;
        int taille = 0;
        for (int c = 0; c < 3; ++c) {
            const auto *texte = static_cast<const char *>(sqlite3_column_blob(st, 1 + c));
            const int n = sqlite3_column_bytes(st, 1 + c);
            if (n == 0)
                continue;
            const bool lu = segmenteur->decouper(
                texte, n, FTS5_TOKENIZE_DOCUMENT, [&](const char *octets, int longueur, bool colle) {
                    if (!colle)
                        ++taille;
                    const QByteArray cle = QByteArray::fromRawData(octets, longueur);
                    auto j = parJetonFts.constFind(cle);
                    if (j == parJetonFts.cend()) {
                        j = parJetonFts.insert(QByteArray(octets, longueur), int(frequences.size()));
                        frequences.emplace_back();
                        dansLigne.push_back(-1);
                    }
                    int &place = dansLigne[size_t(*j)];
                    if (place < 0) {
                        place = int(vus.size());
                        vus.push_back({*j, {0, 0, 0}});
                    }
                    ++vus[size_t(place)].second[size_t(c)];
                });
            if (!lu) {
                for (const auto &[j, f] : vus)
                    dansLigne[size_t(j)] = -1;
                return false;
            }
        }
        for (const auto &[j, f] : vus) {
            dansLigne[size_t(j)] = -1;
            frequences[size_t(j)].push_back({l, f});
        }
        lignes.push_back({id, taille, true});
        ligneParId.insert(id, l);
        lignesAJour = false;
        ++lignesTable;
        jetonsTable += taille;
        return true;
    }

    int indexSource(QByteArrayView source)
    {
        for (qsizetype i = 0; i < nomsSources.size(); ++i)
            if (nomsSources[i] == source)
                return int(i);
        nomsSources.append(source.toByteArray());
        return int(nomsSources.size() - 1);
    }

    void retirer(int f)
    {
        Fiche &fiche = fiches[size_t(f)];
        if (!fiche.vivante)
            return;
        fiche.vivante = false;
        parId.remove(fiche.id);
        parCle.remove(QByteArray(octetsCles.data() + fiche.debutCle, qsizetype(fiche.tailleCle)));
        ++mortes;
        ordreAJour = false;
    }

    // The row under `st`: id, source, source_id, artefact, reformulations, metadata.
    void ajouter(sqlite3_stmt *st)
    {
        const qint64 id = sqlite3_column_int64(st, 0);
        const QByteArrayView source(static_cast<const char *>(sqlite3_column_blob(st, 1)),
                                    sqlite3_column_bytes(st, 1));
        const QByteArrayView sourceId(static_cast<const char *>(sqlite3_column_blob(st, 2)),
                                      sqlite3_column_bytes(st, 2));
        QByteArray cle = source.toByteArray();
        cle.append('\x1f');
        cle.append(sourceId);
        // A key names one entry: another fiche holding it is of a row gone.
        if (const auto autre = parCle.constFind(cle); autre != parCle.cend())
            retirer(*autre);
        if (const auto autre = parId.constFind(id); autre != parId.cend())
            retirer(*autre);
        const int f = int(fiches.size());
        fiches.push_back({id, indexSource(source), octetsCles.size(), size_t(cle.size()), true});
        octetsCles.append(cle.constData(), size_t(cle.size()));
        parId.insert(id, f);
        parCle.insert(cle, f);
        ordreAJour = false;

        QHash<QString, int> poids;
        const QByteArrayView metadata(static_cast<const char *>(sqlite3_column_blob(st, 5)),
                                      sqlite3_column_bytes(st, 5));
        if (metadata.contains("tags") || metadata.contains('\\')) {
            const QStringList tags = tagsDe(decodeMetadata(MemoireSql::colonneTexte(st, 5)));
            for (const QString &t : KnowledgeSelect::tokens(tags.join(u' ')))
                poids[t] += 3;
        }
        for (const QString &t : KnowledgeSelect::tokens(MemoireSql::colonneTexte(st, 3) + u' ' +
                                                        MemoireSql::colonneTexte(st, 4)))
            ++poids[t];
        for (auto it = poids.cbegin(); it != poids.cend(); ++it) {
            auto j = parJeton.constFind(it.key());
            if (j == parJeton.cend()) {
                j = parJeton.insert(it.key(), int(jetons.size()));
                jetons.push_back(it.key());
                occurrences.emplace_back();
                triesAJour = false;
            }
            occurrences[size_t(*j)].push_back({f, it.value()});
        }
    }

    void ordonner()
    {
        if (!ordreAJour) {
            std::vector<int> vivantes;
            vivantes.reserve(parId.size());
            for (size_t f = 0; f < fiches.size(); ++f)
                if (fiches[f].vivante)
                    vivantes.push_back(int(f));
            std::sort(vivantes.begin(), vivantes.end(),
                      [&](int a, int b) { return fiches[size_t(a)].id < fiches[size_t(b)].id; });
            vivants.clear();
            sourcesVivants.clear();
            places.assign(fiches.size(), -1);
            for (const int f : vivantes) {
                places[size_t(f)] = int(vivants.size());
                vivants.push_back(fiches[size_t(f)].id);
                sourcesVivants.push_back(fiches[size_t(f)].source);
            }
            // The key order, where the lexical ranking breaks its ties: the fiches added since
            // are sorted alone and merged in.
            const std::string_view octets(octetsCles);
            const auto avant = [&](int a, int b) {
                const Fiche &x = fiches[size_t(a)];
                const Fiche &y = fiches[size_t(b)];
                return cleAvant(octets.substr(x.debutCle, x.tailleCle),
                                octets.substr(y.debutCle, y.tailleCle));
            };
            std::erase_if(parCleOrdonnee, [&](int f) { return !fiches[size_t(f)].vivante; });
            std::vector<int> neuves;
            for (size_t f = fichesClassees; f < fiches.size(); ++f)
                if (fiches[f].vivante)
                    neuves.push_back(int(f));
            std::sort(neuves.begin(), neuves.end(), avant);
            std::vector<int> fusion;
            fusion.reserve(parCleOrdonnee.size() + neuves.size());
            std::merge(parCleOrdonnee.cbegin(), parCleOrdonnee.cend(), neuves.cbegin(), neuves.cend(),
                       std::back_inserter(fusion), avant);
            parCleOrdonnee = std::move(fusion);
            fichesClassees = fiches.size();
            rangCle.assign(fiches.size(), -1);
            for (size_t i = 0; i < parCleOrdonnee.size(); ++i)
                rangCle[size_t(parCleOrdonnee[i])] = int(i);
            ordreAJour = true;
            lignesAJour = false;
        }
        if (!lignesAJour) {
            placesLignes.assign(lignes.size(), -1);
            for (size_t l = 0; l < lignes.size(); ++l)
                if (lignes[l].vivante)
                    if (const auto f = parId.constFind(lignes[l].id); f != parId.cend())
                        placesLignes[l] = places[size_t(*f)];
            lignesAJour = true;
        }
        if (!triesAJour) {
            tries.resize(jetons.size());
            for (size_t i = 0; i < tries.size(); ++i)
                tries[i] = int(i);
            std::sort(tries.begin(), tries.end(),
                      [&](int a, int b) { return jetons[size_t(a)] < jetons[size_t(b)]; });
            QSet<qsizetype> l;
            for (const QString &j : jetons)
                l.insert(j.size());
            longueurs.assign(l.cbegin(), l.cend());
            std::sort(longueurs.begin(), longueurs.end());
            triesAJour = true;
        }
    }

    // The tokens some term may match (equal, one beginning the other), a superset of those
    // the counter counts.
    std::vector<int> candidats(const QStringList &termes) const
    {
        std::vector<int> c;
        for (const QString &t : termes) {
            if (const auto j = parJeton.constFind(t); j != parJeton.cend())
                c.push_back(*j);
            for (const qsizetype l : longueurs) {
                if (l >= t.size())
                    break;
                if (const auto j = parJeton.constFind(t.left(l)); j != parJeton.cend())
                    c.push_back(*j);
            }
            if (t.size() < 4)
                continue;
            auto it = std::lower_bound(tries.cbegin(), tries.cend(), t,
                                       [&](int a, const QString &v) { return jetons[size_t(a)] < v; });
            for (; it != tries.cend() && jetons[size_t(*it)].startsWith(t); ++it)
                c.push_back(*it);
        }
        std::sort(c.begin(), c.end());
        c.erase(std::unique(c.begin(), c.end()), c.end());
        return c;
    }
};

std::expected<Memoire::Lexique, MemoireError> Memoire::lexiqueIndexe(const QStringList &termes)
{
    // Another connection's commit changes the file's version; this one's own writes are the
    // rows the hook saw.
    qint64 version = -1;
    {
        Requete v(db, "PRAGMA data_version");
        if (!v.compilee() || v.pas() != SQLITE_ROW)
            return std::unexpected(erreur(MemoireError::Cas::prepare));
        version = sqlite3_column_int64(v.st(), 0);
    }
    IndexLexical *index = m_index.get();
    const bool aRelire = !index || index->version != version || index->debordee ||
                         index->mortes > std::max<size_t>(4096, size_t(index->parId.size()) / 4) ||
                         index->lignesMortes > std::max<size_t>(4096, size_t(index->ligneParId.size()) / 4);
    Requete q(db,
              "SELECT id, source, source_id, artefact, reformulations, metadata FROM memoire WHERE stale = 0 "
              "AND id = ?1");
    Requete ligne(db, "SELECT rowid, artefact, reformulations, brut FROM memoire_fts WHERE rowid = ?1");
    if (!q.compilee() || !ligne.compilee())
        return std::unexpected(erreur(MemoireError::Cas::prepare));
    if (aRelire) {
        sqlite3_update_hook(db, nullptr, nullptr);
        m_index.reset();
        auto neuf = std::make_shared<IndexLexical>();
        Requete tout(db, "SELECT id, source, source_id, artefact, reformulations, metadata FROM memoire "
                         "WHERE stale = 0 ORDER BY id");
        if (!tout.compilee())
            return std::unexpected(erreur(MemoireError::Cas::prepare));
        while (tout.pas() == SQLITE_ROW)
            neuf->ajouter(tout.st());
        for (auto &o : neuf->occurrences)
            o.shrink_to_fit();
        // Without the tokenizer the column rankings take the full-text pass.
        neuf->segmenteur = std::make_unique<Segmenteur>(apiFts(db));
        if (neuf->segmenteur->pret()) {
            Requete lignes(db, "SELECT rowid, artefact, reformulations, brut FROM memoire_fts");
            if (!lignes.compilee())
                return std::unexpected(erreur(MemoireError::Cas::prepare));
            while (lignes.pas() == SQLITE_ROW)
                if (!neuf->ajouterLigne(lignes.st())) {
                    neuf->segmenteur.reset();
                    break;
                }
            for (auto &f : neuf->frequences)
                f.shrink_to_fit();
        } else {
            neuf->segmenteur.reset();
        }
        neuf->version = version;
        m_index = std::move(neuf);
        index = m_index.get();
        sqlite3_update_hook(db, &IndexLexical::changement, index);
    } else {
        for (const qint64 id : std::as_const(index->changees)) {
            if (const auto f = index->parId.constFind(id); f != index->parId.cend())
                index->retirer(*f);
            q.entier(1, id);
            if (q.pas() == SQLITE_ROW)
                index->ajouter(q.st());
            q.reprendre();
        }
        for (const qint64 id : std::as_const(index->lignesChangees)) {
            if (!index->segmenteur)
                break;
            index->retirerLigne(id);
            ligne.entier(1, id);
            if (ligne.pas() == SQLITE_ROW && !index->ajouterLigne(ligne.st()))
                index->segmenteur.reset();
            ligne.reprendre();
        }
    }
    index->changees.clear();
    index->lignesChangees.clear();
    index->ordonner();

    Lexique lexique;
    lexique.vivants = index->vivants;
    lexique.sources = index->sourcesVivants;
    lexique.nomsSources = index->nomsSources;
    CompteurTermes compteur(termes);
    std::vector<double> scores(index->fiches.size(), 0.0);
    std::vector<int> touchees;
    for (const int j : index->candidats(termes)) {
        const int n = compteur.pour(index->jetons[size_t(j)]);
        if (n == 0)
            continue;
        for (const IndexLexical::Occurrence &o : index->occurrences[size_t(j)]) {
            if (!index->fiches[size_t(o.fiche)].vivante)
                continue;
            double &s = scores[size_t(o.fiche)];
            if (s == 0)
                touchees.push_back(o.fiche);
            s += double(o.poids) * double(n);
        }
    }
    std::sort(touchees.begin(), touchees.end(), [&](int a, int b) {
        if (scores[size_t(a)] != scores[size_t(b)])
            return scores[size_t(a)] > scores[size_t(b)];
        return index->rangCle[size_t(a)] < index->rangCle[size_t(b)];
    });
    // The search needs only the places; the keys and scores are the scan's, for its callers.
    lexique.rangs.reserve(touchees.size());
    for (const int f : touchees)
        lexique.rangs.push_back(index->places[size_t(f)]);
    return lexique;
}

std::expected<QStringList, MemoireError> Memoire::lexicalRankedVerrouille(const QStringList &termes)
{
    auto lexique = lexiqueVerrouille(termes);
    if (!lexique)
        return std::unexpected(lexique.error());
    QStringList cles;
    cles.reserve(qsizetype(lexique->cles.size()));
    for (const auto &[debut, taille] : lexique->cles)
        cles.append(QString::fromUtf8(lexique->octetsCles.data() + debut, qsizetype(taille)));
    return cles;
}

std::expected<Memoire::ClassementsFts, MemoireError> Memoire::classementsFtsVerrouille(
    const QStringList &termes,
    const std::function<std::expected<const Lexique *, MemoireError>()> &obtenirLexique)
{
    if (!m_fonctionFts) {
        fts5_api *api = apiFts(db);
        if (!api || api->xCreateFunction(api, "frequences_colonnes", &m_passeFts, frequencesColonnes,
                                         nullptr) != SQLITE_OK)
            return std::unexpected(erreur(MemoireError::Cas::prepare));
        m_fonctionFts = true;
    }
    // One pass over every row matching a term in any column: each column's bm25 is then
    // worked out from the row's counts as SQLite's bm25 makes it for the column-filtered match
    // (the phrase's frequency in that column only, the row's whole length, the phrase's
    // document count in that column), where three passes read the index and every row's size
    // three times.
    Requete q(db, "SELECT frequences_colonnes(memoire_fts) FROM memoire_fts WHERE memoire_fts MATCH ?1");
    if (!q.compilee())
        return std::unexpected(erreur(MemoireError::Cas::prepare));
    ClassementsFts classements;
    if (termes.isEmpty())
        return classements;
    q.texte(1, expressionFts(QStringLiteral("artefact reformulations brut"), termes));
    PasseFts passe;
    m_passeFts = &passe;
    // A match text SQLite refuses ends the reading: empty rankings, not an error.
    while (q.pas() == SQLITE_ROW) {
    }
    m_passeFts = nullptr;
    if (passe.ids.empty())
        return classements;

    const int nP = passe.phrases;
    const size_t lignes = passe.ids.size();
    // Documents holding each phrase in each column, stale or not, as bm25 counts them.
    std::vector<double> idf(size_t(3 * nP));
    for (int c = 0; c < 3; ++c)
        for (int ip = 0; ip < nP; ++ip) {
            sqlite3_int64 nHit = 0;
            for (size_t j = 0; j < lignes; ++j)
                nHit += passe.frequences[j * size_t(3 * nP) + size_t(c * nP + ip)] > 0 ? 1 : 0;
            idf[size_t(c * nP + ip)] = idfBm25(passe.lignesTable, nHit);
        }
    const double avgdl = (double)passe.jetonsTable / (double)passe.lignesTable;
    // The live entries, from the scan that ran meanwhile.
    const auto lu = obtenirLexique();
    if (!lu)
        return std::unexpected(lu.error());
    const Lexique &lexique = **lu;
    std::array<std::vector<std::pair<double, size_t>>, 3> scores;
    std::vector<int> places(lignes, -1);
    auto curseur = lexique.vivants.cbegin();
    for (size_t j = 0; j < lignes; ++j) {
        // Rows of an entry gone or stale are left out, as the join on a live entry does. The
        // rows come in id order, so the live entries are walked once.
        if (j > 0 && passe.ids[j] < passe.ids[j - 1])
            curseur = lexique.vivants.cbegin();
        curseur = std::lower_bound(curseur, lexique.vivants.cend(), passe.ids[j]);
        if (curseur == lexique.vivants.cend() || *curseur != passe.ids[j])
            continue;
        places[j] = int(curseur - lexique.vivants.cbegin());
        const double D = (double)passe.tailles[j];
        for (size_t l = 0; l < 3; ++l) {
            const int c = colonnesRangees[l];
            if (const auto score = bm25Colonne(&passe.frequences[j * size_t(3 * nP) + size_t(c * nP)],
                                               &idf[size_t(c * nP)], nP, D, avgdl))
                scores[l].emplace_back(*score, j);
        }
    }
    for (size_t l = 0; l < 3; ++l) {
        // Best first; equal scores keep the index's order, as SQLite's ORDER BY bm25 does.
        std::sort(scores[l].begin(), scores[l].end(), [](const auto &x, const auto &y) {
            return x.first != y.first ? x.first < y.first : x.second < y.second;
        });
        classements.rangs[l].reserve(scores[l].size());
        for (const auto &[score, j] : scores[l])
            classements.rangs[l].push_back(places[j]);
    }
    return classements;
}

std::optional<Memoire::ClassementsFts> Memoire::classementsIndexes(const QStringList &termes)
{
    const IndexLexical *index = m_index.get();
    if (!index || !index->segmenteur)
        return std::nullopt;
    // Each term is one string of the match text: a single token finds its rows in the index, a
    // phrase of several (or of none) is left to the full-text pass.
    const int nP = int(termes.size());
    std::vector<const std::vector<IndexLexical::Frequence> *> listes(size_t(nP), nullptr);
    for (int i = 0; i < nP; ++i) {
        const QByteArray octets = termes[i].toUtf8();
        int n = 0;
        QByteArray jeton;
        if (!index->segmenteur->decouper(octets.constData(), int(octets.size()), FTS5_TOKENIZE_QUERY,
                                         [&](const char *o, int longueur, bool) {
                                             if (n++ == 0)
                                                 jeton = QByteArray(o, longueur);
                                         }) ||
            n != 1)
            return std::nullopt;
        if (const auto j = index->parJetonFts.constFind(jeton); j != index->parJetonFts.cend())
            listes[size_t(i)] = &index->frequences[size_t(*j)];
    }
    ClassementsFts classements;
    if (index->lignesTable <= 0)
        return classements;

    // Each row holding a term, with how often each term occurs in each column; and per column
    // and term the rows holding it, as bm25 counts them.
    std::vector<int> touchees;
    std::vector<quint32> frequences; // per touched row: column × phrase
    std::vector<double> idf(size_t(3 * nP));
    std::vector<int> parLigne(index->lignes.size(), -1);
    for (int i = 0; i < nP; ++i) {
        std::array<sqlite3_int64, 3> nHit{};
        if (listes[size_t(i)])
            for (const IndexLexical::Frequence &f : *listes[size_t(i)]) {
                if (!index->lignes[size_t(f.ligne)].vivante)
                    continue;
                int &t = parLigne[size_t(f.ligne)];
                if (t < 0) {
                    t = int(touchees.size());
                    touchees.push_back(f.ligne);
                    frequences.resize(frequences.size() + size_t(3 * nP), 0);
                }
                for (int c = 0; c < 3; ++c) {
                    frequences[size_t(t) * size_t(3 * nP) + size_t(c * nP + i)] = f.colonnes[size_t(c)];
                    nHit[size_t(c)] += f.colonnes[size_t(c)] > 0 ? 1 : 0;
                }
            }
        for (int c = 0; c < 3; ++c)
            idf[size_t(c * nP + i)] = idfBm25(index->lignesTable, nHit[size_t(c)]);
    }
    const double avgdl = (double)index->jetonsTable / (double)index->lignesTable;
    // Places among the live entries are in id order: ties are broken by place.
    struct Score {
        double score;
        int place;
    };
    std::array<std::vector<Score>, 3> scores;
    for (size_t t = 0; t < touchees.size(); ++t) {
        const IndexLexical::Ligne &ligne = index->lignes[size_t(touchees[t])];
        // Rows of an entry gone or stale are left out, as the join on a live entry does.
        const int place = index->placesLignes[size_t(touchees[t])];
        if (place < 0)
            continue;
        const double D = (double)ligne.taille;
        for (size_t l = 0; l < 3; ++l) {
            const int c = colonnesRangees[l];
            if (const auto score = bm25Colonne(&frequences[t * size_t(3 * nP) + size_t(c * nP)],
                                               &idf[size_t(c * nP)], nP, D, avgdl))
                scores[l].push_back({*score, place});
        }
    }
    for (size_t l = 0; l < 3; ++l) {
        // Best first; equal scores in the index's order, the rows' ids, as SQLite's ORDER BY
        // bm25 gives them.
        std::sort(scores[l].begin(), scores[l].end(), [](const Score &x, const Score &y) {
            return x.score != y.score ? x.score < y.score : x.place < y.place;
        });
        classements.rangs[l].reserve(scores[l].size());
        for (const Score &sc : scores[l])
            classements.rangs[l].push_back(sc.place);
    }
    return classements;
}

std::expected<QList<QStringList>, MemoireError> Memoire::ftsRankedColonnes(const QStringList &termes)
{
    std::lock_guard garde(lock);
    if (auto p = pret(false); !p)
        return std::unexpected(p.error());
    LectureUnique lecture(db);
    auto lexique = lexiqueIndexe({});
    if (!lexique)
        return std::unexpected(lexique.error());
    std::optional<ClassementsFts> classements = classementsIndexes(termes);
    if (!classements) {
        auto passe = classementsFtsVerrouille(
            termesIndexes(termes),
            [&]() -> std::expected<const Lexique *, MemoireError> { return &*lexique; });
        if (!passe)
            return std::unexpected(passe.error());
        classements = std::move(*passe);
    }
    Requete lit(db, "SELECT source, source_id FROM memoire WHERE id = ?1");
    if (!lit.compilee())
        return std::unexpected(erreur(MemoireError::Cas::prepare));
    QList<QStringList> listes;
    for (const std::vector<int> &rangs : classements->rangs) {
        QStringList cles;
        for (const int place : rangs) {
            lit.entier(1, lexique->vivants[size_t(place)]);
            if (lit.pas() == SQLITE_ROW)
                cles.append(cleDeLigne(lit.st(), 0));
            lit.reprendre();
        }
        listes.append(cles);
    }
    return listes;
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
    return reprendre(false, [&] { return searchVerrouille(termes, k, now, scene); });
}

std::expected<QList<MemoireHit>, MemoireError>
Memoire::searchVerrouille(const QStringList &termes, qsizetype k, const QDateTime &now,
                          const std::optional<PorteeScene> &scene)
{
    // One read of the file for the whole search: each statement on its own would take the
    // file's locks and check its journal again, and a lookup of each entry read costs that.
    LectureUnique lecture(db);
    const auto lu = lexiqueIndexe(termes);
    if (!lu)
        return std::unexpected(lu.error());
    const Lexique *lexique = &*lu;
    std::optional<ClassementsFts> classements = classementsIndexes(termes);
    if (!classements) {
        auto passe = classementsFtsVerrouille(
            termesIndexes(termes), [&]() -> std::expected<const Lexique *, MemoireError> { return lexique; });
        if (!passe)
            return std::unexpected(passe.error());
        classements = std::move(*passe);
    }

    // The fusion, entries named by their places among the live ones (one per key), each
    // list's shares added in the lists' order.
    const size_t vivants = lexique->vivants.size();
    std::vector<double> fusion(vivants, 0.0);
    std::vector<int> fusionnes;
    std::vector<bool> vu(vivants, false);
    auto ajouter = [&](const std::vector<int> &liste) {
        for (size_t r = 0; r < liste.size(); ++r) {
            const auto place = size_t(liste[r]);
            fusion[place] += 1.0 / double(60 + qsizetype(r));
            if (!vu[place]) {
                vu[place] = true;
                fusionnes.push_back(liste[r]);
            }
        }
    };
    for (const std::vector<int> &liste : classements->rangs)
        ajouter(liste);
    ajouter(lexique->rangs);
    if (fusionnes.empty())
        return QList<MemoireHit>();

    Requete lit(db, "SELECT source, source_id, metadata, resolved_at FROM memoire WHERE id = ?1");
    Requete textes(db, "SELECT artefact, brut FROM memoire WHERE id = ?1");
    if (!lit.compilee() || !textes.compilee())
        return std::unexpected(erreur(MemoireError::Cas::prepare));
    if (k <= 0)
        return QList<MemoireHit>();

    // The weights only ever lower a fused score, but for the scene's own notes (× 1.25): the
    // entries are read best fused score first, and a hit is settled once it scores above what
    // any entry left could reach. The search ends when the settled hits give the k kept ones,
    // or when every entry left is of a source that already has its two settled hits, which
    // come before it: it could only be skipped. Few are read, so they are taken from a heap.
    // The heap holds each entry's score beside it: looking it up in `fusion` made building
    // the heap a tenth of the search.
    std::vector<std::pair<double, int>> tas;
    tas.reserve(fusionnes.size());
    for (const int place : fusionnes)
        tas.emplace_back(fusion[size_t(place)], place);
    const auto moindre = [](const std::pair<double, int> &a, const std::pair<double, int> &b) {
        return a.first < b.first;
    };
    std::make_heap(tas.begin(), tas.end(), moindre);
    auto restants = tas.end();
    // Entries left of each source: once every source that has some is saturated, none is read.
    std::vector<qsizetype> restantsParSource(size_t(lexique->nomsSources.size()), 0);
    for (const int place : fusionnes)
        ++restantsParSource[size_t(lexique->sources[size_t(place)])];
    const auto prendre = [&] {
        std::pop_heap(tas.begin(), restants, moindre);
        const int place = (--restants)->second;
        --restantsParSource[size_t(lexique->sources[size_t(place)])];
        return place;
    };
    const double plafond = scene ? 1.25 : 1.0;

    struct Lu {
        MemoireHit hit;
        qint64 id;
    };
    std::vector<Lu> lus;
    auto avant = [](const Lu &a, const Lu &b) {
        if (a.hit.score != b.hit.score)
            return a.hit.score > b.hit.score;
        return a.hit.source + a.hit.sourceId < b.hit.source + b.hit.sourceId;
    };
    std::vector<bool> sature(size_t(lexique->nomsSources.size()), false);
    const auto saturee = [&](int place) { return bool(sature[size_t(lexique->sources[size_t(place)])]); };
    QList<MemoireHit> gardes;
    std::vector<qint64> idsGardes;
    const auto resteOuverte = [&] {
        for (size_t i = 0; i < sature.size(); ++i)
            if (!sature[i] && restantsParSource[i] > 0)
                return true;
        return false;
    };
    size_t lot = size_t(std::max<qsizetype>(32, 4 * k));
    while (true) {
        // Once every source left is saturated nothing more is read: popping the rest one by
        // one cost a search whose entries are all of one source a pop per entry.
        for (size_t n = 0; restants != tas.begin() && n < lot && resteOuverte();) {
            const int place = prendre();
            if (saturee(place))
                continue;
            ++n;
            const qint64 id = lexique->vivants[size_t(place)];
            lit.entier(1, id);
            if (lit.pas() != SQLITE_ROW) {
                lit.reprendre();
                continue;
            }
            MemoireHit h;
            h.source = MemoireSql::colonneTexte(lit.st(), 0);
            h.sourceId = MemoireSql::colonneTexte(lit.st(), 1);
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
            h.score = fusion[size_t(place)] * recence * *portee;
            lus.push_back({std::move(h), id});
        }
        const bool resteNonSature = resteOuverte();
        while (resteNonSature && restants != tas.begin() && saturee(tas.front().second))
            prendre();
        const bool tout = !resteNonSature || restants == tas.begin();
        // No entry left to read can score above this.
        const double borne = tout ? 0.0 : tas.front().first * plafond;
        std::sort(lus.begin(), lus.end(), avant);
        gardes.clear();
        idsGardes.clear();
        QHash<QString, int> parSource;
        for (const Lu &l : lus) {
            if (!tout && !(l.hit.score > borne))
                break;
            int &n = parSource[l.hit.source];
            if (n >= 2)
                continue;
            ++n;
            gardes.append(l.hit);
            idsGardes.push_back(l.id);
            if (gardes.size() == k)
                break;
        }
        if (tout || gardes.size() == k)
            break;
        for (auto it = parSource.cbegin(); it != parSource.cend(); ++it)
            if (it.value() >= 2) {
                const qsizetype i = lexique->nomsSources.indexOf(it.key().toUtf8());
                if (i >= 0)
                    sature[size_t(i)] = true;
            }
        lot *= 2;
    }
    for (qsizetype i = 0; i < gardes.size(); ++i) {
        textes.entier(1, idsGardes[size_t(i)]);
        if (textes.pas() == SQLITE_ROW) {
            gardes[i].artefact = MemoireSql::colonneTexte(textes.st(), 0);
            gardes[i].brut = MemoireSql::colonneTexte(textes.st(), 1);
        }
        textes.reprendre();
    }
    return gardes;
}
