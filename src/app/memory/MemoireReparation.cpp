#include "memory/Memoire.h"

#include "memory/MemoireSql.h"

#include "kit/fichiers/FichierPrive.h"
#include "kit/fichiers/MiseDeCote.h"

#include <QDateTime>
#include <QFile>

#include <sqlite3.h>

#include <cstdio>
#include <limits>

using namespace MemoireSql;

namespace {

constexpr std::array compagnons{"-wal", "-shm"};

bool corruption(int code)
{
    const int primaire = code & 0xff;
    return primaire == SQLITE_CORRUPT || primaire == SQLITE_NOTADB;
}

// Every column of an entry, the id first, in the order the rebuilt file's insert binds them.
constexpr auto colonnes = "id, source, source_id, artefact, reformulations, brut, metadata, resolved_at, "
                          "updated_at, stale, human_locked";

// A name aside for the file that neither it nor its companions' names take yet.
QString nomLibre(const QString &chemin, const QDateTime &quand)
{
    const QString base = MiseDeCote::nomDeCote(chemin, quand);
    for (int n = 1;; ++n) {
        const QString nom = n == 1 ? base : base + u'-' + QString::number(n);
        bool libre = !QFile::exists(nom);
        for (const char *suffixe : compagnons)
            libre = libre && !QFile::exists(nom + QLatin1StringView(suffixe));
        if (libre)
            return nom;
    }
}

void effacer(const QString &chemin)
{
    QFile::remove(chemin);
    for (const char *suffixe : {"-wal", "-shm", "-journal"})
        QFile::remove(chemin + QLatin1StringView(suffixe));
}

} // namespace

void Memoire::surVerification(std::function<void(const Verification &)> quand)
{
    std::lock_guard garde(lock);
    m_quandVerifiee = std::move(quand);
}

bool Memoire::abimeeVue()
{
    return MemoireSql::abimeeVue;
}

void Memoire::oublierAbimee()
{
    MemoireSql::abimeeVue = false;
}

bool Memoire::reverifierVerrouille()
{
    oublierAbimee();
    m_verification.reset();
    (void)pret(false);
    if (m_verification->etat == Verification::Etat::saine)
        return false;
    if (m_quandVerifiee)
        m_quandVerifiee(*m_verification);
    return m_verification->etat == Verification::Etat::reparee;
}

bool Memoire::mettreDeCoteIllisible(const QString &defaut)
{
    if (m_chemin == u":memory:" || !db || !corruption(sqlite3_extended_errcode(db)))
        return false;
    fermer();
    const QString copie = nomLibre(m_chemin, QDateTime::currentDateTimeUtc());
    if (std::rename(QFile::encodeName(m_chemin).constData(), QFile::encodeName(copie).constData()) != 0)
        return false;
    FichierPrive::resserrer(copie);
    for (const char *suffixe : compagnons) {
        const QString compagnon = m_chemin + QLatin1StringView(suffixe);
        const QString deCote = copie + QLatin1StringView(suffixe);
        if (QFile::exists(compagnon) &&
            std::rename(QFile::encodeName(compagnon).constData(), QFile::encodeName(deCote).constData()) == 0)
            FichierPrive::resserrer(deCote);
    }
    FichierPrive::preparer(m_chemin);
    if (auto r = connecter(); !r) {
        fermer();
        return false;
    }
    m_verification =
        Verification{.etat = Verification::Etat::reparee, .copie = copie, .gardees = 0, .defaut = defaut};
    return true;
}

Memoire::Verification Memoire::verifier()
{
    std::lock_guard garde(lock);
    (void)pret(false);
    return *m_verification;
}

std::expected<void, MemoireError> Memoire::pret(bool ecriture)
{
    if (!m_verification) {
        const QString defaut = db ? defautVerrouille() : QString();
        m_verification = defaut.isEmpty() ? Verification{} : reparerVerrouille(defaut);
    }
    if (!db)
        return std::unexpected(erreur(MemoireError::Cas::open));
    if (ecriture && m_verification->etat == Verification::Etat::abimee)
        return std::unexpected(
            MemoireError{MemoireError::Cas::step, QString::fromUtf8(sqlite3_errstr(SQLITE_CORRUPT))});
    return {};
}

QString Memoire::defautVerrouille()
{
    // A busy or unreadable file says nothing of its state: only the engine's word for damage counts.
    const auto plainte = [this](int code) {
        return corruption(code) ? QString::fromUtf8(sqlite3_errmsg(db)) : QString();
    };
    {
        Requete q(db, "PRAGMA quick_check");
        if (!q.compilee())
            return plainte(sqlite3_errcode(db));
        int code = SQLITE_ROW;
        while ((code = q.pas()) == SQLITE_ROW) {
            const QString ligne = colonneTexte(q.st(), 0);
            if (ligne != u"ok")
                return ligne;
        }
        if (code != SQLITE_DONE)
            return plainte(code);
    }
    // The engine's check reads the index's pages as pages; its own reads what they hold.
    Requete fts(db, "INSERT INTO memoire_fts(memoire_fts) VALUES('integrity-check')");
    if (!fts.compilee())
        return plainte(sqlite3_errcode(db));
    if (const int code = fts.pas(); code != SQLITE_DONE)
        return plainte(code);
    return {};
}

Memoire::Verification Memoire::reparerVerrouille(const QString &defaut)
{
    Verification v{.etat = Verification::Etat::abimee, .copie = {}, .gardees = 0, .defaut = defaut};
    // The copy first, whole: without it nothing of the damaged file is changed.
    const QString copie = nomLibre(m_chemin, QDateTime::currentDateTimeUtc());
    bool copiee = QFile::copy(m_chemin, copie) && FichierPrive::resserrer(copie);
    for (const char *suffixe : compagnons) {
        const QString compagnon = m_chemin + QLatin1StringView(suffixe);
        if (copiee && QFile::exists(compagnon))
            copiee = QFile::copy(compagnon, copie + QLatin1StringView(suffixe)) &&
                     FichierPrive::resserrer(copie + QLatin1StringView(suffixe));
    }
    if (!copiee) {
        effacer(copie);
        return v;
    }
    v.copie = copie;

    const QString neuve = m_chemin + QStringLiteral(".reconstruction");
    const auto gardees = reconstruire(neuve);
    if (!gardees) {
        effacer(neuve);
        return v;
    }
    fermer();
    // The old journal would be replayed into the new file.
    for (const char *suffixe : compagnons)
        QFile::remove(m_chemin + QLatin1StringView(suffixe));
    const bool remplacee =
        std::rename(QFile::encodeName(neuve).constData(), QFile::encodeName(m_chemin).constData()) == 0;
    if (!remplacee)
        effacer(neuve);
    if (auto r = connecter(); !r) {
        fermer();
        return v;
    }
    if (!remplacee)
        return v;
    v.etat = Verification::Etat::reparee;
    v.gardees = *gardees;
    return v;
}

std::expected<qint64, QString> Memoire::reconstruire(const QString &cible)
{
    effacer(cible);
    FichierPrive::preparer(cible);
    sqlite3 *neuve = nullptr;
    const auto echec = [&neuve]() -> std::unexpected<QString> {
        const QString message = neuve ? QString::fromUtf8(sqlite3_errmsg(neuve)) : QStringLiteral("db nil");
        sqlite3_close_v2(neuve);
        return std::unexpected(message);
    };
    if (sqlite3_open_v2(QFile::encodeName(cible).constData(), &neuve,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK)
        return echec();
    for (const char *sql : {schemaMemoire, schemaFts, "BEGIN"})
        if (sqlite3_exec(neuve, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            return echec();

    qint64 gardees = 0;
    {
        Requete insere(neuve, "INSERT INTO memoire(id, source, source_id, artefact, reformulations, brut, "
                              "metadata, resolved_at, updated_at, stale, human_locked) "
                              "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)");
        Requete texte(
            neuve, "INSERT INTO memoire_fts(rowid, artefact, reformulations, brut) VALUES(?1, ?2, ?3, ?4)");
        const QByteArray tout = QByteArrayLiteral("SELECT ") + colonnes + " FROM memoire ORDER BY id";
        const QByteArray apres =
            QByteArrayLiteral("SELECT ") + colonnes + " FROM memoire WHERE id > ?1 ORDER BY id DESC";
        Requete monte(db, tout.constData());
        Requete descend(db, apres.constData());
        if (!insere.compilee() || !texte.compilee() || !monte.compilee() || !descend.compilee())
            return echec();
        // False when the new file refuses a write; an entry whose read texts break the schema is left out.
        const auto copier = [&](sqlite3_stmt *lue) {
            for (int i = 0; i < 11; ++i)
                sqlite3_bind_value(insere.st(), i + 1, sqlite3_column_value(lue, i));
            const int code = insere.pas();
            insere.reprendre();
            if (code != SQLITE_DONE)
                return (code & 0xff) == SQLITE_CONSTRAINT;
            sqlite3_bind_value(texte.st(), 1, sqlite3_column_value(lue, 0));
            for (int i = 0; i < 3; ++i)
                sqlite3_bind_value(texte.st(), i + 2, sqlite3_column_value(lue, i + 3));
            const bool ecrit = texte.pas() == SQLITE_DONE;
            texte.reprendre();
            gardees += ecrit ? 1 : 0;
            return ecrit;
        };
        // From the first entry up to the damage, then from the last one down to it.
        qint64 dernier = std::numeric_limits<qint64>::min();
        int code = SQLITE_ROW;
        while ((code = monte.pas()) == SQLITE_ROW) {
            dernier = sqlite3_column_int64(monte.st(), 0);
            if (!copier(monte.st()))
                return echec();
        }
        if (code != SQLITE_DONE) {
            descend.entier(1, dernier);
            while (descend.pas() == SQLITE_ROW)
                if (!copier(descend.st()))
                    return echec();
        }
    }
    if (sqlite3_exec(neuve, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        return echec();
    if (sqlite3_close(neuve) != SQLITE_OK)
        return std::unexpected(QStringLiteral("close"));
    return gardees;
}
