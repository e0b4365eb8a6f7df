#include "aviary/ApercuFichier.h"

#include "support/EnFrancais.h"

#include <QImage>

#include <sys/stat.h>

namespace {

using namespace ContenuApercuCas;

class ApercuFichierTest : public ::testing::Test {
protected:
    wxtest::EnFrancais francais;
    QTemporaryDir dossier;

    QUrl ecrire(const QString &nom, const QByteArray &octets)
    {
        QFile f(dossier.filePath(nom));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(octets);
        return QUrl::fromLocalFile(f.fileName());
    }
};

TEST(NatureApercu, NamesAndExtensionsGiveTheirKind)
{
    const struct {
        const char *chemin;
        NatureApercu nature;
    } cas[] = {
        {"Makefile", NatureApercu::code},         {"GEMFILE", NatureApercu::code},
        {"x/Dockerfile", NatureApercu::code},     {"Podfile.lock", NatureApercu::texte},
        {"notes.MD", NatureApercu::markdown},     {"photo.JPEG", NatureApercu::image},
        {"archive.tar.gz", NatureApercu::binaire}, {"build.dockerfile", NatureApercu::code},
        {".env", NatureApercu::texte},            {"config.env", NatureApercu::texte},
        {"LISEZMOI", NatureApercu::texte},        {"src/main.cpp", NatureApercu::code},
        {"data/t.TSV", NatureApercu::table},      {"/a/b.c/x.log", NatureApercu::texte},
        {"lib.so", NatureApercu::binaire},        {"dossier.md/", NatureApercu::markdown},
    };
    for (const auto &c : cas)
        EXPECT_EQ(ApercuFichier::nature(QString::fromUtf8(c.chemin)), c.nature) << c.chemin;
}

TEST(NatureApercu, TheExtensionSetsDoNotOverlap)
{
    const QList<const QSet<QString> *> ensembles{
        &ApercuFichier::extensionsCode(),  &ApercuFichier::extensionsMarkdown(), &ApercuFichier::extensionsTable(),
        &ApercuFichier::extensionsImage(), &ApercuFichier::extensionsTexte(),    &ApercuFichier::extensionsBinaires()};
    QSet<QString> vus;
    qsizetype total = 0;
    for (const auto *e : ensembles) {
        total += e->size();
        vus.unite(*e);
    }
    EXPECT_EQ(vus.size(), total);
}

TEST_F(ApercuFichierTest, MissingPathsAndFoldersAreAbsentWithTheirReason)
{
    EXPECT_EQ(ApercuFichier::charger(QUrl::fromLocalFile(dossier.filePath("parti.txt"))),
              ContenuApercu(Absent{QStringLiteral("ce fichier n'est plus sur le disque")}));
    ASSERT_TRUE(QDir(dossier.path()).mkdir("vrai"));
    ASSERT_TRUE(QFile::link(dossier.filePath("vrai"), dossier.filePath("lien.md")));
    EXPECT_EQ(ApercuFichier::charger(QUrl::fromLocalFile(dossier.filePath("lien.md"))),
              ContenuApercu(Absent{QStringLiteral("c'est un dossier")}));
    // A link that points at itself never resolves.
    ASSERT_TRUE(QFile::link(dossier.filePath("boucle.txt"), dossier.filePath("boucle.txt")));
    EXPECT_EQ(ApercuFichier::charger(QUrl::fromLocalFile(dossier.filePath("boucle.txt"))),
              ContenuApercu(Absent{QStringLiteral("ce fichier n'est plus sur le disque")}));
}

TEST_F(ApercuFichierTest, CodeLinesAreCutAtTheirCap)
{
    const auto lignes = [](int n) {
        QByteArray t;
        for (int i = 1; i <= n; ++i)
            t += "ligne " + QByteArray::number(i) + (i < n ? "\n" : "");
        return t;
    };
    const struct {
        const char *nom;
        QByteArray octets;
        qsizetype lignes;
        bool tronque;
        const char *derniere;
    } cas[] = {
        {"vide.swift", "", 1, false, ""},
        {"1200.py", lignes(1200), 1200, false, "ligne 1200"},
        {"1201.py", lignes(1201), 1200, true, "ligne 1200"},
        {"fin.txt", "a\nb\n", 3, false, ""},
        // Each break of the newline set counts once: CR LF leaves an empty line between.
        {"crlf.c", "a\r\nb", 3, false, "b"},
        {"sauts.txt", QByteArray("a\x0b" "b\x0c" "c") + "\xc2\x85" "d\xe2\x80\xa8" "e", 5, false, "e"},
    };
    for (const auto &c : cas) {
        const auto contenu = ApercuFichier::charger(ecrire(c.nom, c.octets));
        const auto *code = std::get_if<Code>(&contenu);
        ASSERT_TRUE(code) << c.nom;
        EXPECT_EQ(code->lignes.size(), c.lignes) << c.nom;
        EXPECT_EQ(code->tronque, c.tronque) << c.nom;
        EXPECT_EQ(code->lignes.last(), QString::fromUtf8(c.derniere)) << c.nom;
    }
    const auto crlf = std::get<Code>(ApercuFichier::charger(ecrire("crlf2.c", "a\r\nb")));
    EXPECT_EQ(crlf.lignes, (QStringList{"a", "", "b"}));
}

TEST_F(ApercuFichierTest, TextIsReadWithinItsByteCapAndItsEncodingFallbacks)
{
    // 900 lines in the first 512 KiB of a 600 KB log, the last one cut mid-line.
    QByteArray log;
    while (log.size() < 600'000)
        log += QByteArray(582, 'x') + '\n';
    const auto gros = std::get<Code>(ApercuFichier::charger(ecrire("gros.log", log)));
    EXPECT_EQ(gros.lignes.size(), 900);
    EXPECT_FALSE(gros.tronque);
    EXPECT_EQ(gros.lignes.last().size(), ApercuFichier::plafondOctets - 899 * 583);

    // The cap falls inside a three-byte character: the text stays UTF-8 without it.
    QByteArray coupe(ApercuFichier::plafondOctets - 1, 'a');
    coupe += "\xe2\x82\xac\xe2\x82\xac";
    const auto utf8 = ApercuFichier::lireTexte(ecrire("coupe.txt", coupe));
    ASSERT_TRUE(utf8);
    EXPECT_EQ(utf8->size(), ApercuFichier::plafondOctets - 1);

    const auto latin = ApercuFichier::lireTexte(ecrire("cp1252.txt", "caf\xe9 \xe0 l'\xe9t\xe9"));
    EXPECT_EQ(latin, QStringLiteral("café à l'été"));

    // A huge file is never read past its cap.
    QFile enorme(dossier.filePath("enorme.txt"));
    ASSERT_TRUE(enorme.open(QIODevice::WriteOnly));
    ASSERT_TRUE(enorme.resize(qint64(2) << 30));
    enorme.close();
    const auto lu = ApercuFichier::lireTexte(QUrl::fromLocalFile(enorme.fileName()));
    ASSERT_TRUE(lu);
    EXPECT_EQ(lu->size(), ApercuFichier::plafondOctets);
}

TEST_F(ApercuFichierTest, WhatCannotBeReadAsTextShowsItsSize)
{
    const QUrl archive = ecrire("a.zip", QByteArray(3000, 'z'));
    EXPECT_EQ(ApercuFichier::charger(archive), ContenuApercu(Binaire{3000}));

    const QUrl ferme = ecrire("ferme.txt", QByteArray(10, 'a'));
    ASSERT_TRUE(QFile::setPermissions(ferme.toLocalFile(), QFileDevice::Permissions{}));
    // (Root reads whatever the permissions say.)
    if (QFile f(ferme.toLocalFile()); !f.open(QIODevice::ReadOnly)) {
        EXPECT_EQ(ApercuFichier::charger(ferme), ContenuApercu(Binaire{10}));
    }

    // A pipe named like a source file would block the read for good.
    const QString tube = dossier.filePath("tube.txt");
    ASSERT_EQ(mkfifo(QFile::encodeName(tube).constData(), 0600), 0);
    EXPECT_EQ(ApercuFichier::charger(QUrl::fromLocalFile(tube)), ContenuApercu(Binaire{0}));
}

TEST_F(ApercuFichierTest, TablesAndMarkdownAndImagesTakeTheirOwnCase)
{
    const auto csv = ApercuFichier::charger(ecrire("t.csv", "a,b\r\n1,2\r\n"));
    EXPECT_EQ(csv, ContenuApercu(Table{{{"a", "b"}, {{"1", "2"}}, false}}));
    const auto tsv = ApercuFichier::charger(ecrire("t.tab", "a\tb,c\n"));
    EXPECT_EQ(tsv, ContenuApercu(Table{{{"a", "b,c"}, {}, false}}));
    EXPECT_EQ(ApercuFichier::charger(ecrire("vide.csv", "")), ContenuApercu(Table{}));
    EXPECT_EQ(ApercuFichier::charger(ecrire("n.md", "# Titre\n")), ContenuApercu(Markdown{"# Titre\n"}));

    QImage image(1920, 1080, QImage::Format_RGB32);
    image.fill(Qt::red);
    const QString png = dossier.filePath("photo.png");
    ASSERT_TRUE(image.save(png));
    EXPECT_EQ(ApercuFichier::charger(QUrl::fromLocalFile(png)),
              ContenuApercu(Image{QUrl::fromLocalFile(png), QSizeF(1920, 1080)}));
    const QUrl faux = ecrire("faux.png", "pas une image");
    EXPECT_EQ(ApercuFichier::charger(faux), ContenuApercu(Image{faux, std::nullopt}));
}

TEST(TableCSV, CellsQuotesAndRows)
{
    const struct {
        const char *texte;
        QStringList entetes;
        QList<QStringList> lignes;
    } cas[] = {
        {"a,\"b,c\"\n1,\"x\ny\"", {"a", "b,c"}, {{"1", "x\ny"}}},
        {"a,\"dit \"\"oui\"\"\"", {"a", "dit \"oui\""}, {}},
        // A quote inside an unquoted cell opens a section that runs on.
        {"a,b\"c,d\ne\nf", {"a", "bc,d\ne\nf"}, {}},
        // Characters after a closing quote join the same cell.
        {"\"ab\"cd,e", {"abcd", "e"}, {}},
        {"h\n\n\n1\n\n2\n", {"h"}, {{"1"}, {"2"}}},
        {"a,b,c\n1,2,3,4,5\n6", {"a", "b", "c"}, {{"1", "2", "3", "4", "5"}, {"6"}}},
        {"\n\n", {}, {}},
        {"a,\"ouvert\njusqu'au bout", {"a", "ouvert\njusqu'au bout"}, {}},
    };
    for (const auto &c : cas) {
        const TableApercu t = TableCSV::lire(QString::fromUtf8(c.texte), u',', 200);
        EXPECT_EQ(t.entetes, c.entetes) << c.texte;
        EXPECT_EQ(t.lignes, c.lignes) << c.texte;
        EXPECT_FALSE(t.tronquee) << c.texte;
    }
    EXPECT_EQ(TableCSV::lire("a,b,c\n1,2,3,4,5", u',', 200).colonnes(), 5);
}

TEST(TableCSV, DataRowsStopAtTheLimit)
{
    const auto table = [](int n) {
        QString t = QStringLiteral("h\n");
        for (int i = 0; i < n; ++i)
            t += QString::number(i) + QStringLiteral("\n\n");
        return t;
    };
    const struct {
        int rangees;
        qsizetype gardees;
        bool tronquee;
    } cas[] = {{250, 200, true}, {200, 200, false}, {201, 200, true}, {0, 0, false}};
    for (const auto &c : cas) {
        const TableApercu t = TableCSV::lire(table(c.rangees), u',', 200);
        EXPECT_EQ(t.entetes, QStringList{"h"}) << c.rangees;
        EXPECT_EQ(t.lignes.size(), c.gardees) << c.rangees;
        EXPECT_EQ(t.tronquee, c.tronquee) << c.rangees;
        if (!t.lignes.isEmpty()) {
            EXPECT_EQ(t.lignes.last(), QStringList{QString::number(c.gardees - 1)});
        }
    }
}

TEST(ApercuMention, SizesAndPixelCaptions)
{
    wxtest::EnFrancais francais;
    const struct {
        qint64 octets;
        const char *texte;
    } cas[] = {{0, "0 octets"}, {1023, "1023 octets"}, {1024, "1 Ko"}, {1'048'575, "1023 Ko"}, {1'048'576, "1 Mo"}};
    for (const auto &c : cas)
        EXPECT_EQ(ApercuFichier::mention(c.octets), QString::fromUtf8(c.texte)) << c.octets;
    EXPECT_EQ(ApercuFichier::mention(std::optional<QSizeF>(QSizeF(1920.7, 1080))), QStringLiteral("1920 × 1080 px"));
    EXPECT_EQ(ApercuFichier::mention(std::optional<QSizeF>(QSizeF(0, 10))), QString());
    EXPECT_EQ(ApercuFichier::mention(std::optional<QSizeF>()), QString());
}

} // namespace
