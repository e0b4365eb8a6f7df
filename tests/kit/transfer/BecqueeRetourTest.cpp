#include "kit/transfer/BecqueeRetour.h"
#include "support/ServeurSSH.h"
#include "support/SurServeurSSH.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace BecqueeRetour;

TEST(BecqueeRetour, PathsOfInterest)
{
    for (const char *chemin : {"/tmp/Chart.PNG", "/TMP/A.JPEG", "~/r/report.pdf", "/a.b.diff", "/x/.a.png"})
        EXPECT_TRUE(estDInteret(QString::fromUtf8(chemin))) << chemin;
    for (const char *chemin : {"/tmp/.png", "/x.txt", "a.png", "/a", "/.p", "/tmp/png", "/tmp/a.png/"})
        EXPECT_FALSE(estDInteret(QString::fromUtf8(chemin))) << chemin;
}

TEST(BecqueeRetour, PathsFoundInALine)
{
    struct Cas {
        QString ligne;
        QList<CheminVu> attendus;
    };
    const Cas cas[] = {
        {QStringLiteral("Saved to /tmp/out/chart.png. and (see ~/r/report.PDF)"),
         {{"/tmp/out/chart.png", 9}, {"~/r/report.PDF", 38}}},
        {QStringLiteral("a/b/c.png"), {}},
        {QStringLiteral("x=/tmp/a.png"), {{"/tmp/a.png", 2}}},
        {QStringLiteral("/tmp/a b.png"), {}},
        {QStringLiteral("/src/main.diff:12"), {}},
        {QStringLiteral("/src/main.diff: done"), {{"/src/main.diff", 0}}},
        {QStringLiteral("/tmp/a(1).png"), {}},
        {QStringLiteral("'/q/x.svg' \"/q/y.csv\" `/q/z.mov`"),
         {{"/q/x.svg", 1}, {"/q/y.csv", 12}, {"/q/z.mov", 23}}},
        // Columns count what the eye sees: the accented letter and the emoji are one each.
        {QStringLiteral("e\u0301t\u00e9 \U0001F600 /\u00e9/a.png!"), {{QStringLiteral("/\u00e9/a.png"), 6}}},
        {QStringLiteral("~x/a.png //b.png"), {{"//b.png", 9}}},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(cheminsDansLigne(c.ligne), c.attendus) << c.ligne.toStdString();
    EXPECT_EQ((CheminVu{QStringLiteral("/\u00e9/a.png"), 6}).fin(), 14);
}

TEST(BecqueeRetour, PathsOfAScreenNewestLast)
{
    const QString ecran = QStringLiteral("voir /a/A.png\n\npuis /b/B.png\net encore /a/A.png");
    EXPECT_EQ(chemins(ecran, 8), (QStringList{"/b/B.png", "/a/A.png"}));
    EXPECT_EQ(chemins(ecran, 1), (QStringList{"/a/A.png"}));
    EXPECT_EQ(chemins(ecran, 0), QStringList());
    EXPECT_EQ(dernier(ecran), QStringLiteral("/a/A.png"));
    EXPECT_EQ(dernier(QStringLiteral("rien")), std::nullopt);
}

TEST(BecqueeRetour, PathUnderTheMouse)
{
    const QString ligne = QStringLiteral("/a/x.png   /b/y.png"); // columns 0-7 and 11-18
    EXPECT_EQ(cheminSousLaColonne(ligne, 3), QStringLiteral("/a/x.png"));
    EXPECT_EQ(cheminSousLaColonne(ligne, 12), QStringLiteral("/b/y.png"));
    EXPECT_EQ(cheminSousLaColonne(ligne, 9), QStringLiteral("/a/x.png")); // two from each: the left one
    EXPECT_EQ(cheminSousLaColonne(ligne, 10), QStringLiteral("/b/y.png"));
    EXPECT_EQ(cheminSousLaColonne(ligne, 90), QStringLiteral("/b/y.png"));
    EXPECT_EQ(cheminSousLaColonne(QStringLiteral("aucun chemin"), 2), std::nullopt);
}

TEST(BecqueeRetour, BrowserTildeSizesAndCacheNames)
{
    EXPECT_TRUE(seRendDansNavigateur("/a/page.HTM"));
    EXPECT_TRUE(seRendDansNavigateur("/a/logo.svg"));
    EXPECT_FALSE(seRendDansNavigateur("/a/x.png"));
    EXPECT_FALSE(seRendDansNavigateur("/a/html"));

    EXPECT_EQ(developperTilde("~", "/Users/u"), QStringLiteral("/Users/u"));
    EXPECT_EQ(developperTilde("~/a.png", "/Users/u"), QStringLiteral("/Users/u/a.png"));
    EXPECT_EQ(developperTilde("~bob/a.png", "/Users/u"), QStringLiteral("~bob/a.png"));
    EXPECT_EQ(developperTilde("/a/~/b", "/Users/u"), QStringLiteral("/a/~/b"));

    EXPECT_EQ(plafondDit(plafondOctets), QStringLiteral("64 Mo"));
    EXPECT_EQ(
        causeTropLourd(100 * 1048576 + 5, plafondOctets),
        QStringLiteral(
            "100 Mo — au-delà du plafond de 64 Mo. Demandez à l'agent d'en produire une version réduite."));

    EXPECT_EQ(empreinteCourte("abc"), QStringLiteral("e25ef552"));
    EXPECT_EQ(empreinteCourte(QString()), QStringLiteral("4fd0bfc1"));
    EXPECT_EQ(nomCache("my-host", "/tmp/out/chart.png"),
              "my-host-" + empreinteCourte("my-host\n/tmp/out/chart.png") + "-chart.png");
    EXPECT_EQ(nomCache(QString(), "/"), "ici-" + empreinteCourte("\n/") + "-fichier");
    EXPECT_NE(nomCache("h", "/a/x.png"), nomCache("h", "/b/x.png"));
    EXPECT_NE(nomCache("h", "/a/x.png"), nomCache("k", "/a/x.png"));
}

TEST(BecqueeRetour, FailureSentences)
{
    struct Cas {
        int code;
        const char *phrase;
    };
    const Cas cas[] = {
        {5, "ce fichier n'existe pas sur l'hôte — chemin coupé par le bord de l'écran, ou déjà effacé ?"},
        {6, "lecture refusée sur l'hôte (droits ?)"},
        {7, "trop lourd pour être rapatrié (plafond 64 Mo) — demandez-en une version réduite"},
        {255, "connexion SSH refusée — une clé sans phrase dans votre agent ssh ?"},
        {1, "l'hôte n'a pas rendu le fichier (code 1)"},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(causeEchec(c.code, plafondOctets), QString::fromUtf8(c.phrase));
}

TEST(BecqueeRetour, OutputPastTheCapIsRefusedLocally)
{
    EXPECT_EQ(octetsRendus(0, "0123456789", 10), QByteArray("0123456789"));
    EXPECT_EQ(octetsRendus(0, "0123456789A", 10).error(), causeTropLourd(11, 10));
    EXPECT_EQ(octetsRendus(5, {}, 10).error(), causeEchec(5, 10));
}

class RetourDepuisHote : public wxtest::SurServeurSSH {
protected:
    std::expected<QByteArray, QString> rapatrier(const QString &chemin, qint64 plafond) const
    {
        const auto r = wxtest::ServeurSSH::ssh(*argumentsSSH(hote(), chemin, plafond, 5));
        return octetsRendus(r.code, r.sortie, plafond);
    }
};

TEST_F(RetourDepuisHote, FetchesUpToTheCapAndExplainsFailures)
{
    const QByteArray dix("\x00\x01\x02 3456'\"\n", 10);
    ASSERT_TRUE(QDir().mkpath(serveur.home() + "/sortie"));
    for (const auto &[nom, octets] : {std::pair{"dix.png", dix}, std::pair{"onze.png", dix + "!"}}) {
        QFile f(serveur.home() + "/sortie/" + nom);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(octets) == octets.size());
    }
    ASSERT_TRUE(QDir().mkpath(serveur.home() + "/l'été/dossier.png"));
    {
        QFile f(serveur.home() + "/l'été/a b.png");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write("ok") == 2);
    }

    EXPECT_EQ(rapatrier("~/sortie/dix.png", 10), dix);
    EXPECT_EQ(rapatrier(serveur.home() + "/sortie/dix.png", 10), dix);
    EXPECT_EQ(rapatrier("~/l'été/a b.png", 10), QByteArray("ok"));
    EXPECT_EQ(rapatrier("~/sortie/onze.png", 10).error(), causeEchec(7, 10));
    EXPECT_EQ(rapatrier("~/sortie/absent.png", 10).error(), causeEchec(5, 10));
    EXPECT_EQ(rapatrier("~/l'été/dossier.png", 10).error(), causeEchec(5, 10));
    EXPECT_EQ(rapatrier("~", 10).error(), causeEchec(5, 10)); // a lone tilde is not expanded
    // A regular file whose reading fails whoever reads it (its size says 0, reading says EIO).
    EXPECT_EQ(rapatrier("/proc/self/mem", 10).error(), causeEchec(6, 10));
}
