#include "memory/Memoire.h"
#include "memory/MarkdownKnowledge.h"
#include "support/DisquePlein.h"

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/stat.h>

namespace {

MemoireEntry entree(const QString &id, const QString &artefact,
                    const QString &source = QStringLiteral("note"))
{
    return {source, id, artefact, QString(), artefact, {}, std::nullopt};
}

// What the file holds, read by the sqlite3 program as any user would.
QString sqlite(const QString &fichier, const QString &sql)
{
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {fichier, sql});
    p.waitForFinished(10000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

std::shared_ptr<Memoire> ouvrir(const QString &chemin)
{
    auto m = Memoire::ouvrir(chemin);
    EXPECT_TRUE(m.has_value()) << (m ? "" : m.error().description().toStdString());
    return m ? *m : nullptr;
}

QStringList ids(const QList<MemoireHit> &hits)
{
    QStringList l;
    for (const MemoireHit &h : hits)
        l << h.sourceId;
    return l;
}

QList<MemoireHit> chercher(Memoire &m, const QString &requete)
{
    return m.search(requete, 10, QDateTime::currentDateTimeUtc(), std::nullopt).value_or(QList<MemoireHit>());
}

QByteArray contenu(const QString &chemin)
{
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A file of six hundred notes, each with a word of its own ("mot17") among shared ones, closed.
void memoireDeSixCents(const QString &chemin)
{
    auto m = Memoire::ouvrir(chemin);
    ASSERT_TRUE(m.has_value());
    const QStringList mots{"alpha", "serveur", "fichier", "rappel", "maison", "voiture", "port", "chien"};
    for (int i = 0; i < 600; ++i) {
        QStringList texte;
        for (int j = 0; j < 40; ++j)
            texte << mots[(i * 7 + j * 3) % mots.size()];
        texte << QStringLiteral("mot%1").arg(i);
        ASSERT_EQ((*m)->upsert(entree(QStringLiteral("n%1").arg(i), texte.join(u' '))), true);
    }
}

// Noise over `taille` bytes from `debut`, the same at every run.
void abimer(const QString &chemin, qint64 debut, qint64 taille)
{
    QRandomGenerator bruit(104);
    QByteArray octets(taille, Qt::Uninitialized);
    for (char &c : octets)
        c = char(bruit.bounded(256));
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.seek(debut));
    ASSERT_EQ(f.write(octets), taille);
}

bool compagnonsRestes(const QString &chemin)
{
    return QFile::exists(chemin + "-wal") || QFile::exists(chemin + "-shm");
}

} // namespace

TEST(Memoire, CreatesTheFileInWalModeWithItsTwoTables)
{
    QTemporaryDir d;
    const QString chemin = d.filePath("sous/dossier/memoire.db");
    auto m = ouvrir(chemin);
    ASSERT_TRUE(m);
    ASSERT_EQ(m->upsert(entree("a", "le port dev est 5173")), true);
    EXPECT_EQ(sqlite(chemin, "PRAGMA journal_mode"), "wal");
    EXPECT_EQ(sqlite(chemin,
                     "SELECT name FROM sqlite_master WHERE name IN ('memoire','memoire_fts') ORDER BY name"),
              "memoire\nmemoire_fts");
    EXPECT_EQ(
        sqlite(chemin,
               "SELECT source, source_id, metadata, stale, human_locked, resolved_at IS NULL FROM memoire"),
        "note|a|{}|0|0|1");
    // A second store (another cockpit) sees the same entries.
    auto autre = ouvrir(chemin);
    EXPECT_EQ(ids(chercher(*autre, "port")), QStringList{"a"});
    EXPECT_TRUE(Memoire::defaultURL().endsWith("/.local/share/Wexmoor/memoire.db"));
}

// The crew's facts, lessons and notes are the user's alone, journal and shared memory included,
// also in a folder and a database an earlier version left open to others.
TEST(Memoire, TheDatabaseAndItsCompanionFilesAreOwnerOnly)
{
    const auto droits = [](const QString &chemin) {
        struct stat st {};
        return ::stat(QFile::encodeName(chemin).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
    };
    const mode_t avant = ::umask(022);
    for (const bool ancienne : {false, true}) {
        QTemporaryDir d;
        const QString dossier = d.filePath("Wexmoor");
        const QString chemin = dossier + "/memoire.db";
        if (ancienne) {
            auto m = ouvrir(chemin);
            ASSERT_TRUE(m && m->upsert(entree("a", "le port dev est 5173")));
            m.reset();
            for (const QString &f : {dossier, chemin})
                ::chmod(QFile::encodeName(f).constData(), f == dossier ? 0755 : 0644);
        }
        auto m = ouvrir(chemin);
        ASSERT_TRUE(m);
        ASSERT_EQ(m->upsert(entree("b", "la démo est jeudi")), true);
        EXPECT_EQ(droits(dossier), 0700) << ancienne;
        for (const char *f : {"", "-wal", "-shm"})
            EXPECT_EQ(droits(chemin + QString::fromLatin1(f)), 0600) << ancienne << " memoire.db" << f;
    }
    ::umask(avant);
}

// A file the engine cannot read at all, whether it never was a database or its header is
// damaged, is put aside whole, as it was, and a new memory starts in its place: the check says
// so, with no entry kept, and a note kept then is found.
TEST(Memoire, AFileThatCannotBeReadAtAllIsPutAsideAndANewOneStarts)
{
    struct Cas {
        const char *nom;
        std::function<void(const QString &)> preparer;
    };
    const QList<Cas> cas{
        {"a file that is not a database",
         [](const QString &chemin) {
             QFile f(chemin);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write(QByteArray("ceci n'est pas une base\n").repeated(200));
         }},
        {"a database whose header is noise",
         [](const QString &chemin) {
             memoireDeSixCents(chemin);
             abimer(chemin, 0, 100);
         }},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        QTemporaryDir d;
        const QString chemin = d.filePath("memoire.db");
        c.preparer(chemin);
        const QByteArray avant = contenu(chemin);
        auto m = ouvrir(chemin);
        ASSERT_TRUE(m);
        const Memoire::Verification v = m->verifier();
        EXPECT_EQ(v.etat, Memoire::Verification::Etat::reparee);
        EXPECT_EQ(v.gardees, 0);
        EXPECT_FALSE(v.defaut.isEmpty());
        EXPECT_EQ(contenu(v.copie), avant);
        EXPECT_EQ(QFileInfo(v.copie).permissions() & (QFile::ReadGroup | QFile::ReadOther),
                  QFile::Permissions());
        ASSERT_EQ(m->upsert(entree("apres", "le port dev est 5173")), true);
        EXPECT_EQ(ids(chercher(*m, "5173")), QStringList{"apres"});
    }
}

// Damage that appears while the store is in use is met by the next search: the file is
// checked and rebuilt as at the first use, the receiver is told, and the search answers from
// the rebuilt file, as does a note kept afterwards.
TEST(Memoire, DamageMetInUseIsCheckedRebuiltAndSaid)
{
    QTemporaryDir d;
    const QString chemin = d.filePath("memoire.db");
    memoireDeSixCents(chemin);
    auto m = ouvrir(chemin);
    ASSERT_TRUE(m);
    ASSERT_EQ(m->verifier().etat, Memoire::Verification::Etat::saine);
    QList<Memoire::Verification> dites;
    m->surVerification([&](const Memoire::Verification &v) { dites.append(v); });
    abimer(chemin, QFileInfo(chemin).size() / 2 / 4096 * 4096, 8192);
    // Another program's write: the store's connection reads the file afresh, damage included.
    sqlite(chemin, "PRAGMA user_version = 7");

    const auto trouves = m->search("mot1", 10, QDateTime::currentDateTimeUtc(), std::nullopt);
    ASSERT_TRUE(trouves.has_value()) << trouves.error().description().toStdString();
    EXPECT_TRUE(ids(*trouves).contains("n1"));
    ASSERT_EQ(dites.size(), 1);
    EXPECT_EQ(dites[0].etat, Memoire::Verification::Etat::reparee) << dites[0].defaut.toStdString();
    EXPECT_GT(dites[0].gardees, 300);
    EXPECT_EQ(m->verifier(), dites[0]);
    EXPECT_EQ(sqlite(chemin, "PRAGMA integrity_check"), "ok");
    ASSERT_EQ(m->upsert(entree("apres", "le port dev est 5173")), true);
    EXPECT_EQ(ids(chercher(*m, "5173")), QStringList{"apres"});
    EXPECT_EQ(dites.size(), 1);
    m->surVerification(nullptr);
}

TEST(Memoire, WritesReplacesAndRefusesEntries)
{
    auto m = ouvrir(":memory:");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->upsert(entree("DEMO-1", "démo")), false);
    EXPECT_TRUE(chercher(*m, "démo").isEmpty());

    MemoireEntry e = entree("t", "première version");
    e.source = "tache";
    e.metadata = {{"client", "ACME"}};
    e.resolvedAt = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
    ASSERT_EQ(m->upsert(e), true);
    ASSERT_TRUE(m->setStale("tache", "t", true).has_value());
    EXPECT_TRUE(chercher(*m, "version").isEmpty());

    // The second write replaces the texts, the full-text row too, and clears the stale flag.
    e.artefact = "seconde mouture";
    e.brut = "seconde mouture";
    ASSERT_EQ(m->upsert(e), true);
    const auto hits = chercher(*m, "mouture");
    ASSERT_EQ(hits.size(), 1);
    EXPECT_EQ(hits[0].metadata, e.metadata);
    EXPECT_EQ(hits[0].resolvedAt, e.resolvedAt);
    EXPECT_TRUE(chercher(*m, "première").isEmpty());
    EXPECT_EQ(m->resolvedDates(), QList<QDateTime>{*e.resolvedAt});

    // A person's correction locks the entry: upsert refuses it, setStale still applies.
    ASSERT_TRUE(m->lockHuman("tache", "t", QStringLiteral("corrigée à la main"), std::nullopt).has_value());
    EXPECT_EQ(m->upsert(e), false);
    EXPECT_EQ(ids(chercher(*m, "corrigée")), QStringList{"t"});
    EXPECT_EQ(chercher(*m, "corrigée")[0].brut, "seconde mouture");
    ASSERT_TRUE(m->setStale("tache", "t", true).has_value());
    EXPECT_TRUE(chercher(*m, "corrigée").isEmpty());

    // lockHuman creates nothing; the kept fact does, locked.
    ASSERT_TRUE(m->lockHuman("note", "absente", QStringLiteral("rien"), std::nullopt).has_value());
    EXPECT_TRUE(chercher(*m, "rien").isEmpty());
    EXPECT_EQ(m->retenirVerrouille("note", "2025-01-31T08:15:00Z", "le staging redémarre à minuit"), true);
    const auto fait = chercher(*m, "staging");
    ASSERT_EQ(fait.size(), 1);
    EXPECT_EQ(fait[0].brut, "le staging redémarre à minuit");
    EXPECT_EQ(m->upsert(entree("2025-01-31T08:15:00Z", "écrasé")), false);
    EXPECT_EQ(m->retenirVerrouille("note", "2025-01-31T08:15:00Z", "le staging redémarre à une heure"), true);
    EXPECT_EQ(ids(chercher(*m, "heure")), QStringList{"2025-01-31T08:15:00Z"});
}

TEST(Memoire, EncodesAndDecodesMetadata)
{
    EXPECT_EQ(Memoire::encodeMetadata({}), "{}");
    EXPECT_EQ(Memoire::decodeMetadata(Memoire::encodeMetadata({{"a", "x\"y"}, {"b", ""}})),
              (QMap<QString, QString>{{"a", "x\"y"}, {"b", ""}}));
    EXPECT_TRUE(Memoire::decodeMetadata("[1,2]").isEmpty());
    EXPECT_TRUE(Memoire::decodeMetadata("pas du json").isEmpty());
    EXPECT_EQ(Memoire::decodeMetadata(R"({"n":3,"r":2.5,"b":true,"l":[1],"z":null})"),
              (QMap<QString, QString>{{"n", "3"}, {"r", "2.5"}, {"b", "true"}, {"l", "[1]"}, {"z", "null"}}));
}

// The entry and its full-text row are written together or not at all: a full-text write that
// fails leaves both as they were.
TEST(Memoire, AFailedFullTextWriteLeavesTheEntryAsItWas)
{
    QTemporaryDir d;
    const QString chemin = d.filePath("memoire.db");
    auto m = ouvrir(chemin);
    ASSERT_TRUE(m);
    ASSERT_EQ(m->upsert(entree("a", "ancien texte")), true);
    // A trap on the index's own storage: any full-text row holding "piège" is refused.
    EXPECT_EQ(sqlite(chemin,
                     "CREATE TRIGGER piege BEFORE INSERT ON memoire_fts_content "
                     "WHEN NEW.c0 LIKE '%piège%' BEGIN SELECT RAISE(ABORT, 'piège'); END; SELECT 'ok'"),
              "ok");

    const auto r = m->upsert(entree("a", "nouveau piège"));
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error().cas, MemoireError::Cas::step);
    EXPECT_EQ(sqlite(chemin, "SELECT artefact FROM memoire WHERE source_id = 'a'"), "ancien texte");
    EXPECT_EQ(ids(chercher(*m, "ancien")), QStringList{"a"});
    EXPECT_FALSE(m->upsert(entree("b", "autre piège")).has_value());
    EXPECT_EQ(sqlite(chemin, "SELECT count(*) FROM memoire"), "1");

    EXPECT_FALSE(m->lockHuman("note", "a", QStringLiteral("piège corrigé"), std::nullopt).has_value());
    EXPECT_EQ(sqlite(chemin, "SELECT artefact, human_locked FROM memoire"), "ancien texte|0");
    EXPECT_FALSE(m->retenirVerrouille("note", "c", "piège retenu").has_value());
    EXPECT_EQ(sqlite(chemin, "SELECT count(*) FROM memoire"), "1");

    // The store goes on working once the trap is gone.
    sqlite(chemin, "DROP TRIGGER piege");
    EXPECT_EQ(m->upsert(entree("a", "nouveau piège")), true);
    EXPECT_EQ(ids(chercher(*m, "piège")), QStringList{"a"});
}

TEST(Memoire, ReimportsKnowledgeDocuments)
{
    class Panne : public KnowledgeProvider {
    public:
        QString id() const override { return "notion"; }
        std::expected<QList<KnowledgeDoc>, QString> docs() const override
        {
            return std::unexpected("hors ligne");
        }
    };
    class Deux : public KnowledgeProvider {
    public:
        QString id() const override { return "notion"; }
        std::expected<QList<KnowledgeDoc>, QString> docs() const override
        {
            return QList<KnowledgeDoc>{{"p1", "Page un", "corps", {}, ""},
                                       {"p2", "Page deux", "", {"x"}, "u"}};
        }
    };
    auto m = ouvrir(":memory:");
    ASSERT_TRUE(m);
    const QList<KnowledgeProviderPtr> sources{std::make_shared<Panne>(), std::make_shared<Deux>()};
    EXPECT_EQ(m->resyncConnaissances(sources), 2);
    EXPECT_EQ(m->resyncConnaissances(sources), 2);
    ASSERT_TRUE(m->lockHuman("fiche", "p1", std::nullopt, std::nullopt).has_value());
    EXPECT_EQ(m->resyncConnaissances(sources), 1);

    QTemporaryDir d;
    QFile f(d.filePath("deploiement.md"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("On déploie le vendredi.");
    f.close();
    EXPECT_EQ(m->resyncConnaissances({}, d.path()), 1);
    const auto hits = chercher(*m, "déploie");
    ASSERT_EQ(hits.size(), 1);
    EXPECT_EQ(hits[0].source, "markdown");
    EXPECT_EQ(hits[0].sourceId, "deploiement.md");
}

TEST(Memoire, ListsResolvedCasesNewestFirstOnOneLine)
{
    auto m = ouvrir(":memory:");
    ASSERT_TRUE(m);
    for (int i = 0; i < 3; ++i) {
        MemoireEntry e =
            entree(QString::number(i), QStringLiteral("cas %1\nsur deux lignes ").arg(i), "tache");
        e.metadata = {{"client", "ACME"}, {"canal", "mail"}};
        e.resolvedAt = QDateTime::fromSecsSinceEpoch(1700000000 + i * 100, Qt::UTC);
        ASSERT_EQ(m->upsert(e), true);
    }
    ASSERT_EQ(m->upsert(entree("n", "pas une tâche")), true);
    const auto cas = m->resolvedCases(2);
    ASSERT_EQ(cas.size(), 2);
    EXPECT_EQ(cas[0], (Memoire::ResolvedCase{"ACME", "mail", "cas 2 sur deux lignes",
                                             QDateTime::fromSecsSinceEpoch(1700000200, Qt::UTC)}));
    EXPECT_EQ(m->resolvedDates().size(), 3);
}

// A damaged file is seen when the store first uses it: a copy of it as it was is kept aside,
// and a new file holds every entry still readable, each found again by its own word, as is a
// note kept afterwards, also once the store is opened again.
TEST(Memoire, ADamagedFileIsKeptAsideAndRebuiltFromWhatCanBeRead)
{
    struct Cas {
        const char *nom;
        // Where the noise goes, in the file of six hundred notes; whether every entry survives.
        std::function<std::pair<qint64, qint64>(const QString &)> zone;
        bool toutes;
    };
    const QList<Cas> cas{
        {"8 KiB of noise in the middle of the file",
         [](const QString &chemin) {
             return std::pair(QFileInfo(chemin).size() / 2 / 4096 * 4096, qint64(8192));
         },
         false},
        {"the second half of a page of the full-text index",
         [](const QString &chemin) {
             const QStringList pages =
                 sqlite(chemin,
                        "SELECT pageno FROM dbstat WHERE name = 'memoire_fts_data' AND pagetype = 'leaf'")
                     .split(u'\n');
             return std::pair((pages[pages.size() / 2].toLongLong() - 1) * 4096 + 2048, qint64(2048));
         },
         true},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        QTemporaryDir d;
        const QString chemin = d.filePath("memoire.db");
        memoireDeSixCents(chemin);
        ASSERT_FALSE(compagnonsRestes(chemin));
        const auto [debut, taille] = c.zone(chemin);
        abimer(chemin, debut, taille);
        const QByteArray abime = contenu(chemin);
        ASSERT_NE(sqlite(chemin, "PRAGMA quick_check; INSERT INTO memoire_fts(memoire_fts) "
                                 "VALUES('integrity-check'); SELECT 'index ok'"),
                  "ok\nindex ok");

        {
            auto m = ouvrir(chemin);
            ASSERT_TRUE(m);
            const Memoire::Verification v = m->verifier();
            EXPECT_EQ(v.etat, Memoire::Verification::Etat::reparee) << v.defaut.toStdString();
            EXPECT_FALSE(v.defaut.isEmpty());
            EXPECT_EQ(contenu(v.copie), abime);
            EXPECT_TRUE(QFileInfo(v.copie).fileName().startsWith("memoire.db.")) << v.copie.toStdString();
            EXPECT_EQ(QFileInfo(v.copie).permissions() &
                          ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
                      QFile::Permissions());
            EXPECT_EQ(m->verifier(), v);

            const QStringList gardees = sqlite(chemin, "SELECT source_id FROM memoire").split(u'\n');
            EXPECT_EQ(v.gardees, gardees.size());
            EXPECT_GT(v.gardees, 300);
            if (c.toutes) {
                EXPECT_EQ(v.gardees, 600);
            }
            EXPECT_EQ(sqlite(chemin, "PRAGMA integrity_check; INSERT INTO memoire_fts(memoire_fts) "
                                     "VALUES('integrity-check'); SELECT 'index ok'"),
                      "ok\nindex ok");
            for (const QString &id : gardees)
                EXPECT_TRUE(ids(chercher(*m, "mot" + id.mid(1))).contains(id)) << id.toStdString();

            ASSERT_EQ(m->upsert(entree("apres", "le port dev est 5173")), true);
            EXPECT_EQ(ids(chercher(*m, "5173")), QStringList{"apres"});
        }
        // Closed cleanly: nothing of its journal is left beside the file.
        EXPECT_FALSE(compagnonsRestes(chemin));
        auto m = ouvrir(chemin);
        ASSERT_TRUE(m);
        EXPECT_EQ(m->verifier().etat, Memoire::Verification::Etat::saine);
        EXPECT_EQ(ids(chercher(*m, "5173")), QStringList{"apres"});
        EXPECT_EQ(QDir(d.path()).entryList({"memoire.db.*Z"}, QDir::Files).size(), 1)
            << QDir(d.path()).entryList(QDir::Files).join(' ').toStdString();
    }
}

// Where the damaged file cannot be copied aside it is left as it is, and no write is taken:
// a note kept there might never be found.
TEST(Memoire, ADamagedFileThatCannotBeKeptAsideTakesNoWrite)
{
    DisquePlein disque(QStringLiteral("16m"));
    if (!disque.erreur().isEmpty())
        GTEST_SKIP() << disque.erreur().toStdString();
    const QString chemin = disque.chemin("memoire.db");
    memoireDeSixCents(chemin);
    abimer(chemin, QFileInfo(chemin).size() / 2 / 4096 * 4096, 8192);
    const QByteArray abime = contenu(chemin);

    {
        auto m = ouvrir(chemin);
        ASSERT_TRUE(m);
        disque.remplir();
        const Memoire::Verification v = m->verifier();
        EXPECT_EQ(v.etat, Memoire::Verification::Etat::abimee);
        EXPECT_TRUE(v.copie.isEmpty());
        EXPECT_EQ(QDir(disque.racine()).entryList({"memoire.db.*"}, QDir::Files | QDir::Hidden),
                  QStringList());
        disque.liberer();
        const auto r = m->upsert(entree("apres", "le port dev est 5173"));
        ASSERT_FALSE(r.has_value());
        EXPECT_EQ(r.error().cas, MemoireError::Cas::step);
        EXPECT_FALSE(m->retenirVerrouille("note", "c", "fait retenu").has_value());
        EXPECT_FALSE(m->setStale("note", "n1", true).has_value());
    }
    EXPECT_EQ(contenu(chemin), abime);
    EXPECT_FALSE(compagnonsRestes(chemin));
}
