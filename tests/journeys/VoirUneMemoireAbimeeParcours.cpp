#include "journeys/Parcours.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

// The user's memory file has taken 8 KiB of noise in its middle (a bad sector, a crash of the
// disk's cache). The cockpit says so when it starts, keeps the damaged file aside and carries
// on with what could be read; a note kept afterwards is found, also after a restart, and a
// clean stop leaves nothing of the database's journal behind. Damage that comes while it runs
// is met by the next recall and treated the same way, and a file whose header is noise is put
// aside whole and a new memory started, as the history says. A demonstration started on the
// same home leaves the memory file alone.
namespace {

class MemoireAbimee : public wxtest::Parcours {
protected:
    static void SetUpTestSuite()
    {
        ouvrirCockpit({}, [](wxtest::CockpitReel &k) {
            const QString base = k.support() + QStringLiteral("/memoire.db");
            QDir().mkpath(k.support());
            // Six hundred notes of some 1,700 letters, each with its own word "motN".
            k.lancer(
                QStringLiteral("sqlite3"),
                {base,
                 QStringLiteral(
                     "PRAGMA journal_mode=WAL;"
                     "CREATE TABLE memoire (id INTEGER PRIMARY KEY AUTOINCREMENT, source TEXT NOT NULL, "
                     "source_id TEXT NOT NULL, artefact TEXT NOT NULL DEFAULT '', reformulations TEXT NOT "
                     "NULL DEFAULT '', brut TEXT NOT NULL DEFAULT '', embedding BLOB, metadata TEXT NOT NULL "
                     "DEFAULT '{}', resolved_at REAL, updated_at REAL NOT NULL, stale INTEGER NOT NULL "
                     "DEFAULT 0, human_locked INTEGER NOT NULL DEFAULT 0, UNIQUE(source, source_id));"
                     "CREATE VIRTUAL TABLE memoire_fts USING fts5(artefact, reformulations, brut, "
                     "tokenize='unicode61 remove_diacritics 2');"
                     "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 599) "
                     "INSERT INTO memoire(id, source, source_id, artefact, brut, updated_at) SELECT i + 1, "
                     "'note', 'n' || i, replace(hex(zeroblob(120)), '00', 'serveur alpha ') || 'mot' || i, "
                     "'mot' || i, 0 FROM n;"
                     "INSERT INTO memoire_fts(rowid, artefact, reformulations, brut) SELECT id, artefact, "
                     "reformulations, brut FROM memoire;")});
            QFile f(base);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            ASSERT_GT(f.size(), 64 * 1024);
            QRandomGenerator bruit(104);
            QByteArray octets(8192, Qt::Uninitialized);
            for (char &o : octets)
                o = char(bruit.bounded(256));
            ASSERT_TRUE(f.seek(f.size() / 2 / 4096 * 4096));
            ASSERT_EQ(f.write(octets), 8192);
        });
    }

    QString base() const { return c().support() + QStringLiteral("/memoire.db"); }
    QStringList copies() const
    {
        return QDir(c().support())
            .entryList({QStringLiteral("memoire.db.illisible-*")}, QDir::Files, QDir::Name);
    }
    QString rappel(const QString &quoi) { return c().ctl({QStringLiteral("rappelle"), quoi}).trimmed(); }
    int lignesAbimee() const
    {
        return int(c().historique().filter(QStringLiteral("La mémoire était abîmée")).size());
    }
    // Noise over `taille` bytes from `debut`, the same at every run.
    void abimer(qint64 debut, qint64 taille) const
    {
        QFile f(base());
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        QRandomGenerator bruit(106);
        QByteArray octets(taille, Qt::Uninitialized);
        for (char &o : octets)
            o = char(bruit.bounded(256));
        ASSERT_TRUE(f.seek(debut < 0 ? f.size() / 2 / 4096 * 4096 : debut));
        ASSERT_EQ(f.write(octets), taille);
    }
};

TEST_F(MemoireAbimee, TheDamageIsSaidTheFileKeptAsideAndANoteKeptIsFound)
{
    etape(QStringLiteral("the cockpit started on the damaged file says so"));
    QString ligne;
    ASSERT_TRUE(attendreQue(
        [&] {
            const QStringList l = c().historique().filter(QStringLiteral("La mémoire était abîmée"));
            ligne = l.isEmpty() ? QString() : l.first();
            return !ligne.isEmpty();
        },
        QStringLiteral("the history line of the damaged memory")))
        << c().historique().join(u'\n').toStdString();
    photo(QStringLiteral("MemoireAbimee-au-demarrage"));
    EXPECT_TRUE(ligne.startsWith(
        QStringLiteral("✕ La mémoire était abîmée : elle est gardée à part sous memoire.db.illisible-")))
        << ligne.toStdString();
    EXPECT_TRUE(ligne.endsWith(QStringLiteral("fiches encore lisibles."))) << ligne.toStdString();
    ASSERT_EQ(copies().size(), 3) << copies().join(u' ').toStdString();
    EXPECT_TRUE(ligne.contains(copies().first())) << ligne.toStdString();
    EXPECT_EQ(
        c().lancer(QStringLiteral("sqlite3"), {base(), QStringLiteral("PRAGMA integrity_check")}).trimmed(),
        QStringLiteral("ok"));

    etape(QStringLiteral("the notes on either side of the damage are found"));
    EXPECT_TRUE(rappel(QStringLiteral("mot0")).contains(QStringLiteral("mot0")))
        << rappel(QStringLiteral("mot0")).toStdString();
    EXPECT_TRUE(rappel(QStringLiteral("mot599")).contains(QStringLiteral("mot599")));

    etape(QStringLiteral("harlunectl retiens « le port dev est 5173 », then rappelle 5173"));
    ASSERT_EQ(c().ctl({QStringLiteral("retiens"), QStringLiteral("le port dev est 5173")}).trimmed(),
              QStringLiteral("Retenu."));
    EXPECT_TRUE(rappel(QStringLiteral("5173")).contains(QStringLiteral("le port dev est 5173")));

    etape(QStringLiteral("a clean stop: the database's journal is folded in and gone"));
    ASSERT_TRUE(c().arreter());
    EXPECT_FALSE(QFile::exists(base() + QStringLiteral("-wal")));
    EXPECT_FALSE(QFile::exists(base() + QStringLiteral("-shm")));

    etape(QStringLiteral("started again: the note is still found, and nothing more is said of damage"));
    c().demarrer();
    EXPECT_TRUE(rappel(QStringLiteral("5173")).contains(QStringLiteral("le port dev est 5173")));
    EXPECT_EQ(copies().size(), 3);
    EXPECT_EQ(c().historique().filter(QStringLiteral("La mémoire était abîmée")).size(), 1);
    photo(QStringLiteral("MemoireAbimee-apres-relance"));
}

TEST_F(MemoireAbimee, DamageWhileRunningAndAHeaderOfNoiseAreSaidAndTheMemoryGoesOn)
{
    etape(QStringLiteral(
        "8 KiB of noise while the cockpit runs, another program writes, then « rappelle mot0 »"));
    ASSERT_EQ(lignesAbimee(), 1);
    const int avant = int(copies().size());
    abimer(-1, 8192);
    c().lancer(QStringLiteral("sqlite3"), {base(), QStringLiteral("PRAGMA user_version = 7")});
    EXPECT_TRUE(rappel(QStringLiteral("mot0")).contains(QStringLiteral("mot0")));
    EXPECT_TRUE(attendreQue([&] { return lignesAbimee() == 2; }, QStringLiteral("the damage said again")))
        << c().historique().join(u'\n').toStdString();
    photo(QStringLiteral("MemoireAbimee-en-route"));
    EXPECT_EQ(copies().size(), avant + 3) << copies().join(u' ').toStdString();
    EXPECT_EQ(
        c().lancer(QStringLiteral("sqlite3"), {base(), QStringLiteral("PRAGMA integrity_check")}).trimmed(),
        QStringLiteral("ok"));
    EXPECT_TRUE(rappel(QStringLiteral("5173")).contains(QStringLiteral("le port dev est 5173")));

    etape(QStringLiteral("stopped, the file's header made noise, started again"));
    ASSERT_TRUE(c().arreter());
    abimer(0, 100);
    c().demarrer();
    const QString ligne = QStringLiteral("refaite avec les 0 fiches encore lisibles.");
    EXPECT_TRUE(attendreQue([&] { return !c().historique().filter(ligne).isEmpty(); },
                            QStringLiteral("the unreadable file said")))
        << c().historique().join(u'\n').toStdString();
    photo(QStringLiteral("MemoireAbimee-entete"));
    ASSERT_EQ(c().ctl({QStringLiteral("retiens"), QStringLiteral("le port de prod est 8443")}).trimmed(),
              QStringLiteral("Retenu."));
    EXPECT_TRUE(rappel(QStringLiteral("8443")).contains(QStringLiteral("le port de prod est 8443")));
}

TEST_F(MemoireAbimee, ADemonstrationLeavesTheMemoryFileAlone)
{
    etape(QStringLiteral("stopped, then started as a demonstration (WX_DEMO_SEED=1)"));
    ASSERT_TRUE(c().arreter());
    ASSERT_FALSE(QFile::exists(base() + QStringLiteral("-wal")));
    const QByteArray avant = wxtest::lireFichier(base());
    QProcessEnvironment demo = c().env;
    demo.insert(QStringLiteral("WX_DEMO_SEED"), QStringLiteral("1"));
    c().cockpit.setProcessEnvironment(demo);
    c().cockpit.setWorkingDirectory(c().maison);
    c().cockpit.setStandardErrorFile(c().erreurs(), QIODevice::Append);
    c().cockpit.start(wxtest::builtProgram(QStringLiteral("wexmoor")), {});
    ASSERT_TRUE(c().cockpit.waitForStarted());
    // A demonstration opens no door: its window is looked for on the screen.
    ASSERT_TRUE(attendreQue(
        [&] {
            return !c().lancer(c().xdotool, {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                             QStringLiteral("--name"), QStringLiteral("^Harlune$")})
                        .trimmed()
                        .isEmpty();
        },
        QStringLiteral("the demonstration's window")));
    ASSERT_TRUE(attendreImmobile(QRect(0, 0, 1440, 900), QStringLiteral("the demonstration at rest")));
    photo(QStringLiteral("MemoireAbimee-demonstration"));

    etape(QStringLiteral("the memory file was neither opened nor changed"));
    EXPECT_FALSE(QFile::exists(base() + QStringLiteral("-wal")));
    EXPECT_FALSE(QFile::exists(base() + QStringLiteral("-shm")));
    EXPECT_EQ(wxtest::lireFichier(base()), avant);
    c().cockpit.terminate();
    EXPECT_TRUE(c().cockpit.waitForFinished(20000));
}

} // namespace
