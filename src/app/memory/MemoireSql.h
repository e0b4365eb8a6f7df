#pragma once

// What the files of the memory store share of SQLite: statements and column readers.
#include "memory/Memoire.h"

#include <QDateTime>
#include <QString>

#include <sqlite3.h>

#include <cmath>

namespace MemoireSql {

inline constexpr auto schemaMemoire = "CREATE TABLE IF NOT EXISTS memoire ("
                                      "id INTEGER PRIMARY KEY AUTOINCREMENT, "
                                      "source TEXT NOT NULL, "
                                      "source_id TEXT NOT NULL, "
                                      "artefact TEXT NOT NULL DEFAULT '', "
                                      "reformulations TEXT NOT NULL DEFAULT '', "
                                      "brut TEXT NOT NULL DEFAULT '', "
                                      "embedding BLOB, "
                                      "metadata TEXT NOT NULL DEFAULT '{}', "
                                      "resolved_at REAL, "
                                      "updated_at REAL NOT NULL, "
                                      "stale INTEGER NOT NULL DEFAULT 0, "
                                      "human_locked INTEGER NOT NULL DEFAULT 0, "
                                      "UNIQUE(source, source_id))";
inline constexpr auto schemaFts = "CREATE VIRTUAL TABLE IF NOT EXISTS memoire_fts USING fts5("
                                  "artefact, reformulations, brut, tokenize='unicode61 remove_diacritics 2')";

inline double secondes(const QDateTime &date)
{
    return double(date.toMSecsSinceEpoch()) / 1000.0;
}

inline QDateTime depuisSecondes(double s)
{
    return QDateTime::fromMSecsSinceEpoch(qint64(std::llround(s * 1000.0)), Qt::UTC);
}

inline QString colonneTexte(sqlite3_stmt *st, int i)
{
    const auto *octets = static_cast<const char *>(sqlite3_column_blob(st, i));
    return QString::fromUtf8(octets, sqlite3_column_bytes(st, i));
}

// Set on this thread when the engine answers that the file is damaged; a store's operation
// clears it as it begins, under its lock, and reads it once done.
inline thread_local bool abimeeVue = false;
inline int noter(int code)
{
    const int primaire = code & 0xff;
    if (primaire == SQLITE_CORRUPT || primaire == SQLITE_NOTADB)
        abimeeVue = true;
    return code;
}

} // namespace MemoireSql

// A statement compiled for one operation and finalised when it goes.
class Memoire::Requete {
public:
    Requete(sqlite3 *db, const char *sql)
    {
        m_code = MemoireSql::noter(sqlite3_prepare_v2(db, sql, -1, &m_st, nullptr));
    }
    ~Requete() { sqlite3_finalize(m_st); }
    Requete(const Requete &) = delete;
    Requete &operator=(const Requete &) = delete;

    bool compilee() const { return m_code == SQLITE_OK && m_st; }
    sqlite3_stmt *st() const { return m_st; }

    // Text is bound as a UTF-8 copy, so the argument need not outlive the statement.
    void texte(int i, const QString &valeur)
    {
        const QByteArray octets = valeur.toUtf8();
        sqlite3_bind_text(m_st, i, octets.constData(), int(octets.size()), SQLITE_TRANSIENT);
    }
    void reel(int i, double valeur) { sqlite3_bind_double(m_st, i, valeur); }
    void date(int i, const std::optional<QDateTime> &valeur)
    {
        if (valeur)
            sqlite3_bind_double(m_st, i, MemoireSql::secondes(*valeur));
        else
            sqlite3_bind_null(m_st, i);
    }
    void entier(int i, qint64 valeur) { sqlite3_bind_int64(m_st, i, valeur); }
    int pas() { return MemoireSql::noter(sqlite3_step(m_st)); }
    void reprendre()
    {
        sqlite3_reset(m_st);
        sqlite3_clear_bindings(m_st);
    }

private:
    sqlite3_stmt *m_st = nullptr;
    int m_code = SQLITE_ERROR;
};
