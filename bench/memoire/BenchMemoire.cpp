// The memory search on a file of 100,000 notes: the column-filtered bm25 ranking as the
// cockpit makes it, beside the sqlite3 program making the same ranking (the same match, sorted
// by bm25 in SQL) on the same file, in the same run; then the whole search.
#include "memory/KnowledgeSelect.h"
#include "memory/Memoire.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTextStream>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int nombreNotes = 100000;

struct Mesure {
    double mediane = 0;
    double p95 = 0;
};

Mesure mesurer(QList<double> ms)
{
    std::sort(ms.begin(), ms.end());
    if (ms.isEmpty())
        return {};
    return {ms[ms.size() / 2], ms[std::min<qsizetype>(ms.size() - 1, qsizetype(ms.size() * 0.95))]};
}

// Notes of eight to twenty words drawn from a vocabulary where a few words are common.
QString note(QRandomGenerator &alea, const QStringList &vocabulaire)
{
    QStringList mots;
    const int n = 8 + alea.bounded(13);
    for (int i = 0; i < n; ++i) {
        const double u = alea.generateDouble();
        mots << vocabulaire[qsizetype(u * u * u * double(vocabulaire.size()))];
    }
    return mots.join(u' ');
}

bool generer(const QString &chemin)
{
    QFile::remove(chemin);
    QFile::remove(chemin + "-wal");
    QFile::remove(chemin + "-shm");
    if (!Memoire::ouvrir(chemin))
        return false;
    QStringList vocabulaire{"serveur", "build", "tests", "docker", "cache", "port", "base", "migration",
                            "deploiement", "client", "journal", "agent", "session", "memoire", "reseau"};
    for (int i = 0; i < 3000; ++i)
        vocabulaire << QStringLiteral("terme%1").arg(i);
    QRandomGenerator alea(100000);
    sqlite3 *db = nullptr;
    sqlite3_open(QFile::encodeName(chemin).constData(), &db);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt *ligne = nullptr;
    sqlite3_stmt *fts = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO memoire(source, source_id, artefact, brut, metadata, updated_at) "
                       "VALUES('note', ?1, ?2, ?2, '{\"portee\":\"global\"}', 0)",
                       -1, &ligne, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO memoire_fts(rowid, artefact, reformulations, brut) VALUES(?1, ?2, '', ?2)", -1,
                       &fts, nullptr);
    for (int i = 0; i < nombreNotes; ++i) {
        const QByteArray id = QStringLiteral("note-%1.md").arg(i).toUtf8();
        const QByteArray texte = note(alea, vocabulaire).toUtf8();
        sqlite3_bind_text(ligne, 1, id.constData(), int(id.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(ligne, 2, texte.constData(), int(texte.size()), SQLITE_TRANSIENT);
        sqlite3_step(ligne);
        sqlite3_reset(ligne);
        sqlite3_bind_int64(fts, 1, sqlite3_last_insert_rowid(db));
        sqlite3_bind_text(fts, 2, texte.constData(), int(texte.size()), SQLITE_TRANSIENT);
        sqlite3_step(fts);
        sqlite3_reset(fts);
    }
    sqlite3_finalize(ligne);
    sqlite3_finalize(fts);
    const bool ok = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return ok;
}

// The same ranking, the same bound match text, timed by the sqlite3 program itself: the keys
// the cockpit reads, in bm25 order.
QList<double> parSqlite3(const QString &chemin, const QString &expression, int fois)
{
    QString script = QStringLiteral(".timer on\n.output /dev/null\n.parameter set ?1 '") +
                     QString(expression).replace(u'\'', QStringLiteral("''")) + QStringLiteral("'\n");
    const QString requete = QStringLiteral(
        "SELECT m.source, m.source_id FROM memoire_fts JOIN memoire m ON m.id = memoire_fts.rowid "
        "WHERE memoire_fts MATCH ?1 AND m.stale = 0 ORDER BY bm25(memoire_fts);\n");
    for (int i = 0; i < fois; ++i)
        script += requete;
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {chemin});
    p.write(script.toUtf8());
    p.closeWriteChannel();
    p.waitForFinished(-1);
    QList<double> ms;
    static const QRegularExpression temps(QStringLiteral("Run Time: real ([0-9.]+)"));
    for (auto it = temps.globalMatch(QString::fromUtf8(p.readAllStandardOutput())); it.hasNext();)
        ms << it.next().captured(1).toDouble() * 1000.0;
    return ms;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString dossier = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath();
    const int fois = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 200;
    QDir().mkpath(dossier);
    const QString chemin = dossier + QStringLiteral("/memoire-100k.db");

    bool pret = QFileInfo::exists(chemin);
    if (pret) {
        auto m = Memoire::ouvrir(chemin);
        pret = m && (*m)->resolvedDates().isEmpty() && (*m)->lexicalRanked({QStringLiteral("serveur")})->size() > 0;
    }
    if (!pret) {
        std::fprintf(stderr, "génération de %d notes dans %s…\n", nombreNotes, qPrintable(chemin));
        if (!generer(chemin)) {
            std::fprintf(stderr, "génération impossible\n");
            return 2;
        }
    }
    auto ouverte = Memoire::ouvrir(chemin);
    if (!ouverte) {
        std::fprintf(stderr, "%s\n", qPrintable(ouverte.error().description()));
        return 2;
    }
    Memoire &m = **ouverte;

    const QStringList requetes{QStringLiteral("serveur build"), QStringLiteral("tests docker cache"),
                               QStringLiteral("port base migration")};
    std::printf("%d notes, %d runs per query (ms)\n\n", nombreNotes, fois);
    std::printf("| query | rows | bm25 ranking median | p95 | sqlite3 median | p95 | ratio (median) | whole search median | p95 |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|\n");
    QStringList verdicts;
    bool atteint = true;
    for (const QString &requete : requetes) {
        QStringList termes = KnowledgeSelect::tokens(requete);
        termes.removeDuplicates();
        const QString expression = Memoire::expressionFts(QStringLiteral("artefact"), termes);

        qsizetype lignes = m.ftsRanked(QStringLiteral("artefact"), termes)->size(); // warm-up
        QList<double> nous;
        QElapsedTimer chrono;
        for (int i = 0; i < fois; ++i) {
            chrono.start();
            lignes = m.ftsRanked(QStringLiteral("artefact"), termes)->size();
            nous << double(chrono.nsecsElapsed()) / 1e6;
        }
        const Mesure n = mesurer(nous);
        const Mesure s = mesurer(parSqlite3(chemin, expression, fois));

        const QDateTime maintenant = QDateTime::currentDateTimeUtc();
        QList<double> entiere;
        for (int i = 0; i < std::max(fois / 10, 5); ++i) {
            chrono.start();
            m.search(requete, 5, maintenant, std::nullopt);
            entiere << double(chrono.nsecsElapsed()) / 1e6;
        }
        const Mesure e = mesurer(entiere);
        std::printf("| %s | %lld | %.2f | %.2f | %.2f | %.2f | %.2f× | %.1f | %.1f |\n", qPrintable(requete),
                    qint64(lignes), n.mediane, n.p95, s.mediane, s.p95, s.mediane > 0 ? n.mediane / s.mediane : 0.0,
                    e.mediane, e.p95);
        std::fflush(stdout);
        const double ratio = s.mediane > 0 ? n.mediane / s.mediane : 0.0;
        atteint = atteint && s.mediane > 0 && ratio <= 1.2;
        verdicts << QStringLiteral("« %1 »: ranking %2 ms beside sqlite3 %3 ms, %4×; goal (≤ 1.2× sqlite3): %5")
                        .arg(requete, QString::number(n.mediane, 'f', 2), QString::number(s.mediane, 'f', 2),
                             QString::number(ratio, 'f', 2),
                             s.mediane > 0 && ratio <= 1.2 ? QStringLiteral("met") : QStringLiteral("NOT met"));
    }
    std::printf("\n");
    for (const QString &v : verdicts)
        std::printf("%s\n", qPrintable(v));
    return atteint ? 0 : 1;
}
