// The memory search on a file of 100,000 notes, whole (its four rankings, their fusion, the
// weights, the rows read), beside the sqlite3 program making one whole look-up of the same
// terms on the same file: the bm25-ranked match over the three columns, the rows' columns and
// a snippet for the first five. The two sides take turns in rounds, each round's runs one
// after the other.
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

// The process's resident memory of a kind ("VmRSS:", or "RssAnon:" without the file's mapped
// pages), in MB.
double rssMo(const QByteArray &champ = "VmRSS:")
{
    QFile statut(QStringLiteral("/proc/self/status"));
    if (!statut.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &ligne : statut.readAll().split('\n'))
        if (ligne.startsWith(champ))
            return ligne.mid(champ.size()).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

constexpr int nombreNotes = 100000;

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
    QStringList vocabulaire{"serveur", "build", "tests",     "docker",      "cache",
                            "port",    "base",  "migration", "deploiement", "client",
                            "journal", "agent", "session",   "memoire",     "reseau"};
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
    sqlite3_prepare_v2(
        db, "INSERT INTO memoire_fts(rowid, artefact, reformulations, brut) VALUES(?1, ?2, '', ?2)", -1, &fts,
        nullptr);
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

// The whole look-up by the sqlite3 program itself, timed by its own timer: one process a
// round, its runs one after the other.
QList<double> parSqlite3(const QString &chemin, const QString &expression, int fois)
{
    QString script = QStringLiteral(".timer on\n.output /dev/null\n.parameter set ?1 '") +
                     QString(expression).replace(u'\'', QStringLiteral("''")) + QStringLiteral("'\n");
    const QString requete =
        QStringLiteral("SELECT m.source, m.source_id, m.artefact, m.brut, m.metadata, m.resolved_at, "
                       "snippet(memoire_fts, -1, '[', ']', '…', 12) FROM memoire_fts JOIN memoire m ON m.id "
                       "= memoire_fts.rowid "
                       "WHERE memoire_fts MATCH ?1 AND m.stale = 0 ORDER BY bm25(memoire_fts) LIMIT 5;\n");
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

QString chiffres(const QList<double> &triees)
{
    return QStringLiteral("%1 / %2 / %3 / %4")
        .arg(triees.first(), 0, 'f', 1)
        .arg(triees[triees.size() / 2], 0, 'f', 1)
        .arg(triees[std::min<qsizetype>(triees.size() - 1, qsizetype(triees.size() * 0.95))], 0, 'f', 1)
        .arg(triees.last(), 0, 'f', 1);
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
        pret = m && (*m)->resolvedDates().isEmpty() &&
               (*m)->lexicalRanked({QStringLiteral("serveur")})->size() > 0;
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

    // The first search reads every entry into what the lexical ranking keeps in memory.
    {
        const double avant = rssMo();
        const double avantAnon = rssMo("RssAnon:");
        QElapsedTimer premiere;
        premiere.start();
        (void)m.search(QStringLiteral("serveur"), 5, QDateTime::currentDateTimeUtc(), std::nullopt);
        std::printf("first search %.0f ms; resident memory %.0f MB before it, %.0f MB after (of which "
                    "anonymous %.0f MB, then %.0f MB)\n",
                    double(premiere.nsecsElapsed()) / 1e6, avant, rssMo(), avantAnon, rssMo("RssAnon:"));
    }
    const QStringList requetes{QStringLiteral("serveur build"), QStringLiteral("tests docker cache"),
                               QStringLiteral("port base migration")};
    constexpr int rondes = 6;
    const int parRonde = std::max(1, fois / rondes);
    std::printf("%d notes; per query %d rounds of %d runs a side, the cockpit first in each (ms)\n\n",
                nombreNotes, rondes, parRonde);
    std::printf("| query | hits | search min / median / p95 / max | sqlite3 min / median / p95 / max | "
                "ratio of medians | rounds' ratios min / median / max |\n");
    std::printf("|---|---|---|---|---|---|\n");
    QStringList verdicts;
    bool atteint = true;
    const QDateTime maintenant = QDateTime::currentDateTimeUtc();
    for (const QString &requete : requetes) {
        QStringList termes = KnowledgeSelect::tokens(requete);
        termes.removeDuplicates();
        const QString expression =
            Memoire::expressionFts(QStringLiteral("artefact reformulations brut"), termes);

        // One unmeasured run a side.
        qsizetype trouves = m.search(requete, 5, maintenant, std::nullopt)->size();
        parSqlite3(chemin, expression, 1);
        QList<double> nous, eux, ratios;
        QElapsedTimer chrono;
        for (int r = 0; r < rondes; ++r) {
            QList<double> ronde;
            for (int i = 0; i < parRonde; ++i) {
                chrono.start();
                trouves = m.search(requete, 5, maintenant, std::nullopt)->size();
                ronde << double(chrono.nsecsElapsed()) / 1e6;
            }
            QList<double> pair = parSqlite3(chemin, expression, parRonde);
            if (pair.isEmpty()) {
                std::fprintf(stderr, "sqlite3 n'a rien mesuré\n");
                return 2;
            }
            nous << ronde;
            eux << pair;
            std::sort(ronde.begin(), ronde.end());
            std::sort(pair.begin(), pair.end());
            ratios << ronde[ronde.size() / 2] / pair[pair.size() / 2];
        }
        std::sort(nous.begin(), nous.end());
        std::sort(eux.begin(), eux.end());
        std::sort(ratios.begin(), ratios.end());
        const double ratio = nous[nous.size() / 2] / eux[eux.size() / 2];
        const double p95 = nous[std::min<qsizetype>(nous.size() - 1, qsizetype(nous.size() * 0.95))];
        std::printf("| %s | %lld | %s | %s | %.2f× | %.2f / %.2f / %.2f× |\n", qPrintable(requete),
                    qint64(trouves), qPrintable(chiffres(nous)), qPrintable(chiffres(eux)), ratio,
                    ratios.first(), ratios[ratios.size() / 2], ratios.last());
        std::fflush(stdout);
        const bool tenu = ratio <= 1.5 && p95 <= 150.0;
        atteint = atteint && tenu;
        verdicts << QStringLiteral("« %1 »: search %2 ms (p95 %3 ms) beside sqlite3 %4 ms, %5×; goal (≤ 1.5× "
                                   "sqlite3, p95 ≤ 150 ms): %6")
                        .arg(requete, QString::number(nous[nous.size() / 2], 'f', 1),
                             QString::number(p95, 'f', 1), QString::number(eux[eux.size() / 2], 'f', 1),
                             QString::number(ratio, 'f', 2),
                             tenu ? QStringLiteral("met") : QStringLiteral("NOT met"));
    }
    std::printf("\n");
    for (const QString &v : verdicts)
        std::printf("%s\n", qPrintable(v));
    return atteint ? 0 : 1;
}
