#include "kit/voice/ContratVoix.h"
#include "kit/voice/RealtimeProvider.h"
#include "shell/Traduction.h"
#include "voicecost/JournalVoixRealtime.h"
#include "voicecost/MetriquesVoix.h"

#include "support/EnFrancais.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class JournalVoixRealtimeTest : public ::testing::Test {
protected:
    QTemporaryDir dossier;
    QDateTime maintenant = QDateTime(QDate(2026, 3, 14), QTime(9, 5, 3), Qt::UTC);

    void SetUp() override
    {
        qputenv("WX_SUPPORT_DIR", dossier.path().toUtf8());
        JournalVoixRealtime::setHorloge([this] { return maintenant; });
    }
    void TearDown() override
    {
        qunsetenv("WX_SUPPORT_DIR");
        JournalVoixRealtime::setHorloge([] { return QDateTime::currentDateTimeUtc(); });
    }
    QString fichier() const { return dossier.filePath("voix-realtime.jsonl"); }
    QList<QJsonObject> lignes() const
    {
        QFile f(fichier());
        QList<QJsonObject> l;
        if (!f.open(QIODevice::ReadOnly))
            return l;
        for (const QByteArray &ligne : f.readAll().split('\n'))
            if (!ligne.isEmpty())
                l << QJsonDocument::fromJson(ligne).object();
        return l;
    }
};

} // namespace

TEST_F(JournalVoixRealtimeTest, OffWritesNothing)
{
    EXPECT_EQ(JournalVoixRealtime::ouvrir(false), nullptr);
    EXPECT_FALSE(QFileInfo::exists(fichier()));
}

TEST_F(JournalVoixRealtimeTest, WritesEachEventWithItsStampAndCuts)
{
    auto j = JournalVoixRealtime::ouvrir(true);
    ASSERT_TRUE(j);
    EXPECT_EQ(j->session.size(), 8);
    // Counted and cut as seen: an emoji is one character and is never split.
    j->connexion(RealtimeProvider::grok(), "grok-voice", "eve",
                 ContratVoix{"ab🎙", ContratVoix::outilsHarlune()});
    j->sortie("c1", QString(401, u'x'));
    j->sortie("c2", QString(400, u'y'));
    j->brut(QString(1300, u'z'));
    maintenant = maintenant.addMSecs(61'600);
    j->fin("raccroché", "Conversation — …");
    j->erreur(QString(399, u'e') + "🎙");
    j->erreur(QString(399, u'e') + "🎙z");
    const auto l = lignes();
    ASSERT_EQ(l.size(), 7);
    EXPECT_EQ(l[5].value("message").toString(), QString(399, u'e') + "🎙");
    EXPECT_EQ(l[6].value("message").toString(), QString(399, u'e') + "🎙…");
    EXPECT_EQ(l[0].value("t").toString(), "2026-03-14T09:05:03Z");
    EXPECT_EQ(l[0].value("session").toString(), j->session);
    EXPECT_EQ(l[0].value("dialecte").toString(), "xai");
    EXPECT_EQ(l[0].value("outils").toArray(), QJsonArray({"handle_command", "confirm"}));
    EXPECT_EQ(l[0].value("instructions_caracteres").toInt(), 3);
    EXPECT_EQ(l[1].value("texte").toString(), QString(400, u'x') + "…");
    EXPECT_EQ(l[2].value("texte").toString(), QString(400, u'y'));
    EXPECT_EQ(l[3].value("evt").toString(), "trame");
    EXPECT_EQ(l[3].value("brut").toString().size(), 1201);
    // Seconds from the journal's opening.
    EXPECT_EQ(l[4].value("secondes").toInt(), 62);
    // Keys sorted, no spaces: the raw line starts with the alphabetically first key.
    QFile f(fichier());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readLine().startsWith("{\"dialecte\":\"xai\",\"evt\":\"connexion\""));
    EXPECT_EQ(QFileInfo(fichier()).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
}

TEST_F(JournalVoixRealtimeTest, RotatesOnlyPastTwoMillionBytes)
{
    for (const qint64 taille : {2'000'000LL, 2'000'001LL}) {
        JournalVoixRealtime::vider(fichier());
        QFile ancien(fichier() + ".old");
        ASSERT_TRUE(ancien.open(QIODevice::WriteOnly));
        ancien.write("vieux\n");
        ancien.close();
        QFile f(fichier());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(taille, 'a'));
        f.close();
        auto j = JournalVoixRealtime::ouvrir(true);
        j->erreur("e");
        if (taille == 2'000'000) {
            EXPECT_GT(QFileInfo(fichier()).size(), taille);
            EXPECT_EQ(QFileInfo(fichier() + ".old").size(), 6);
        } else {
            EXPECT_EQ(QFileInfo(fichier() + ".old").size(), taille);
            EXPECT_EQ(lignes().size(), 1);
        }
    }
    JournalVoixRealtime::vider(fichier());
    EXPECT_FALSE(QFileInfo::exists(fichier()));
    EXPECT_FALSE(QFileInfo::exists(fichier() + ".old"));
    JournalVoixRealtime::vider(fichier()); // nothing there: nothing happens
}

TEST_F(JournalVoixRealtimeTest, ReadersSummariseAndExport)
{
    wxtest::EnFrancais fr;
    EXPECT_EQ(DiagnosticJournalVoix::resume(JournalVoixRealtime::etat(fichier())),
              "voix-realtime.jsonl — aucun journal pour l'instant (il s'écrit en mode temps réel).");
    EXPECT_EQ(DiagnosticJournalVoix::resume({true, 0, 0}),
              "voix-realtime.jsonl — aucun journal pour l'instant (il s'écrit en mode temps réel).");
    EXPECT_EQ(DiagnosticJournalVoix::resume({true, 1234, 3}), "voix-realtime.jsonl — 3 événements, 1 Ko.");
    EXPECT_EQ(DiagnosticJournalVoix::poids(999), "999 o");
    EXPECT_EQ(DiagnosticJournalVoix::poids(2'500'000), "2,5 Mo");
    EXPECT_EQ(DiagnosticJournalVoix::pourLePressePapiers("a\nb\n" + QString(50, u'c') + "\n", 10),
              "… (journal tronqué : 2 événements plus anciens écartés)\n" + QString(50, u'c'));
    EXPECT_EQ(DiagnosticJournalVoix::pourLePressePapiers("a\n\nbb\n", 10), "a\nbb");
    // Lengths in characters as seen: two emojis and a line feed make three.
    EXPECT_EQ(DiagnosticJournalVoix::pourLePressePapiers("🎙🎙\nb\n", 5), "🎙🎙\nb");
    EXPECT_EQ(DiagnosticJournalVoix::pourLePressePapiers("aaaa\nbb\ncc\n", 7), "… (journal tronqué : 1 événements plus anciens écartés)\nbb\ncc");
}
