#include "memory/Lecons.h"
#include "memory/LeconsDossier.h"
#include "memory/Memoire.h"
#include "memory/MemoireEntry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QDateTime utc(const char *texte)
{
    return QDateTime::fromString(QString::fromLatin1(texte), Qt::ISODate).toUTC();
}

Lecon lue(const char *texte)
{
    return Lecons::parse(QString::fromUtf8(texte), "id", "/l/id.md").value_or(Lecon{.id = "rien"});
}

} // namespace

TEST(Lecons, ReadsLessonFiles)
{
    const Lecon titre = lue("# Toujours lancer les tests\n\nAvant de pousser.");
    EXPECT_EQ(titre,
              (Lecon{"id", "Toujours lancer les tests", QDateTime::fromSecsSinceEpoch(0, Qt::UTC), "", "",
                     PorteeLecon::globale, "# Toujours lancer les tests\n\nAvant de pousser.", "/l/id.md"}));
    EXPECT_EQ(lue("---\n---\n").id, "rien");
    EXPECT_EQ(lue("---\ntitre: Seul\n---\n").corps, "");
    EXPECT_EQ(lue("---\ntitle: Anglais\nscope: mission\nagent: codeur\nmission: M1\n---\nx").titre,
              "Anglais");

    struct Cas {
        const char *entete;
        QDateTime date;
        PorteeLecon portee;
    };
    const Cas cas[] = {
        {"date: 2025-03-14", QDateTime(QDate(2025, 3, 14), QTime(0, 0)), PorteeLecon::globale},
        {"date: 2025-03-14T09:26:53+01:00", utc("2025-03-14T08:26:53Z"), PorteeLecon::globale},
        {"date: 2025-03-14T09:26:53Z\nportee: Agent", utc("2025-03-14T09:26:53Z"), PorteeLecon::agent},
        {"date: hier\nportee: equipe\nscope: mission", QDateTime::fromSecsSinceEpoch(0),
         PorteeLecon::globale},
        {"portee:\nscope: mission", QDateTime::fromSecsSinceEpoch(0), PorteeLecon::mission},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.entete);
        const Lecon l = lue(("---\n" + QByteArray(c.entete) + "\ntitre: t\n---\ncorps").constData());
        EXPECT_EQ(l.date, c.date);
        EXPECT_EQ(l.portee, c.portee);
    }
}

TEST(Lecons, WritesAHeaderNoValueCanBreak)
{
    Lecon l{"x",
            "Titre\n---\nportee: mission",
            utc("2025-03-14T09:26:53Z"),
            "codeur\nmission: M9",
            "",
            PorteeLecon::agent,
            "\n corps \n",
            ""};
    const QString texte = Lecons::markdown(l);
    EXPECT_EQ(texte, "---\ndate: 2025-03-14T09:26:53Z\ntitre: Titre --- portee: mission\nportee: agent\n"
                     "agent: codeur mission: M9\n---\n\ncorps\n");
    const Lecon relue = *Lecons::parse(texte, "x", "");
    EXPECT_EQ(relue.portee, PorteeLecon::agent);
    EXPECT_EQ(relue.mission, "");
    EXPECT_EQ(relue.date, l.date);
}

TEST(Lecons, NamesNewLessonsAfterTheDayAndTitle)
{
    const QDateTime jour(QDate(2025, 3, 14), QTime(10, 0));
    EXPECT_EQ(Lecons::slug(QString::fromUtf8("Éviter l'écrasement : git push --force !"), jour),
              "2025-03-14-eviter-l-ecrasement-git-push-force");
    EXPECT_EQ(Lecons::slug("!!!", jour), "2025-03-14-lecon");
    const QString soixante = QString("abcdefghi ").repeated(6);
    EXPECT_EQ(Lecons::slug(soixante, jour), "2025-03-14-" + QString("abcdefghi-").repeated(4) + "abcdefgh");
    // Forty-eight characters, not UTF-16 units: a letter outside the basic plane stays whole.
    const QString deseret = QStringLiteral("\U00010428").repeated(30);
    EXPECT_EQ(Lecons::slug(deseret, jour), "2025-03-14-" + deseret);
}

TEST(Lecons, RanksLessonsForAPromptAndARole)
{
    const Lecon globale{"g",
                        "Lancer les tests",
                        utc("2025-01-01T00:00:00Z"),
                        "",
                        "",
                        PorteeLecon::globale,
                        "Toujours lancer les tests avant de pousser.",
                        ""};
    const Lecon codeur{
        "c", "Tests unitaires d'abord", utc("2025-01-01T00:00:00Z"), "codeur", "", PorteeLecon::agent, "",
        ""};
    const Lecon mission{"m", "Rien à voir", utc("2025-01-02T00:00:00Z"), "", "M1", PorteeLecon::mission, "",
                        ""};
    const Lecon recente{"r", "Autre", utc("2025-02-01T00:00:00Z"), "", "", PorteeLecon::globale, "", ""};
    const QList<Lecon> toutes{globale, codeur, mission, recente};

    auto ids = [](const QList<Lecon> &l) {
        QStringList r;
        for (const Lecon &x : l)
            r << x.id;
        return r;
    };
    EXPECT_EQ(ids(Lecons::pertinentes(toutes, "tests unitaires", AgentKind::Codeur, 5)),
              (QStringList{"c", "g", "r"}));
    EXPECT_EQ(ids(Lecons::pertinentes(toutes, "tests unitaires", AgentKind::Scribe, 5)),
              (QStringList{"g", "r"}));
    EXPECT_EQ(ids(Lecons::pertinentes(toutes, "tests unitaires", std::nullopt, 2)), (QStringList{"c", "g"}));
    EXPECT_EQ(ids(Lecons::pertinentes(toutes, "la mission", std::nullopt, 5)), (QStringList{"m", "r", "g"}));
    // No usable word: the newest global lessons.
    EXPECT_EQ(ids(Lecons::pertinentes(toutes, "et la", std::nullopt, 5)), (QStringList{"r", "g"}));
    EXPECT_TRUE(Lecons::pertinentes(toutes, "tests", std::nullopt, 0).isEmpty());
}

TEST(LeconsDossier, ListsWritesEditsAndNeverOverwritesANewLesson)
{
    QTemporaryDir d;
    const LeconsDossier dossier{d.filePath("Lecons")};
    EXPECT_TRUE(dossier.toutes().isEmpty());
    EXPECT_FALSE(dossier.editer("x", "y"));

    Lecon l{"2025-03-14-refus", "Refus", utc("2025-03-14T09:00:00Z"), "", "", PorteeLecon::globale,
            "premier",          ""};
    const auto premier = dossier.creer(l);
    ASSERT_TRUE(premier.has_value());
    l.corps = "second";
    const auto second = dossier.creer(l);
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(second->id, "2025-03-14-refus-2");
    EXPECT_EQ(dossier.creer(l)->id, "2025-03-14-refus-3");
    EXPECT_EQ(dossier.lecon("2025-03-14-refus")->corps, "premier");

    QFile main(d.filePath("Lecons/main.md"));
    ASSERT_TRUE(main.open(QIODevice::WriteOnly));
    main.write("---\ntitle: À la main\nscope: mission\nautre: x\n---\ncorps");
    main.close();
    QFile(d.filePath("Lecons/Notes.MD")).open(QIODevice::WriteOnly);
    const QList<Lecon> toutes = dossier.toutes();
    ASSERT_EQ(toutes.size(), 4);
    EXPECT_EQ(toutes.first().id, "2025-03-14-refus");
    EXPECT_EQ(toutes.last().id, "main");

    // Editing rewrites its own file, in the writer's form.
    ASSERT_TRUE(dossier.editer("main", "nouveau"));
    ASSERT_TRUE(main.open(QIODevice::ReadOnly));
    EXPECT_EQ(main.readAll(),
              QString::fromUtf8(
                  "---\ndate: 1970-01-01T00:00:00Z\ntitre: À la main\nportee: mission\n---\n\nnouveau\n")
                  .toUtf8());
    EXPECT_EQ(dossier.toutes().size(), 4);
}

TEST(LeconsDossier, IndexesLessonsIntoMemory)
{
    QTemporaryDir d;
    const LeconsDossier dossier{d.path()};
    const Lecon l{"a", "Tests", utc("2025-03-14T09:00:00Z"), "codeur", "M1", PorteeLecon::agent, "", ""};
    ASSERT_TRUE(dossier.ecrire(l).has_value());
    const MemoireEntry e = l.memoireEntry();
    EXPECT_EQ(e, (MemoireEntry{"lecon",
                               "a",
                               "Tests\n",
                               "Tests, agent, codeur",
                               "Tests\n",
                               {{"portee", "agent"}, {"agent", "codeur"}, {"mission", "M1"}},
                               std::nullopt}));
    auto m = *Memoire::ouvrir(":memory:");
    EXPECT_EQ(m->indexerLecons(dossier), 1);
    ASSERT_TRUE(m->lockHuman("lecon", "a", std::nullopt, std::nullopt).has_value());
    EXPECT_EQ(m->indexerLecons(dossier), 0);
}
