#include "memory/Memoire.h"

#include "memory/MarkdownKnowledge.h"
#include "memory/MemoireSql.h"

#include "kit/fichiers/FichierPrive.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

#include <sqlite3.h>

#include <cmath>

using namespace MemoireSql;

namespace {

// The index's own vocabulary, on this connection only: nothing is added to the file. One row
// per occurrence, so that whether a term is there is known at its first occurrence, where a
// row per term would count every one of them first.
constexpr auto vocabulaire = "CREATE VIRTUAL TABLE IF NOT EXISTS temp.memoire_fts_occurrences "
                             "USING fts5vocab(main, memoire_fts, instance)";

// Other cockpits may hold the write lock for a moment.
constexpr int attenteVerrou = 5000;

} // namespace

// BEGIN IMMEDIATE … COMMIT, rolled back unless committed.
class Memoire::Transaction {
public:
    explicit Transaction(Memoire &m) : m_m(m) {}
    ~Transaction()
    {
        if (m_ouverte && !m_validee)
            sqlite3_exec(m_m.db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    std::expected<void, MemoireError> commencer()
    {
        if (sqlite3_exec(m_m.db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
            return std::unexpected(m_m.erreur(MemoireError::Cas::step));
        m_ouverte = true;
        return {};
    }
    std::expected<void, MemoireError> valider()
    {
        if (sqlite3_exec(m_m.db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
            return std::unexpected(m_m.erreur(MemoireError::Cas::step));
        m_validee = true;
        return {};
    }

private:
    Memoire &m_m;
    bool m_ouverte = false;
    bool m_validee = false;
};

QString Memoire::defaultURL()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.local/share");
    return base + QStringLiteral("/Wexmoor/memoire.db");
}

MemoireError Memoire::erreur(MemoireError::Cas cas) const
{
    // Damage met while in use: the operation's caller has the file checked again.
    if (db)
        MemoireSql::noter(sqlite3_extended_errcode(db));
    return {cas, db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("db nil")};
}

std::expected<void, MemoireError> Memoire::executer(const char *sql)
{
    if (MemoireSql::noter(sqlite3_exec(db, sql, nullptr, nullptr, nullptr)) != SQLITE_OK)
        return std::unexpected(erreur(MemoireError::Cas::exec));
    return {};
}

std::expected<std::shared_ptr<Memoire>, MemoireError> Memoire::ouvrir(const QString &chemin)
{
    std::shared_ptr<Memoire> m(new Memoire);
    m->m_chemin = chemin;
    if (chemin == u":memory:") {
        // Nothing to check: the database is born with the store.
        m->m_verification = Verification{};
    } else {
        // The crew's facts, lessons and notes: the engine gives its journal and shared-memory
        // files the database's own permissions, so the database is made owner-only first.
        FichierPrive::assurerDossier(QFileInfo(chemin).absolutePath());
        FichierPrive::preparer(chemin);
        for (const char *suffixe : {"-wal", "-shm", "-journal"})
            FichierPrive::resserrer(chemin + QLatin1StringView(suffixe));
    }
    if (auto r = m->connecter(); !r) {
        // A file the engine cannot read at all (its header damaged) goes aside whole, and a new
        // one takes its place, as a damaged file's readable entries would.
        if (!m->mettreDeCoteIllisible(r.error().message))
            return std::unexpected(r.error());
    }
    return m;
}

std::expected<void, MemoireError> Memoire::connecter()
{
    const bool memoire = m_chemin == u":memory:";
    const int code =
        sqlite3_open_v2(QFile::encodeName(m_chemin).constData(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (code != SQLITE_OK)
        return std::unexpected(erreur(MemoireError::Cas::open));
    sqlite3_busy_timeout(db, attenteVerrou);
    sqlite3_extended_result_codes(db, 1);
    if (!memoire) {
        if (auto r = executer("PRAGMA journal_mode=WAL"); !r)
            return std::unexpected(r.error());
        if (auto r = executer("PRAGMA synchronous=NORMAL"); !r)
            return std::unexpected(r.error());
        // A search reads the whole table and much of the index: mapped, its pages are read
        // where they lie, not copied again into the connection's small cache at every search.
        if (auto r = executer("PRAGMA mmap_size=1073741824"); !r)
            return std::unexpected(r.error());
    }
    for (const char *sql : {schemaMemoire, schemaFts, vocabulaire})
        if (auto r = executer(sql); !r)
            return std::unexpected(r.error());
    return {};
}

void Memoire::fermer()
{
    // The index holds a tokenizer of the connection.
    if (db)
        sqlite3_update_hook(db, nullptr, nullptr);
    m_index.reset();
    m_fonctionFts = false;
    if (!db)
        return;
    sqlite3_close_v2(db);
    db = nullptr;
}

Memoire::~Memoire()
{
    fermer();
}

QString Memoire::encodeMetadata(const QMap<QString, QString> &metadata)
{
    if (metadata.isEmpty())
        return QStringLiteral("{}");
    QJsonObject objet;
    for (auto it = metadata.cbegin(); it != metadata.cend(); ++it)
        objet.insert(it.key(), it.value());
    return QString::fromUtf8(QJsonDocument(objet).toJson(QJsonDocument::Compact));
}

QMap<QString, QString> Memoire::decodeMetadata(const QString &json)
{
    QMap<QString, QString> metadata;
    const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8());
    if (!doc.isObject())
        return metadata;
    const QJsonObject objet = doc.object();
    for (auto it = objet.begin(); it != objet.end(); ++it) {
        const QJsonValue v = it.value();
        QString texte;
        if (v.isString())
            texte = v.toString();
        else if (v.isBool())
            texte = v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
        else if (v.isDouble())
            texte = v.toVariant().toString();
        else if (v.isArray())
            texte = QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact));
        else if (v.isObject())
            texte = QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
        else
            texte = QStringLiteral("null");
        metadata.insert(it.key(), texte);
    }
    return metadata;
}

std::expected<void, MemoireError> Memoire::reecrireFts(qint64 id, const QString &artefact,
                                                       const QString &reformulations, const QString &brut)
{
    Requete efface(db, "DELETE FROM memoire_fts WHERE rowid = ?1");
    if (!efface.compilee())
        return std::unexpected(erreur(MemoireError::Cas::prepare));
    efface.entier(1, id);
    if (efface.pas() != SQLITE_DONE)
        return std::unexpected(erreur(MemoireError::Cas::step));
    Requete insere(db,
                   "INSERT INTO memoire_fts(rowid, artefact, reformulations, brut) VALUES(?1, ?2, ?3, ?4)");
    if (!insere.compilee())
        return std::unexpected(erreur(MemoireError::Cas::prepare));
    insere.entier(1, id);
    insere.texte(2, artefact);
    insere.texte(3, reformulations);
    insere.texte(4, brut);
    if (insere.pas() != SQLITE_DONE)
        return std::unexpected(erreur(MemoireError::Cas::step));
    return {};
}

Memoire::Resultat Memoire::upsert(const MemoireEntry &entree)
{
    if (entree.sourceId.startsWith(QStringLiteral("DEMO-")))
        return false;
    std::lock_guard garde(lock);
    return reprendre(true, [&] { return upsertVerrouille(entree); });
}

Memoire::Resultat Memoire::upsertVerrouille(const MemoireEntry &entree)
{
    Transaction tx(*this);
    if (auto r = tx.commencer(); !r)
        return std::unexpected(r.error());

    Requete cherche(db, "SELECT id, human_locked FROM memoire WHERE source = ?1 AND source_id = ?2");
    if (!cherche.compilee())
        return std::unexpected(erreur(MemoireError::Cas::prepare));
    cherche.texte(1, entree.source);
    cherche.texte(2, entree.sourceId);
    std::optional<qint64> id;
    const int code = cherche.pas();
    if (code == SQLITE_ROW) {
        if (sqlite3_column_int64(cherche.st(), 1) != 0)
            return false;
        id = sqlite3_column_int64(cherche.st(), 0);
    } else if (code != SQLITE_DONE) {
        return std::unexpected(erreur(MemoireError::Cas::step));
    }

    const double maintenant = secondes(QDateTime::currentDateTimeUtc());
    const QString metadata = encodeMetadata(entree.metadata);
    if (!id) {
        Requete insere(db, "INSERT INTO memoire(source, source_id, artefact, reformulations, brut, metadata, "
                           "resolved_at, updated_at) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
        if (!insere.compilee())
            return std::unexpected(erreur(MemoireError::Cas::prepare));
        insere.texte(1, entree.source);
        insere.texte(2, entree.sourceId);
        insere.texte(3, entree.artefact);
        insere.texte(4, entree.reformulations);
        insere.texte(5, entree.brut);
        insere.texte(6, metadata);
        insere.date(7, entree.resolvedAt);
        insere.reel(8, maintenant);
        if (insere.pas() != SQLITE_DONE)
            return std::unexpected(erreur(MemoireError::Cas::step));
        id = sqlite3_last_insert_rowid(db);
    } else {
        Requete maj(db, "UPDATE memoire SET artefact = ?1, reformulations = ?2, brut = ?3, metadata = ?4, "
                        "resolved_at = ?5, updated_at = ?6, stale = 0 WHERE id = ?7");
        if (!maj.compilee())
            return std::unexpected(erreur(MemoireError::Cas::prepare));
        maj.texte(1, entree.artefact);
        maj.texte(2, entree.reformulations);
        maj.texte(3, entree.brut);
        maj.texte(4, metadata);
        maj.date(5, entree.resolvedAt);
        maj.reel(6, maintenant);
        maj.entier(7, *id);
        if (maj.pas() != SQLITE_DONE)
            return std::unexpected(erreur(MemoireError::Cas::step));
    }
    if (auto r = reecrireFts(*id, entree.artefact, entree.reformulations, entree.brut); !r)
        return std::unexpected(r.error());
    if (auto r = tx.valider(); !r)
        return std::unexpected(r.error());
    return true;
}

std::expected<void, MemoireError> Memoire::lockHuman(const QString &source, const QString &sourceId,
                                                     const std::optional<QString> &artefact,
                                                     const std::optional<QString> &brut)
{
    std::lock_guard garde(lock);
    return reprendre(true, [&] { return lockHumanVerrouille(source, sourceId, artefact, brut); });
}

std::expected<void, MemoireError> Memoire::lockHumanVerrouille(const QString &source, const QString &sourceId,
                                                               const std::optional<QString> &artefact,
                                                               const std::optional<QString> &brut)
{
    Transaction tx(*this);
    if (auto r = tx.commencer(); !r)
        return std::unexpected(r.error());
    if (!artefact) {
        Requete verrou(db, "UPDATE memoire SET human_locked = 1 WHERE source = ?1 AND source_id = ?2");
        if (!verrou.compilee())
            return std::unexpected(erreur(MemoireError::Cas::prepare));
        verrou.texte(1, source);
        verrou.texte(2, sourceId);
        if (verrou.pas() != SQLITE_DONE)
            return std::unexpected(erreur(MemoireError::Cas::step));
        return tx.valider();
    }
    Requete maj(db, "UPDATE memoire SET artefact = ?1, brut = COALESCE(?2, brut), human_locked = 1, "
                    "updated_at = ?3 WHERE source = ?4 AND source_id = ?5");
    if (!maj.compilee())
        return std::unexpected(erreur(MemoireError::Cas::prepare));
    maj.texte(1, *artefact);
    if (brut)
        maj.texte(2, *brut);
    maj.reel(3, secondes(QDateTime::currentDateTimeUtc()));
    maj.texte(4, source);
    maj.texte(5, sourceId);
    if (maj.pas() != SQLITE_DONE)
        return std::unexpected(erreur(MemoireError::Cas::step));

    Requete relit(db, "SELECT id, reformulations, brut FROM memoire WHERE source = ?1 AND source_id = ?2");
    if (!relit.compilee())
        return std::unexpected(erreur(MemoireError::Cas::prepare));
    relit.texte(1, source);
    relit.texte(2, sourceId);
    const int code = relit.pas();
    if (code == SQLITE_ROW) {
        if (auto r = reecrireFts(sqlite3_column_int64(relit.st(), 0), *artefact, colonneTexte(relit.st(), 1),
                                 colonneTexte(relit.st(), 2));
            !r)
            return std::unexpected(r.error());
    } else if (code != SQLITE_DONE) {
        return std::unexpected(erreur(MemoireError::Cas::step));
    }
    return tx.valider();
}

Memoire::Resultat Memoire::retenirVerrouille(const QString &source, const QString &sourceId,
                                             const QString &artefact)
{
    std::lock_guard garde(lock);
    return reprendre(true, [&] { return retenirSousVerrou(source, sourceId, artefact); });
}

Memoire::Resultat Memoire::retenirSousVerrou(const QString &source, const QString &sourceId,
                                             const QString &artefact)
{
    Transaction tx(*this);
    if (auto r = tx.commencer(); !r)
        return std::unexpected(r.error());
    Requete cherche(db, "SELECT id, reformulations, brut FROM memoire WHERE source = ?1 AND source_id = ?2");
    if (!cherche.compilee())
        return std::unexpected(erreur(MemoireError::Cas::prepare));
    cherche.texte(1, source);
    cherche.texte(2, sourceId);
    const int code = cherche.pas();
    const double maintenant = secondes(QDateTime::currentDateTimeUtc());
    if (code == SQLITE_ROW) {
        const qint64 id = sqlite3_column_int64(cherche.st(), 0);
        const QString reformulations = colonneTexte(cherche.st(), 1);
        const QString brut = colonneTexte(cherche.st(), 2);
        Requete maj(db, "UPDATE memoire SET artefact = ?1, human_locked = 1, updated_at = ?2 WHERE id = ?3");
        if (!maj.compilee())
            return std::unexpected(erreur(MemoireError::Cas::prepare));
        maj.texte(1, artefact);
        maj.reel(2, maintenant);
        maj.entier(3, id);
        if (maj.pas() != SQLITE_DONE)
            return std::unexpected(erreur(MemoireError::Cas::step));
        if (auto r = reecrireFts(id, artefact, reformulations, brut); !r)
            return std::unexpected(r.error());
    } else if (code == SQLITE_DONE) {
        Requete insere(db, "INSERT INTO memoire(source, source_id, artefact, brut, updated_at, human_locked) "
                           "VALUES(?1, ?2, ?3, ?3, ?4, 1)");
        if (!insere.compilee())
            return std::unexpected(erreur(MemoireError::Cas::prepare));
        insere.texte(1, source);
        insere.texte(2, sourceId);
        insere.texte(3, artefact);
        insere.reel(4, maintenant);
        if (insere.pas() != SQLITE_DONE)
            return std::unexpected(erreur(MemoireError::Cas::step));
        if (auto r = reecrireFts(sqlite3_last_insert_rowid(db), artefact, QString(), artefact); !r)
            return std::unexpected(r.error());
    } else {
        return std::unexpected(erreur(MemoireError::Cas::step));
    }
    if (auto r = tx.valider(); !r)
        return std::unexpected(r.error());
    return true;
}

std::expected<void, MemoireError> Memoire::setStale(const QString &source, const QString &sourceId,
                                                    bool stale)
{
    std::lock_guard garde(lock);
    return reprendre(true, [&] { return setStaleVerrouille(source, sourceId, stale); });
}

std::expected<void, MemoireError> Memoire::setStaleVerrouille(const QString &source, const QString &sourceId,
                                                              bool stale)
{
    Requete maj(db, "UPDATE memoire SET stale = ?1 WHERE source = ?2 AND source_id = ?3");
    if (!maj.compilee())
        return std::unexpected(erreur(MemoireError::Cas::prepare));
    maj.entier(1, stale ? 1 : 0);
    maj.texte(2, source);
    maj.texte(3, sourceId);
    if (maj.pas() != SQLITE_DONE)
        return std::unexpected(erreur(MemoireError::Cas::step));
    return {};
}

int Memoire::resyncConnaissances(const QList<KnowledgeProviderPtr> &providers,
                                 const std::optional<QString> &markdownDir)
{
    int ecrits = 0;
    auto importer = [&](const KnowledgeProvider &p) {
        const QString source =
            p.id() == u"markdown-local" ? QStringLiteral("markdown") : QStringLiteral("fiche");
        const auto docs = p.docs();
        if (!docs)
            return;
        for (const KnowledgeDoc &doc : *docs) {
            const auto r = upsert(doc.memoireEntry(source));
            if (r && *r)
                ++ecrits;
        }
    };
    for (const KnowledgeProviderPtr &p : providers)
        if (p)
            importer(*p);
    if (markdownDir)
        importer(MarkdownKnowledge(QStringLiteral("markdown-local"), *markdownDir));
    return ecrits;
}

QList<Memoire::ResolvedCase> Memoire::resolvedCases(int limit)
{
    std::lock_guard garde(lock);
    QList<ResolvedCase> cas;
    if (!pret(false))
        return cas;
    Requete q(db, "SELECT artefact, metadata, resolved_at FROM memoire WHERE source = 'tache' AND "
                  "resolved_at IS NOT NULL AND stale = 0 ORDER BY resolved_at DESC LIMIT ?1");
    if (!q.compilee())
        return cas;
    q.entier(1, limit);
    while (q.pas() == SQLITE_ROW) {
        const QMap<QString, QString> metadata = decodeMetadata(colonneTexte(q.st(), 1));
        cas.append({metadata.value(QStringLiteral("client")), metadata.value(QStringLiteral("canal")),
                    colonneTexte(q.st(), 0).replace(u'\n', u' ').trimmed(),
                    depuisSecondes(sqlite3_column_double(q.st(), 2))});
    }
    return cas;
}

QList<QDateTime> Memoire::resolvedDates()
{
    std::lock_guard garde(lock);
    QList<QDateTime> dates;
    if (!pret(false))
        return dates;
    Requete q(db, "SELECT resolved_at FROM memoire WHERE resolved_at IS NOT NULL");
    if (!q.compilee())
        return dates;
    while (q.pas() == SQLITE_ROW)
        dates.append(depuisSecondes(sqlite3_column_double(q.st(), 0)));
    return dates;
}
