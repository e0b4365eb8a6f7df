#include "kit/ssh/ListeDistante.h"

#include "support/ImpressionQt.h"
#include "support/ShellHote.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

void PrintTo(const EntreeDistante &e, std::ostream *os)
{
    *os << '{' << e.nom.toStdString() << (e.dossier ? " dossier" : "") << (e.lien ? " lien" : "")
        << " octets=" << (e.octets ? std::to_string(*e.octets) : "none")
        << " modifie=" << e.modifie.toStdString() << '}';
}

void PrintTo(const DossierLu &d, std::ostream *os)
{
    *os << d.chemin.toStdString() << " [" << d.entrees.size() << " entrees]";
}

namespace {

EntreeDistante fichier(const QString &nom, qint64 octets, const QString &modifie = QString())
{
    return {.nom = nom, .dossier = false, .lien = false, .octets = octets, .modifie = modifie};
}

EntreeDistante dossier(const QString &nom, const QString &modifie = QString())
{
    return {.nom = nom, .dossier = true, .lien = false, .octets = std::nullopt, .modifie = modifie};
}

QStringList noms(const QList<EntreeDistante> &entrees)
{
    QStringList resultat;
    for (const auto &e : entrees)
        resultat << e.nom;
    return resultat;
}

} // namespace

TEST(ListeDistante, ReadsOneListingLine)
{
    const struct {
        const char *ligne;
        std::optional<EntreeDistante> attendu;
    } cas[] = {
        {"-rw-r--r--  1 1000 1000  1234 Jan 15 10:30 my notes.txt",
         fichier(QStringLiteral("my notes.txt"), 1234, QStringLiteral("Jan 15 10:30"))},
        {"-rw-r--r-- 1 1000 1000 0 Jan 15  2020  lead space",
         fichier(QStringLiteral(" lead space"), 0, QStringLiteral("Jan 15 2020"))},
        {"drwxr-xr-x  2 1000 1000  4096 Feb  3 09:05 src/",
         dossier(QStringLiteral("src"), QStringLiteral("Feb 3 09:05"))},
        {"drwxr-xr-x  2 1000 1000  4096 Feb  3 09:05 sans-barre",
         dossier(QStringLiteral("sans-barre"), QStringLiteral("Feb 3 09:05"))},
        {"lrwxrwxrwx  1 1000 1000    16 Mar  1 12:00 latest -> releases/current",
         EntreeDistante{.nom = QStringLiteral("latest"),
                        .dossier = false,
                        .lien = true,
                        .octets = 16,
                        .modifie = QStringLiteral("Mar 1 12:00")}},
        {"total 12", std::nullopt},
        {"crw-rw-rw-  1 0 0 1, 3 Jan 15 10:30 null", std::nullopt},
        {"srwxr-xr-x  1 1000 1000 0 Jan 15 10:30 sock", std::nullopt},
        {"prw-r--r--  1 1000 1000 0 Jan 15 10:30 fifo|", std::nullopt},
        {"-rw-r--r--  1 1000 1000 1234 Jan 15 10:30", std::nullopt},
        {"-rw-r--r--  1 1000 1000 douze Jan 15 10:30 x", std::nullopt},
        {"-rw-r--r  1 1000 1000 12 Jan 15 10:30 mode-court", std::nullopt},
        {"drwxr-xr-x  2 1000 1000  4096 Feb  3 09:05 ./", std::nullopt},
        {"drwxr-xr-x  2 1000 1000  4096 Feb  3 09:05 ../", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto &c : cas)
        EXPECT_EQ(ListeDistante::entree(QString::fromUtf8(c.ligne)), c.attendu) << c.ligne;
}

TEST(ListeDistante, SizeForDisplay)
{
    const qint64 mio = 1024 * 1024;
    const struct {
        std::optional<qint64> octets;
        const char *attendu;
    } cas[] = {
        {std::nullopt, ""},  {0, "0 o"},          {1023, "1023 o"},       {1024, "1 Ko"},
        {1234, "1 Ko"},      {1536, "2 Ko"},      {2560, "2 Ko"},         {1024 * 1024 - 1, "1024 Ko"},
        {5 * mio, "5.0 Mo"}, {50 * mio, "50 Mo"}, {2048 * mio, "2.0 Go"}, {1536 * mio, "1.5 Go"},
    };
    for (const auto &c : cas) {
        const EntreeDistante e{.nom = QStringLiteral("x"), .octets = c.octets, .modifie = {}};
        EXPECT_EQ(e.tailleDite(), QString::fromUtf8(c.attendu)) << c.octets.value_or(-1);
    }
}

TEST(ListeDistante, FoldersFirstThenVisibleThenNameIgnoringCase)
{
    const QList<EntreeDistante> melange = {fichier(QStringLiteral("z"), 1), dossier(QStringLiteral(".git")),
                                           fichier(QStringLiteral(".env"), 1), dossier(QStringLiteral("b")),
                                           dossier(QStringLiteral("A"))};
    EXPECT_EQ(noms(ListeDistante::trier(melange)), (QStringList{"A", "b", ".git", "z", ".env"}));
    // Names equal but for case keep their order.
    const QList<EntreeDistante> egaux = {fichier(QStringLiteral("readme"), 1),
                                         fichier(QStringLiteral("README"), 2)};
    EXPECT_EQ(ListeDistante::trier(egaux), egaux);
}

TEST(ListeDistante, ParentAndJoin)
{
    const struct {
        const char *chemin;
        std::optional<QString> parent;
    } cas[] = {
        {"/home/user/", QStringLiteral("/home")},
        {"/home", QStringLiteral("/")},
        {"/", std::nullopt},
        {"///", std::nullopt},
        {"nom", std::nullopt},
        {"", std::nullopt},
        {"a/b", QStringLiteral("a")},
    };
    for (const auto &c : cas)
        EXPECT_EQ(ListeDistante::parent(QString::fromUtf8(c.chemin)), c.parent) << c.chemin;
    EXPECT_EQ(ListeDistante::joindre(QStringLiteral("/home"), QStringLiteral("x")),
              QStringLiteral("/home/x"));
    EXPECT_EQ(ListeDistante::joindre(QStringLiteral("/home/"), QStringLiteral("x")),
              QStringLiteral("/home/x"));
    EXPECT_EQ(ListeDistante::joindre(QStringLiteral("/"), QStringLiteral("x")), QStringLiteral("/x"));
}

TEST(ListeDistante, OutputThatIsNotAListing)
{
    EXPECT_EQ(ListeDistante::lire(QString()), std::nullopt);
    EXPECT_EQ(ListeDistante::lire(QStringLiteral("sh: 1: cd: can't cd to /nope\n")), std::nullopt);
    const auto vide = ListeDistante::lire(QStringLiteral("/srv\ntotal 0\n"));
    ASSERT_TRUE(vide);
    EXPECT_EQ(*vide, (DossierLu{.chemin = QStringLiteral("/srv"), .entrees = {}}));
}

// The command run by a real shell, its output read back: every file kind the listing meets.
TEST(ListeDistante, ListsARealFolderThroughTheShell)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString racine = QDir(home.path()).canonicalPath();
    QDir d(racine);
    ASSERT_TRUE(d.mkpath(QStringLiteral("projet/sous dossier")));
    ASSERT_TRUE(d.mkpath(QStringLiteral("projet/.git")));
    ASSERT_TRUE(d.mkpath(QStringLiteral("projet/releases/current")));
    const QDateTime date(QDate(2020, 1, 15), QTime(10, 30));
    auto ecrire = [&](const QString &nom, qint64 taille) {
        QFile f(racine + QStringLiteral("/projet/") + nom);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(taille, 'x'));
        f.flush();
        f.setFileTime(date, QFileDevice::FileModificationTime);
    };
    ecrire(QStringLiteral("my notes.txt"), 1234);
    ecrire(QStringLiteral("l'été.md"), 3);
    ecrire(QStringLiteral(".env"), 7);
    ASSERT_TRUE(QFile::link(QStringLiteral("releases/current"), racine + QStringLiteral("/projet/latest")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(racine + QStringLiteral("/projet/tube")).constData(), 0600), 0);
    // Entered through a link: the path read back is the physical one.
    ASSERT_TRUE(QFile::link(racine + QStringLiteral("/projet"), racine + QStringLiteral("/raccourci")));

    const auto r = wxtest::shellHote(ListeDistante::commande(QStringLiteral("~/raccourci/")), racine,
                                     QStringLiteral("/"));
    ASSERT_EQ(r.statut, 0) << r.erreurs.toStdString();
    const auto lu = ListeDistante::lire(QString::fromUtf8(r.sortie));
    ASSERT_TRUE(lu) << r.sortie.toStdString();
    EXPECT_EQ(lu->chemin, racine + QStringLiteral("/projet"));
    EXPECT_EQ(noms(lu->entrees), (QStringList{"releases", "sous dossier", ".git", "l'été.md", "latest",
                                              "my notes.txt", ".env"}));
    for (const auto &e : lu->entrees) {
        if (e.nom == u"my notes.txt") {
            EXPECT_EQ(e, fichier(e.nom, 1234, QStringLiteral("Jan 15 2020")));
            EXPECT_EQ(e.tailleDite(), QStringLiteral("1 Ko"));
        }
        if (e.nom == u"latest") {
            EXPECT_TRUE(e.lien);
            EXPECT_FALSE(e.dossier);
            EXPECT_EQ(e.octets, 16);
        }
        if (e.nom == u"sous dossier") {
            EXPECT_TRUE(e.dossier);
            EXPECT_EQ(e.octets, std::nullopt);
        }
    }

    // A folder that cannot be entered, and no folder at all (the home folder).
    const auto absent = wxtest::shellHote(ListeDistante::commande(QStringLiteral("/nulle/part")), racine,
                                          QStringLiteral("/"));
    EXPECT_NE(absent.statut, 0);
    EXPECT_EQ(ListeDistante::lire(QString::fromUtf8(absent.sortie)), std::nullopt);
    const auto maison = wxtest::shellHote(ListeDistante::commande(std::nullopt), racine, QStringLiteral("/"));
    const auto luMaison = ListeDistante::lire(QString::fromUtf8(maison.sortie));
    ASSERT_TRUE(luMaison);
    EXPECT_EQ(luMaison->chemin, racine);
    EXPECT_EQ(noms(luMaison->entrees), (QStringList{"projet", "raccourci"}));
}
