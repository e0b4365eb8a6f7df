#include "memory/MemoireFiches.h"
#include "memory/Memoire.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>
#include <gtest/gtest.h>

#include <thread>

TEST(MemoireFiches, NamesNotesAfterTheUtcDayAndFirstWords)
{
    // 00:30 in Paris is still the day before in UTC.
    const QDateTime minuitEtDemi(QDate(2026, 3, 15), QTime(0, 30), QTimeZone("Europe/Paris"));
    EXPECT_EQ(MemoireFiches::jourISO(minuitEtDemi), "2026-03-14");

    const QString long60 = QString(60, 'a');
    const QString deseret = QStringLiteral("\U00010428");
    struct Cas {
        QString texte;
        QSet<QString> existants;
        QString nom;
    };
    const Cas cas[] = {
        {"Le port dev est 5173", {}, "2026-03-14-le-port-dev-est-5173.md"},
        {long60 + " suite", {}, "2026-03-14-" + QString(48, 'a') + ".md"},
        {QString(40, 'b') + " septieme huitieme", {}, "2026-03-14-" + QString(40, 'b') + ".md"},
        {QString(40, 'b') + " sept", {}, "2026-03-14-" + QString(40, 'b') + "-sept.md"},
        {"?!…", {}, "2026-03-14.md"},
        // Characters, not UTF-16 units: letters outside the basic plane are counted and kept whole.
        {deseret.repeated(50), {}, "2026-03-14-" + deseret.repeated(48) + ".md"},
        {deseret.repeated(30) + " " + deseret.repeated(17),
         {},
         "2026-03-14-" + deseret.repeated(30) + "-" + deseret.repeated(17) + ".md"},
        {"port", {"2026-03-14-port.md"}, "2026-03-14-port-2.md"},
        {"port", {"2026-03-14-port.md", "2026-03-14-port-2.md"}, "2026-03-14-port-3.md"},
        {"port", {"2026-03-14-port-2.md"}, "2026-03-14-port.md"},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.texte.toStdString());
        EXPECT_EQ(MemoireFiches::nomFichier(c.texte, minuitEtDemi, c.existants), c.nom);
    }
}

TEST(MemoireFiches, CompletesAGitignoreOnce)
{
    const QString bloc = QString::fromUtf8("# Harlune — mémoire et état locaux du projet\n.harlune/\n");
    struct Cas {
        const char *existant;
        std::optional<QString> attendu;
    };
    const Cas cas[] = {
        {"", bloc},
        {"build/\n.harlune\n", std::nullopt},
        {"  /.harlune/ \t\n", std::nullopt},
        {".harlune/", std::nullopt},
        {"build/", "build/\n\n" + bloc},
        {"build/\n", "build/\n\n" + bloc},
        {".harlune/memoire\n", ".harlune/memoire\n\n" + bloc},
        {"# .harlune\n!.harlune\n", "# .harlune\n!.harlune\n\n" + bloc},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.existant);
        EXPECT_EQ(MemoireFiches::gitignoreComplete(QString::fromUtf8(c.existant)), c.attendu);
    }
}

TEST(MemoireFiches, WritesNotesIntoTheProjectAndKeepsThemOutOfGit)
{
    QTemporaryDir projet;
    const QDateTime quand = QDateTime::fromString("2026-03-14T09:26:53Z", Qt::ISODate);
    // No .git: the note, no .gitignore.
    const auto sansGit =
        MemoireFiches::ecrire("  le port dev est 5173\n", "canvas", "S1", "Prod\n---", projet.path(), quand);
    ASSERT_EQ(sansGit, "2026-03-14-le-port-dev-est-5173.md");
    EXPECT_EQ(wxtest::lireFichier(projet.filePath(".harlune/memoire/" + *sansGit)),
              "---\nportee: canvas\nscene: S1\nscene_libelle: Prod ---\necrit: 2026-03-14T09:26:53Z\n---\n"
              "le port dev est 5173\n");
    EXPECT_FALSE(QFile::exists(projet.filePath(".gitignore")));

    QDir(projet.path()).mkdir(".git");
    ASSERT_EQ(MemoireFiches::ecrire("le port dev est 5173", "global", "", "", projet.path(), quand),
              "2026-03-14-le-port-dev-est-5173-2.md");
    EXPECT_EQ(wxtest::lireFichier(projet.filePath(".gitignore")),
              QString::fromUtf8("# Harlune — mémoire et état locaux du projet\n.harlune/\n").toUtf8());
    MemoireFiches::ecrire("encore", "global", "", "", projet.path(), quand);
    EXPECT_EQ(wxtest::lireFichier(projet.filePath(".gitignore")).count(".harlune/"), 1);

    // A .gitignore that is not UTF-8 text is left as it is.
    QTemporaryDir autre;
    QDir(autre.path()).mkdir(".git");
    wxtest::ecrireFichier(autre.filePath(".gitignore"), "caf\xe9\n");
    ASSERT_TRUE(MemoireFiches::ecrire("note", "global", "", "", autre.path(), quand).has_value());
    EXPECT_EQ(wxtest::lireFichier(autre.filePath(".gitignore")), "caf\xe9\n");

    EXPECT_EQ(MemoireFiches::ecrire("x", "global", "", "", "/proc/interdit", quand), std::nullopt);
}

TEST(MemoireFiches, WritersRacingForOneNameEachKeepTheirNote)
{
    QTemporaryDir projet;
    const QDateTime quand = QDateTime::currentDateTimeUtc();
    QList<std::optional<QString>> noms(8);
    std::vector<std::thread> fils;
    for (int i = 0; i < 8; ++i)
        fils.emplace_back([&, i] {
            noms[i] = MemoireFiches::ecrire("même début", "global", "", "", projet.path(), quand);
        });
    for (auto &f : fils)
        f.join();
    QSet<QString> distincts;
    for (const auto &n : noms) {
        ASSERT_TRUE(n.has_value());
        distincts.insert(*n);
    }
    EXPECT_EQ(distincts.size(), 8);
    EXPECT_EQ(MemoireFiches::toutes(projet.path()).size(), 8);
}

TEST(MemoireFiches, ReadsNotesBackAsEntries)
{
    EXPECT_EQ(MemoireFiches::entree("---\nportee: global\n---\n", "vide.md"), std::nullopt);
    EXPECT_EQ(MemoireFiches::entree("---\nscene:\necrit: 2026\n---\n texte \n", "a.md"),
              (MemoireEntry{"note",
                            "a.md",
                            "texte",
                            "",
                            "texte",
                            {{"portee", "global"}, {"ecrit", "2026"}, {"fiche", "a.md"}},
                            std::nullopt}));
    EXPECT_EQ(MemoireFiches::entree("---\nportee:\n---\nx", "b.md")->metadata.value("portee"), "");

    QTemporaryDir projet;
    const QDateTime quand = QDateTime::currentDateTimeUtc();
    MemoireFiches::ecrire("deuxième", "canvas", "S", "", projet.path(), quand.addDays(1));
    MemoireFiches::ecrire("première", "global", "", "", projet.path(), quand);
    MemoireFiches::ecrire("", "global", "", "", projet.path(), quand);
    wxtest::ecrireFichier(projet.filePath(".harlune/memoire/latin1.md"), "caf\xe9");
    const QList<MemoireEntry> notes = MemoireFiches::toutes(projet.path());
    ASSERT_EQ(notes.size(), 2);
    EXPECT_EQ(notes[0].artefact, QString::fromUtf8("première"));

    auto m = *Memoire::ouvrir(":memory:");
    EXPECT_EQ(m->resyncFiches(projet.path()), 2);
    ASSERT_TRUE(m->lockHuman("note", notes[0].sourceId, std::nullopt, std::nullopt).has_value());
    EXPECT_EQ(m->resyncFiches(projet.path()), 1);
    std::atomic_bool arret{true};
    EXPECT_EQ(m->resyncFiches(projet.path(), &arret), 0);
}

// A shared project: links left where the next note or the .gitignore would go, or as the
// notes' folder, are never written through; the note takes the next free name.
TEST(MemoireFiches, LinksInASharedProjectAreNeverWrittenThrough)
{
    QTemporaryDir projet, ailleurs;
    const QDateTime quand = QDateTime::fromString("2026-03-14T09:26:53Z", Qt::ISODate);
    const QString precieux = ailleurs.filePath("precieux");
    wxtest::ecrireFichier(precieux, "à garder\n");
    ASSERT_TRUE(QDir().mkpath(projet.filePath(".harlune/memoire")));
    ASSERT_TRUE(QDir(projet.path()).mkdir(".git"));
    ASSERT_TRUE(QFile::link(precieux, projet.filePath(".harlune/memoire/2026-03-14-le-port.md")));
    ASSERT_TRUE(QFile::link(precieux, projet.filePath(".gitignore")));
    EXPECT_EQ(MemoireFiches::ecrire("le port", "global", "", "", projet.path(), quand),
              "2026-03-14-le-port-2.md");
    EXPECT_EQ(wxtest::lireFichier(precieux), "à garder\n");

    QTemporaryDir second;
    ASSERT_TRUE(QFile::link(ailleurs.path(), second.filePath(".harlune")));
    EXPECT_EQ(MemoireFiches::ecrire("le port", "global", "", "", second.path(), quand), std::nullopt);
    EXPECT_EQ(QDir(ailleurs.path() + "/memoire").entryList(QDir::Files | QDir::Hidden), QStringList());
}
