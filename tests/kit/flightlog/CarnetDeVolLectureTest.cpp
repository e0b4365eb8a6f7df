#include "kit/flightlog/CarnetDeVol.h"

#include "support/ImpressionQt.h"
#include "support/ShellHote.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString ellipse = QString(QChar(0x2026));

QByteArray fixture(const char *nom)
{
    QFile f(wxtest::fixture(QStringLiteral("flightlog/") + QString::fromLatin1(nom)));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct Journal {
    Journal() : racine(QDir(home.path()).canonicalPath())
    {
        QDir(racine).mkpath(QStringLiteral(".harlune/vol"));
    }
    void ecrire(const QByteArray &contenu, QIODevice::OpenMode mode = QIODevice::Truncate) const
    {
        QFile f(racine + u'/' + CarnetDeVol::journalDistant(session));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | mode));
        f.write(contenu);
    }
    QByteArray lire(qint64 curseur) const
    {
        const auto r =
            wxtest::shellHote(CarnetDeVol::commandeLecture(session, curseur), racine, QStringLiteral("/"));
        EXPECT_EQ(r.statut, 0);
        EXPECT_TRUE(r.erreurs.isEmpty()) << r.erreurs.toStdString();
        return r.sortie;
    }
    QTemporaryDir home;
    QString racine;
    QString session = QStringLiteral("harlune-claude");
};

} // namespace

TEST(CarnetDeVolLecture, DecodesTheHookPayloads)
{
    const auto lecture = CarnetDeVol::lire(fixture("journal.jsonl"));
    EXPECT_EQ(lecture.consommes, fixture("journal.jsonl").size());
    EXPECT_FALSE(lecture.recommence);
    EXPECT_EQ(lecture.evenements, (QList<EvenementVol>{
                                      Vol::Demarre{},
                                      Vol::Consigne{QStringLiteral("Ajoute un test")},
                                      Vol::Outil{QStringLiteral("Bash"), QStringLiteral("make test")},
                                      Vol::Outil{QStringLiteral("Read"), QStringLiteral("src")},
                                      Vol::Outil{QStringLiteral("TodoWrite"), QString()},
                                      Vol::Besoin{QStringLiteral("Claude needs your permission to use Bash")},
                                      Vol::Besoin{QString()},
                                      Vol::Fini{},
                                      Vol::Fini{},
                                  }));
    // The last path wins, also from a line that is itself dropped (PostToolUse).
    EXPECT_EQ(lecture.transcript, QStringLiteral("/home/ana/.claude/projects/-srv-app/autre.jsonl"));
}

TEST(CarnetDeVolLecture, OnlyCompleteLinesAreConsumed)
{
    const QByteArray deux = "{\"hook_event_name\":\"Stop\"}\n\n";
    const struct {
        QByteArray octets;
        qint64 consommes;
        qsizetype evenements;
    } cas[] = {
        {QByteArray(), 0, 0},
        {"{\"hook_event_name\":\"Stop\"}", 0, 0},
        {deux + "{\"hook_event_name\":\"Sto", deux.size(), 1},
    };
    for (const auto &c : cas) {
        const auto lecture = CarnetDeVol::lire(c.octets);
        EXPECT_EQ(lecture.consommes, c.consommes) << c.octets.toStdString();
        EXPECT_EQ(lecture.evenements.size(), c.evenements) << c.octets.toStdString();
        EXPECT_EQ(lecture.transcript, std::nullopt);
    }
}

TEST(CarnetDeVolLecture, TextsAreTrimmedAndCut)
{
    auto decoder = [](const QJsonObject &o) {
        return CarnetDeVol::decoder(QJsonDocument(o).toJson(QJsonDocument::Compact));
    };
    const QString cinqCentUn = QString(501, u'é');
    EXPECT_EQ(decoder({{"hook_event_name", "UserPromptSubmit"}, {"prompt", cinqCentUn}}).evenement,
              EvenementVol(Vol::Consigne{cinqCentUn.left(500) + ellipse}));
    EXPECT_EQ(
        decoder({{"hook_event_name", "UserPromptSubmit"}, {"prompt", QString(500, u'x') + "\n "}}).evenement,
        EvenementVol(Vol::Consigne{QString(500, u'x')}));
    EXPECT_EQ(decoder({{"hook_event_name", "UserPromptSubmit"}, {"prompt", 12}}).evenement,
              EvenementVol(Vol::Inconnu{}));
    EXPECT_EQ(decoder({{"hook_event_name", "PreToolUse"},
                       {"tool_name", " Bash "},
                       {"tool_input", QJsonObject{{"command", QString(600, u'c')}}}})
                  .evenement,
              EvenementVol(Vol::Outil{QStringLiteral(" Bash "), QString(500, u'c') + ellipse}));
    EXPECT_EQ(decoder({{"hook_event_name", "PreToolUse"},
                       {"tool_name", "Grep"},
                       {"tool_input", QJsonObject{{"pattern", ""}, {"url", 3}, {"path", "/srv/app//"}}}})
                  .evenement,
              EvenementVol(Vol::Outil{QStringLiteral("Grep"), QStringLiteral("app")}));
    EXPECT_EQ(decoder({{"hook_event_name", "PreToolUse"}, {"tool_name", "X"}, {"tool_input", "pas un objet"}})
                  .evenement,
              EvenementVol(Vol::Outil{QStringLiteral("X"), QString()}));
    const auto avecChemin = decoder({{"hook_event_name", "Inconnu"}, {"transcript_path", "/t.jsonl"}});
    EXPECT_EQ(avecChemin.evenement, EvenementVol(Vol::Inconnu{}));
    EXPECT_EQ(avecChemin.transcript, QStringLiteral("/t.jsonl"));
    EXPECT_EQ(decoder({{"hook_event_name", "Stop"}, {"transcript_path", 5}}).transcript, std::nullopt);
}

TEST(CarnetDeVolLecture, EchoOfTheCockpitsOwnInstruction)
{
    const QString longue = QString(501, u'a');
    const QList<EvenementVol> evenements = {
        Vol::Besoin{QStringLiteral("go")},   Vol::Consigne{QStringLiteral("go")},       Vol::Demarre{},
        Vol::Consigne{QStringLiteral("go")}, Vol::Consigne{longue.left(500) + ellipse},
    };
    const auto sans = CarnetDeVol::sansEcho(evenements, QStringLiteral("  go\n"));
    EXPECT_TRUE(sans.echoConsomme);
    EXPECT_EQ(sans.evenements,
              (QList<EvenementVol>{evenements[0], evenements[2], evenements[3], evenements[4]}));
    const auto sansLongue = CarnetDeVol::sansEcho(evenements, longue);
    EXPECT_TRUE(sansLongue.echoConsomme);
    EXPECT_EQ(sansLongue.evenements.size(), 4);
    EXPECT_EQ(CarnetDeVol::sansEcho(evenements, std::nullopt), (CarnetDeVol::SansEcho{evenements, false}));
    EXPECT_EQ(CarnetDeVol::sansEcho(evenements, QStringLiteral("autre")),
              (CarnetDeVol::SansEcho{evenements, false}));
}

// The read command run by a real shell, the cursor moved as a caller moves it.
TEST(CarnetDeVolLecture, IncrementalReadsThroughTheShell)
{
    Journal journal;
    EXPECT_EQ(journal.lire(0), QByteArray()); // no journal yet

    const QByteArray a = "{\"hook_event_name\":\"SessionStart\"}\n";
    const QByteArray b = "{\"hook_event_name\":\"Stop\"}\n";
    journal.ecrire(a + b.left(10));
    auto lecture = CarnetDeVol::lire(journal.lire(-5));
    EXPECT_EQ(lecture.evenements, QList<EvenementVol>{Vol::Demarre{}});
    qint64 curseur = lecture.consommes;
    EXPECT_EQ(curseur, a.size());

    journal.ecrire(b.mid(10), QIODevice::Append);
    lecture = CarnetDeVol::lire(journal.lire(curseur));
    EXPECT_EQ(lecture.evenements, QList<EvenementVol>{Vol::Fini{}});
    curseur += lecture.consommes;
    EXPECT_EQ(journal.lire(curseur), QByteArray());

    // A new launch emptied the journal: the reader starts again from its first byte.
    journal.ecrire(b);
    lecture = CarnetDeVol::lire(journal.lire(curseur));
    EXPECT_TRUE(lecture.recommence);
    EXPECT_EQ(lecture.evenements, QList<EvenementVol>{Vol::Fini{}});
    curseur = lecture.consommes;
    EXPECT_EQ(curseur, b.size());
    EXPECT_FALSE(CarnetDeVol::lire(journal.lire(curseur)).recommence);
}

// A line longer than one read window must not hold the cursor forever.
TEST(CarnetDeVolLecture, OverlongLineIsSkipped)
{
    Journal journal;
    const QByteArray enorme = "{\"hook_event_name\":\"UserPromptSubmit\",\"prompt\":\"" +
                              QByteArray(CarnetDeVol::lectureMax + 1000, 'x') + "\"}\n";
    const QByteArray ensuite = "{\"hook_event_name\":\"Stop\"}\n";
    journal.ecrire(enorme + ensuite);
    qint64 curseur = 0;
    QList<EvenementVol> vus;
    for (int lecture = 0; lecture < 5 && curseur < enorme.size() + ensuite.size(); ++lecture) {
        const auto l = CarnetDeVol::lire(journal.lire(curseur));
        EXPECT_GT(l.consommes, 0);
        curseur += l.consommes;
        vus += l.evenements;
    }
    EXPECT_EQ(curseur, enorme.size() + ensuite.size());
    EXPECT_EQ(vus, QList<EvenementVol>{Vol::Fini{}});
}
