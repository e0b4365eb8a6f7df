#include "kit/flightlog/TranscriptClaude.h"
#include "kit/flightlog/CarnetDeVol.h"

#include "support/ImpressionQt.h"
#include "support/ShellHote.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(TranscriptClaude, OnlyPlainAbsolutePathsAreSafe)
{
    const struct {
        const char *chemin;
        bool sur;
    } cas[] = {
        {"/home/ana/.claude/projects/-srv-app/4c1d-9e.jsonl", true},
        {"/Users/Élodie/mon projet/t_1.jsonl", true},
        {"/Users/E\u0301lodie/t.jsonl", true},
        {"/données/٣.jsonl", true},
        {"relative/t.jsonl", false},
        {"/a/../etc/passwd", false},
        {"/a/b..c", false},
        {"/a/\"b", false},
        {"/a/'b", false},
        {"/a/$HOME", false},
        {"~/t.jsonl", false},
        {"/a/`id`", false},
        {"/a\\b", false},
        {"/a\nb", false},
        {"/a\u0301", true},
        {"/\u0301", false},
        {"", false},
    };
    for (const auto &c : cas) {
        EXPECT_EQ(TranscriptClaude::cheminSur(QString::fromUtf8(c.chemin)), c.sur) << c.chemin;
        EXPECT_EQ(TranscriptClaude::commandeLecture(QString::fromUtf8(c.chemin), 0).has_value(), c.sur)
            << c.chemin;
    }
}

TEST(TranscriptClaude, ReplyTextsOfAssistantLines)
{
    QFile f(wxtest::fixture(QStringLiteral("flightlog/transcript.jsonl")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray octets = f.readAll();
    const auto lecture = TranscriptClaude::lire(octets + "{\"type\":\"assistant\"");
    EXPECT_EQ(lecture.textes, (QStringList{QStringLiteral("Je commence.\nPuis je lance les tests."),
                                           QStringLiteral("Terminé : 3 tests ajoutés.")}));
    EXPECT_EQ(lecture.consommes, octets.size());
    EXPECT_EQ(TranscriptClaude::lire(QByteArray()), TranscriptClaude::Lecture{});

    const QJsonObject longue{
        {"type", "assistant"},
        {"message",
         QJsonObject{{"content", QJsonArray{QJsonObject{{"type", "text"}, {"text", QString(1300, u'r')}}}}}}};
    EXPECT_EQ(TranscriptClaude::texte(QJsonDocument(longue).toJson(QJsonDocument::Compact)),
              QString(1200, u'r') + QChar(0x2026));
}

// The read command run by a real shell on a transcript whose path holds spaces.
TEST(TranscriptClaude, ReadCommandThroughTheShell)
{
    QTemporaryDir home;
    const QString racine = QDir(home.path()).canonicalPath();
    const QString chemin = racine + QStringLiteral("/projets claude/session 1.jsonl");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(chemin).absolutePath()));
    ASSERT_TRUE(QFile::copy(wxtest::fixture(QStringLiteral("flightlog/transcript.jsonl")), chemin));
    const qint64 taille = QFileInfo(chemin).size();

    auto lire = [&](qint64 curseur) {
        const auto r = wxtest::shellHote(*TranscriptClaude::commandeLecture(chemin, curseur), racine,
                                         QStringLiteral("/"));
        EXPECT_EQ(r.statut, 0);
        return r.sortie;
    };
    const auto tout = TranscriptClaude::lire(lire(-1));
    EXPECT_EQ(tout.consommes, taille);
    EXPECT_EQ(tout.textes.size(), 2);
    EXPECT_EQ(lire(taille), QByteArray());
    EXPECT_EQ(lire(taille + 100), QByteArray());
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const qint64 derniereLigne = f.readAll().lastIndexOf('\n', taille - 2) + 1;
    const auto fin = TranscriptClaude::lire(lire(derniereLigne));
    EXPECT_EQ(fin.textes, QStringList{QStringLiteral("Terminé : 3 tests ajoutés.")});

    // A missing transcript prints nothing and still succeeds.
    const auto absent =
        wxtest::shellHote(*TranscriptClaude::commandeLecture(racine + QStringLiteral("/absent.jsonl"), 0),
                          racine, QStringLiteral("/"));
    EXPECT_EQ(absent.statut, 0);
    EXPECT_TRUE(absent.sortie.isEmpty());
    EXPECT_TRUE(absent.erreurs.isEmpty());
}
