#include "voice/JournalVoixLocale.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

QList<QJsonObject> lignes(const QString &chemin)
{
    JournalVoixLocale::attendreEcritures();
    QFile f(chemin);
    QList<QJsonObject> l;
    if (!f.open(QIODevice::ReadOnly))
        return l;
    for (const QByteArray &b : f.readAll().split('\n'))
        if (!b.isEmpty())
            l << QJsonDocument::fromJson(b).object();
    return l;
}

class JournalVoixLocaleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QFile::remove(JournalVoixLocale::chemin());
        QFile::remove(archive());
    }
    void TearDown() override { SetUp(); }
    static QString archive() { return JournalVoixLocale::chemin() + QStringLiteral(".old"); }
};

TEST_F(JournalVoixLocaleTest, EventsCarryWholeSecondsAndCutTextsEndWithAnEllipsis)
{
    const QString long401 = QString(401, u'x');
    JournalVoixLocale::erreur(QStringLiteral("parakeet-transcription"), long401);
    JournalVoixLocale::statut(long401);
    JournalVoixLocale::modele(QStringLiteral("parakeet-echec"), long401);
    JournalVoixLocale::modele(QStringLiteral("parakeet-pret"));
    JournalVoixLocale::fin(QStringLiteral("parakeet"), 2.04, 12);
    JournalVoixLocale::fin(QStringLiteral("apple"), std::nullopt, 3);
    const QList<QJsonObject> l = lignes(JournalVoixLocale::chemin());
    ASSERT_EQ(l.size(), 6);
    const QString coupe = QString(400, u'x') + QStringLiteral("…");
    EXPECT_EQ(l[0].value("message").toString(), coupe);
    EXPECT_EQ(l[1].value("message").toString(), coupe);
    EXPECT_EQ(l[2].value("detail").toString(), coupe);
    EXPECT_EQ(l[3].keys(), (QStringList{"etat", "evt", "t"}));
    EXPECT_EQ(l[4].value("audio_s").toDouble(), 2.0);
    EXPECT_EQ(l[4].value("caracteres").toInt(), 12);
    EXPECT_FALSE(l[5].contains("audio_s"));
    const QRegularExpression secondes(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ$"));
    for (const QJsonObject &o : l)
        EXPECT_TRUE(secondes.match(o.value("t").toString()).hasMatch())
            << o.value("t").toString().toStdString();
    EXPECT_EQ(QFile(JournalVoixLocale::chemin()).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
}

// Past 1,000,000 bytes the file is archived before the next line, replacing the older archive;
// exactly 1,000,000 bytes is not past.
TEST_F(JournalVoixLocaleTest, AFullFileBecomesTheOneArchive)
{
    const auto remplir = [](const QString &chemin, qint64 taille) {
        QFile f(chemin);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(taille, 'a'));
    };
    remplir(JournalVoixLocale::chemin(), 1000000);
    JournalVoixLocale::statut(QStringLiteral("pas encore"));
    JournalVoixLocale::attendreEcritures();
    EXPECT_FALSE(QFile::exists(archive()));

    remplir(archive(), 10);
    remplir(JournalVoixLocale::chemin(), 1000001);
    JournalVoixLocale::statut(QStringLiteral("après l'archive"));
    const QList<QJsonObject> l = lignes(JournalVoixLocale::chemin());
    ASSERT_EQ(l.size(), 1);
    EXPECT_EQ(l[0].value("message").toString(), QStringLiteral("après l'archive"));
    EXPECT_EQ(QFileInfo(archive()).size(), 1000001);
}

// Audio callbacks write from their own threads: every line whole, each thread's in its order.
TEST_F(JournalVoixLocaleTest, LinesFromSeveralThreadsNeverInterleave)
{
    std::vector<std::thread> fils;
    for (int f = 0; f < 4; ++f)
        fils.emplace_back([f] {
            for (int i = 0; i < 200; ++i)
                JournalVoixLocale::statut(QStringLiteral("%1:%2").arg(f).arg(i));
        });
    for (std::thread &t : fils)
        t.join();
    const QList<QJsonObject> l = lignes(JournalVoixLocale::chemin());
    ASSERT_EQ(l.size(), 800);
    int dernier[4] = {-1, -1, -1, -1};
    for (const QJsonObject &o : l) {
        const QStringList m = o.value("message").toString().split(u':');
        ASSERT_EQ(m.size(), 2);
        const int f = m[0].toInt(), i = m[1].toInt();
        EXPECT_EQ(i, dernier[f] + 1);
        dernier[f] = i;
    }
}

} // namespace
