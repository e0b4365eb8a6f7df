#include "kit/transfer/Becquee.h"
#include "support/ServeurSSH.h"
#include "support/SurServeurSSH.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

QByteArray entete(const char *debut, qsizetype taille = 12)
{
    QByteArray octets(debut, qstrlen(debut));
    octets.resize(std::max(taille, octets.size()), '\0');
    return octets;
}

QByteArray ftyp(const char *marque)
{
    return QByteArray("\0\0\0\x18"
                      "ftyp",
                      8) +
           QByteArray(marque) + QByteArray(4, '\0');
}

} // namespace

TEST(Becquee, SafeNames)
{
    const QString soixante = QString(56, u'a') + QStringLiteral(".png");
    const QString extensionLongue = QString(50, u'b') + QStringLiteral(".extension-longue");
    struct Cas {
        QString nom;
        QString attendu;
    };
    const Cas cas[] = {
        {QStringLiteral("../../Mon Fichier (1).txt"), QStringLiteral("Mon-Fichier-1-.txt")},
        {QStringLiteral("..."), QStringLiteral("becquee")},
        {QString(), QStringLiteral("becquee")},
        {QStringLiteral("///"), QStringLiteral("becquee")},
        {QStringLiteral("---a---"), QStringLiteral("a")},
        {QStringLiteral("dossier/"), QStringLiteral("dossier")},
        {QStringLiteral("Photo été.PNG"), QStringLiteral("Photo-ete.PNG")},
        {QStringLiteral("Photo e\u0301te\u0301.png"), QStringLiteral("Photo-ete.png")},
        {QStringLiteral("ＡＢＣ１.png"), QStringLiteral("ABC1.png")},
        {QStringLiteral("x\U0001F469\u200D\U0001F469\u200D\U0001F467y.png"), QStringLiteral("x-y.png")},
        {QStringLiteral("a'; rm -rf ~ #.png"), QStringLiteral("a-rm--rf-.png")},
        {soixante, QString(44, u'a') + QStringLiteral(".png")},
        {extensionLongue, QString(48, u'b')},
        {QString(47, u'c') + QStringLiteral(" d"), QString(47, u'c') + u'-'},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(Becquee::assainir(c.nom), c.attendu) << c.nom.toStdString();
    EXPECT_EQ(Becquee::assainir(soixante).size(), 48);
}

TEST(Becquee, RemoteNameCarriesTimeStampAndRank)
{
    const QDateTime date(QDate(2026, 3, 5), QTime(7, 8, 9, 45), Qt::UTC);
    const QTimeZone paris(3600);
    EXPECT_EQ(Becquee::horodatage(date, paris), QStringLiteral("20260305-080809-045"));
    EXPECT_EQ(Becquee::nomDepose("Photo été.PNG", date, 2, paris),
              QStringLiteral("20260305-080809-045-2-Photo-ete.PNG"));
    EXPECT_EQ(Becquee::nomDepose("Photo été.PNG", date, 0, paris),
              QStringLiteral("20260305-080809-045-Photo-ete.PNG"));
    EXPECT_EQ(Becquee::nomDepose("a", date, -1, QTimeZone::utc()), QStringLiteral("20260305-070809-045-a"));
}

TEST(Becquee, ImageKindFromFirstBytes)
{
    struct Cas {
        QByteArray octets;
        std::optional<QString> extension;
    };
    const Cas cas[] = {
        {entete("\x89PNG\r\n\x1a\n", 11), std::nullopt},
        {entete("\x89PNG\r\n\x1a\n"), QStringLiteral("png")},
        {entete("GIF89a"), QStringLiteral("gif")},
        {entete("\xFF\xD8\xFF\xE0"), QStringLiteral("jpg")},
        {QByteArray("RIFF\x10\0\0\0WEBP", 12), QStringLiteral("webp")},
        {QByteArray("RIFF\x10\0\0\0WAVE", 12), std::nullopt},
        {ftyp("heic"), QStringLiteral("heic")},
        {ftyp("mif1"), QStringLiteral("heic")},
        {ftyp("avif"), QStringLiteral("heic")},
        // The box whatever its brand: an MP4 or QuickTime video too.
        {ftyp("isom"), QStringLiteral("heic")},
        {ftyp("qt  "), QStringLiteral("heic")},
        {QByteArray("\0\0\0\x18"
                    "ftop"
                    "heic",
                    12),
         std::nullopt},
        {entete("%PDF-1.7"), std::nullopt},
    };
    for (const Cas &c : cas) {
        EXPECT_EQ(Becquee::extensionDevinee(c.octets), c.extension) << c.octets.toHex().constData();
        EXPECT_EQ(Becquee::estImageApercu(c.octets), c.extension.has_value());
        EXPECT_EQ(Becquee::doitConvertir(c.octets), c.extension == QStringLiteral("heic"));
    }
}

TEST(Becquee, KittyPreviewSequences)
{
    EXPECT_EQ(Becquee::kittyColonnes(0), 1);
    EXPECT_EQ(Becquee::kittyColonnes(2), 1);
    EXPECT_EQ(Becquee::kittyColonnes(3), 1);
    EXPECT_EQ(Becquee::kittyColonnes(30), 28);
    EXPECT_EQ(Becquee::kittyColonnes(200), 40);

    EXPECT_EQ(Becquee::sequencesKitty({}, 10), QString());
    EXPECT_EQ(Becquee::sequencesKitty("png", 10, 0), QString());

    const QByteArray juste(3072, 'x'); // 4096 characters of base64
    EXPECT_EQ(Becquee::sequencesKitty(juste, 28), QStringLiteral("\x1b_Ga=T,f=100,t=d,q=2,c=28,m=0;") +
                                                      QString::fromLatin1(juste.toBase64()) +
                                                      QStringLiteral("\x1b\\"));

    const QByteArray plus(3075, 'y'); // 4100 characters
    const QString base64 = QString::fromLatin1(plus.toBase64());
    EXPECT_EQ(Becquee::sequencesKitty(plus, std::nullopt),
              QStringLiteral("\x1b_Ga=T,f=100,t=d,q=2,m=1;") + base64.left(4096) + QStringLiteral("\x1b\\") +
                  QStringLiteral("\x1b_Gm=0;") + base64.mid(4096) + QStringLiteral("\x1b\\"));
    // Base64 "YWJjZGVm" cut into two pieces of four; no width when it is not above 0.
    EXPECT_EQ(Becquee::sequencesKitty("abcdef", 0, 4),
              QStringLiteral("\x1b_Ga=T,f=100,t=d,q=2,m=1;YWJj\x1b\\\x1b_Gm=0;ZGVm\x1b\\"));
}

TEST(Becquee, TextTypedIntoThePrompt)
{
    const QString debut = QStringLiteral("\x1b[200~");
    const QString fin = QStringLiteral("\x1b[201~ ");
    EXPECT_EQ(Becquee::insertion("/home/a/.harlune/becquee/x.png"),
              debut + "/home/a/.harlune/becquee/x.png" + fin);
    EXPECT_EQ(Becquee::insertion(" /h/l'été 1.png\n"), debut + "'/h/l'\\''été 1.png'" + fin);
    EXPECT_EQ(Becquee::insertion("/a\x1b[31m/b.png"), debut + "'/a[31m/b.png'" + fin);
    EXPECT_EQ(Becquee::insertion("   "), QString());
    EXPECT_EQ(Becquee::cheminPourPrompt(QString()), QString());
    EXPECT_EQ(Becquee::cheminPourPrompt("~/a+b,c:d=e@f"), QStringLiteral("~/a+b,c:d=e@f"));
}

TEST(Becquee, PathReadBackAndFailureSentences)
{
    EXPECT_EQ(Becquee::cheminRendu("warning: x\n/home/a/.harlune/becquee/f.png\n"),
              QStringLiteral("/home/a/.harlune/becquee/f.png"));
    EXPECT_EQ(Becquee::cheminRendu("  /a\n/b  \n"), QStringLiteral("/b"));
    EXPECT_EQ(Becquee::cheminRendu("rien ici\n"), std::nullopt);
    EXPECT_EQ(Becquee::cheminRendu(QString()), std::nullopt);

    EXPECT_EQ(Becquee::causeEchec(255),
              QStringLiteral("connexion SSH refusée — une clé sans phrase dans votre agent ssh ?"));
    EXPECT_EQ(Becquee::causeEchec(4),
              QStringLiteral("écriture refusée dans ~/.harlune/becquee (disque plein ?)"));
    EXPECT_EQ(Becquee::causeEchec(3),
              QStringLiteral("impossible de créer ~/.harlune/becquee sur l'hôte (droits ?)"));
    EXPECT_EQ(Becquee::causeEchec(0), QStringLiteral("l'hôte a refusé le dépôt (code 0)"));
    EXPECT_EQ(Becquee::balayage(),
              QStringLiteral("find \"$HOME/.harlune/becquee\" -type f -mtime +7 -delete 2>/dev/null"));
}

class DepotSurHote : public wxtest::SurServeurSSH {
protected:
    QString dossier() const { return serveur.home() + "/.harlune/becquee"; }
};

TEST_F(DepotSurHote, DropsTheBytesPrintsThePathAndPrunesOldFiles)
{
    ASSERT_TRUE(QDir().mkpath(dossier()));
    const auto vieillir = [](const QString &chemin, int jours) {
        QFile f(chemin);
        return f.open(QIODevice::WriteOnly) && f.write("x") == 1 && f.flush() &&
               f.setFileTime(QDateTime::currentDateTime().addDays(-jours), QFileDevice::FileModificationTime);
    };
    ASSERT_TRUE(vieillir(dossier() + "/ancien.png", 9));
    ASSERT_TRUE(vieillir(dossier() + "/recent.png", 2));

    const QByteArray octets = QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) + QByteArray(70000, '\xAB');
    const QString nom =
        Becquee::nomDepose("Capture d'écran.png", QDateTime::currentDateTimeUtc(), 1, QTimeZone::utc());
    const auto r = wxtest::ServeurSSH::ssh(*Becquee::argumentsSSH(hote(), nom, Becquee::ttlJours, 5), octets);
    ASSERT_EQ(r.code, 0) << r.erreurs.constData();

    const std::optional<QString> chemin = Becquee::cheminRendu(QString::fromUtf8(r.sortie));
    ASSERT_EQ(chemin, dossier() + u'/' + nom);
    QFile depose(*chemin);
    ASSERT_TRUE(depose.open(QIODevice::ReadOnly));
    EXPECT_EQ(depose.readAll(), octets);
    EXPECT_FALSE(QFile::exists(dossier() + "/ancien.png"));
    EXPECT_TRUE(QFile::exists(dossier() + "/recent.png"));
}

TEST_F(DepotSurHote, FolderOrFileThatCannotBeWrittenGivesItsStatus)
{
    // A plain file where the drop folder's parent should be: mkdir fails.
    {
        QFile bouchon(serveur.home() + "/.harlune");
        ASSERT_TRUE(bouchon.open(QIODevice::WriteOnly));
    }
    auto r = wxtest::ServeurSSH::ssh(*Becquee::argumentsSSH(hote(), "a.png", 7, 5), "abc");
    EXPECT_EQ(r.code, 3);
    EXPECT_EQ(Becquee::causeEchec(r.code),
              QStringLiteral("impossible de créer ~/.harlune/becquee sur l'hôte (droits ?)"));

    // A folder standing where the file goes: writing fails.
    ASSERT_TRUE(QFile::remove(serveur.home() + "/.harlune"));
    ASSERT_TRUE(QDir().mkpath(dossier() + "/a.png"));
    r = wxtest::ServeurSSH::ssh(*Becquee::argumentsSSH(hote(), "a.png", 7, 5), "abc");
    EXPECT_EQ(r.code, 4);
}

TEST(Becquee, RefusesADestinationThatReadsAsAnOption)
{
    const HoteSSH piege{"p", "-oProxyCommand=sh -c 'touch /tmp/x'", {}, HoteSSH::Origine::fichier};
    EXPECT_FALSE(Becquee::argumentsSSH(piege, "a.png", 7, 5).has_value());
    const HoteSSH h{"h", "u@m", {"-p", "2"}, HoteSSH::Origine::fichier};
    const QStringList liste = *Becquee::argumentsSSH(h, "a'b.png", 7, 9);
    EXPECT_EQ(liste.mid(0, 6), CommandeSSH::optionsHermes(9));
    EXPECT_EQ(liste.mid(6, 4), (QStringList{"-p", "2", "u@m", "--"}));
    EXPECT_EQ(liste.last(),
              QStringLiteral("sh -c ") + CommandeSSH::guillemeter(Becquee::script("a'b.png", 7)));
}
