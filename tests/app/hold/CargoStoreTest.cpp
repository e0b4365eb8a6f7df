#include "hold/CargoStore.h"

#include "ClasseursDeTest.h"
#include "support/EnFrancais.h"
#include "support/ImpressionQt.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using classeurs::Entree;

using wxtest::u8;

class Soute : public ::testing::Test {
protected:
    QTemporaryDir racine;
    wxtest::EnFrancais fr;
    QString dossier = racine.filePath(QStringLiteral("soute"));
    CargoStore store{[this] {
        return std::make_unique<QSettings>(racine.filePath(QStringLiteral("reglages.ini")), QSettings::IniFormat);
    }};

    Soute() { QDir().mkpath(dossier); }

    QString dans(const QString &nom) const { return QDir(dossier).filePath(nom); }
    void poser(const QString &nom, const QByteArray &octets) const { wxtest::ecrireFichier(dans(nom), octets); }
    // New bytes under the same modification time: only a reread would see them.
    void changerEnDouce(const QString &chemin, const QByteArray &octets) const
    {
        const QDateTime avant = QFileInfo(chemin).lastModified();
        wxtest::ecrireFichier(chemin, octets);
        QFile f(chemin);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(avant, QFileDevice::FileModificationTime));
    }
    void toucher(const QString &chemin, int secondes) const
    {
        QFile f(chemin);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QFileInfo(chemin).lastModified().addSecs(secondes), QFileDevice::FileModificationTime));
    }

    QStringList noms(const QList<CargoFile> &fichiers) const
    {
        QStringList n;
        for (const CargoFile &f : fichiers)
            n << f.displayName;
        return n;
    }
    QString premiereCellule() { return store.index(dossier).value(0).tables.value(0).lignes.value(0).value(0); }
};

TEST_F(Soute, IndexesTheDirectCsvAndXlsxFilesInNameOrder)
{
    poser("b.csv", "Nom;Total\nb;1\n");
    classeurs::archive(dans("A.xlsx"), classeurs::classeur({{"Feuil1", "<row><c><v>Nom</v></c></row><row><c><v>a</v></c></row>"}}));
    poser("c.CSV", "Nom;Total\nc;3\n");
    for (const char *autre : {"x.xls", "x.tsv", ".cachee.csv", "sous/d.csv", "notes.txt"})
        poser(autre, "Nom;Total\nx;9\n");
    const QList<CargoFile> index = store.index(dossier);
    EXPECT_EQ(noms(index), (QStringList{"A.xlsx", "b.csv", "c.CSV"}));
    ASSERT_EQ(index.size(), 3);
    EXPECT_EQ(index[0].tables.value(0).feuille, QStringLiteral("Feuil1"));
    const CargoTable attendu{"c.CSV", "", {"Nom", "Total"}, {{"c", "3"}}, QFileInfo(dans("c.CSV")).canonicalFilePath(), 0};
    EXPECT_EQ(index[2].tables, QList<CargoTable>{attendu});
    EXPECT_EQ(index[2].modified, QFileInfo(dans("c.CSV")).lastModified().toUTC());
}

TEST_F(Soute, ReadsTheFolderAgainOnlyWhenItsSignatureChanged)
{
    poser("ventes.csv", "Client;Total\nDupont;1\n");
    poser("autres.csv", "Client;Total\nMartin;2\n");
    ASSERT_EQ(noms(store.index(dossier)), (QStringList{"autres.csv", "ventes.csv"}));
    changerEnDouce(dans("autres.csv"), "Client;Total\nDurand;2\n");
    EXPECT_EQ(premiereCellule(), QStringLiteral("Martin")) << "an unchanged folder is not read again";

    toucher(dans("autres.csv"), 5);
    EXPECT_EQ(premiereCellule(), QStringLiteral("Durand")) << "a new modification time";

    changerEnDouce(dans("autres.csv"), "Client;Total\nLeroy;2\n");
    poser("zz.csv", "Client;Total\nZed;3\n");
    EXPECT_EQ(premiereCellule(), QStringLiteral("Leroy")) << "a file added";
    EXPECT_EQ(store.index(dossier).size(), 3);

    changerEnDouce(dans("autres.csv"), "Client;Total\nPetit;2\n");
    ASSERT_TRUE(QFile::rename(dans("zz.csv"), dans("yy.csv")));
    EXPECT_EQ(premiereCellule(), QStringLiteral("Petit")) << "a file renamed";

    changerEnDouce(dans("autres.csv"), "Client;Total\nGrand;2\n");
    ASSERT_TRUE(QFile::remove(dans("yy.csv")));
    EXPECT_EQ(premiereCellule(), QStringLiteral("Grand")) << "a file removed";
}

TEST_F(Soute, AFolderWhoseFilesGaveNothingIsReadAgainEachTime)
{
    poser("vide.csv", " \t \n\t\n");
    EXPECT_TRUE(store.index(dossier).isEmpty());
    changerEnDouce(dans("vide.csv"), "Client;Total\nDupont;1\n");
    EXPECT_EQ(noms(store.index(dossier)), QStringList{"vide.csv"});
}

TEST_F(Soute, ChoosingAFolderRemembersItAndForgetsThePreviousIndex)
{
    poser("ventes.csv", "Client;Total\nDupont;1\n");
    ASSERT_EQ(store.index(dossier).size(), 1);
    EXPECT_FALSE(store.hasChosenFolder());
    const QString fallback = racine.filePath(QStringLiteral("SeedData"));
    EXPECT_EQ(store.resolvedFolder(fallback), fallback);

    const QString autre = racine.filePath(QStringLiteral("Documents/Harlune/Soute"));
    ASSERT_TRUE(store.chooseFolder(autre));
    EXPECT_TRUE(QFileInfo(autre).isDir()) << "made when missing";
    EXPECT_TRUE(store.hasChosenFolder());
    EXPECT_EQ(store.resolvedFolder(fallback), autre);
    EXPECT_TRUE(store.index(autre).isEmpty());

    ASSERT_TRUE(QDir(autre).removeRecursively());
    EXPECT_TRUE(store.hasChosenFolder());
    EXPECT_EQ(store.resolvedFolder(fallback), fallback);

    const QString fichier = racine.filePath(QStringLiteral("fichier.txt"));
    wxtest::ecrireFichier(fichier, "x");
    EXPECT_FALSE(store.chooseFolder(fichier + QStringLiteral("/dessous")));
}

TEST_F(Soute, FollowsAliasesAndKeepsABrokenOneInSight)
{
    const QString ailleurs = racine.filePath(QStringLiteral("ailleurs"));
    wxtest::ecrireFichier(ailleurs + QStringLiteral("/clients.csv"), "Client;Total\nDupont;1\n");
    wxtest::ecrireFichier(ailleurs + QStringLiteral("/liste.txt"), "Client;Total\nDupont;1\n");
    ASSERT_TRUE(QFile::link(ailleurs + QStringLiteral("/clients.csv"), dans("liste.csv")));
    ASSERT_TRUE(QFile::link(ailleurs + QStringLiteral("/liste.txt"), dans("texte.csv")));

    QList<CargoFile> index = store.index(dossier);
    ASSERT_EQ(noms(index), QStringList{"liste.csv"}) << "a link's target decides its format";
    EXPECT_TRUE(index[0].isAlias);
    EXPECT_FALSE(index[0].aliasBroken);
    EXPECT_EQ(index[0].url, QFileInfo(ailleurs + QStringLiteral("/clients.csv")).canonicalFilePath());
    EXPECT_EQ(index[0].tables.value(0).fichier, QStringLiteral("liste.csv"));

    ASSERT_TRUE(QFile::rename(ailleurs + QStringLiteral("/clients.csv"), ailleurs + QStringLiteral("/parti.csv")));
    index = store.index(dossier);
    const CargoFile casse{dans("liste.csv"), "liste.csv", {}, QDateTime::fromSecsSinceEpoch(0, Qt::UTC), true, true};
    EXPECT_EQ(index, QList<CargoFile>{casse});

    ASSERT_TRUE(QFile::rename(ailleurs + QStringLiteral("/parti.csv"), ailleurs + QStringLiteral("/clients.csv")));
    index = store.index(dossier);
    ASSERT_EQ(index.size(), 1);
    EXPECT_FALSE(index[0].aliasBroken);
    EXPECT_EQ(index[0].tables.size(), 1);
}

TEST_F(Soute, DecodesCsvAsUtf8ThenWindows1252ThenLatin1)
{
    const QList<std::tuple<const char *, QByteArray, QStringList>> cas = {
        {"UTF-8", "Client;Montant\nH\xc3\xa9l\xc3\xa8ne;89,90 \xe2\x82\xac\n", {u8("Hélène"), u8("89,90 €")}},
        {"Windows-1252", "Client;Montant\nH\xe9l\xe8ne;89,90 \x80\n", {u8("Hélène"), u8("89,90 €")}},
        {"Latin-1 where Windows-1252 has a hole", "Client;Montant\nH\xe9l\xe8ne;\x81\n",
         {u8("Hélène"), QString(QChar(0x81))}},
        {"four-byte UTF-8", "Client;Montant\nZo\xc3\xa9 \xf0\x9f\x98\x80;1\n", {u8("Zoé 😀"), "1"}},
        {"an overlong form is no UTF-8", "Client;Montant\nA\xc0\xaf;1\n", {u8("AÀ¯"), "1"}},
        {"a surrogate is no UTF-8", "Client;Montant\nB\xed\xa0\x80;1\n", {u8("Bí\u00a0€"), "1"}},
    };
    qint64 seconde = 1700000000;
    for (const auto &[nom, octets, ligne] : cas) {
        poser("commandes.csv", octets);
        // Two writes may fall in one millisecond: each case gets a time of its own.
        QFile f(dans("commandes.csv"));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime::fromSecsSinceEpoch(++seconde), QFileDevice::FileModificationTime));
        f.close();
        const auto index = store.index(dossier);
        ASSERT_EQ(index.size(), 1) << nom;
        EXPECT_EQ(index[0].tables.value(0).lignes, QList<QStringList>{ligne}) << nom;
    }
}

TEST_F(Soute, AWorkbookGivesOneTablePerFilledSheet)
{
    classeurs::archive(dans("ventes.xlsx"),
                       classeurs::classeur({{"Vide", ""}, {"Janvier", "<row><c r=\"A1\" t=\"inlineStr\"><is><t>Client</t></is></c>"
                                                                      "<c r=\"B1\" t=\"inlineStr\"><is><t>Total</t></is></c></row>"
                                                                      "<row><c r=\"A2\" t=\"inlineStr\"><is><t>Dupont</t></is></c>"
                                                                      "<c r=\"B2\"><v>12</v></c></row>"}}));
    const auto index = store.index(dossier);
    ASSERT_EQ(index.size(), 1);
    ASSERT_EQ(index[0].tables.size(), 1);
    EXPECT_EQ(index[0].tables[0].feuille, QStringLiteral("Janvier"));
    EXPECT_EQ(index[0].tables[0].colonnes, (QStringList{"Client", "Total"}));
}

TEST_F(Soute, AddsAliasesUnderFreeNames)
{
    const QString source = racine.filePath(QStringLiteral("ailleurs/ventes.xlsx"));
    const QString notes = racine.filePath(QStringLiteral("ailleurs/notes"));
    wxtest::ecrireFichier(source, "x");
    wxtest::ecrireFichier(notes, "x");
    const QList<std::pair<QString, QString>> cas = {
        {source, "ventes.xlsx"}, {source, "ventes-2.xlsx"}, {source, "ventes-3.xlsx"}, {notes, "notes"}, {notes, "notes-2"}};
    for (const auto &[src, nom] : cas) {
        const auto lien = store.addAlias(src, dossier);
        ASSERT_TRUE(lien) << nom.toStdString();
        EXPECT_EQ(*lien, dans(nom));
        EXPECT_EQ(QFileInfo(*lien).symLinkTarget(), src);
    }
    const QString fichier = racine.filePath(QStringLiteral("fichier.txt"));
    wxtest::ecrireFichier(fichier, "x");
    EXPECT_FALSE(store.addAlias(source, fichier + QStringLiteral("/soute")));
}

// What cannot be read whole is said once, and again only when that file changes; the rest of
// the hold is indexed all the same.
TEST_F(Soute, SaysOncePerFileAndChangeWhatItLeftOut)
{
    QSignalSpy avis(&store, &CargoStore::avisLecture);
    poser("bon.csv", "Client;Total\nDupont;1\n");
    poser("texte.xlsx", "Client;Total\nDupont;1\n");
    classeurs::archive(dans("lien.xlsx"), [] {
        auto parties = classeurs::classeur({{"F", "<row><c t=\"s\"><v>0</v></c></row>"}});
        parties.append(Entree::lienVers("xl/sharedStrings.xml", QDir::homePath() + "/.ssh/id_ed25519"));
        return parties;
    }());
    classeurs::archive(dans("coupe.xlsx"),
                       classeurs::classeur({{"F", "<row><c><v>Nom</v></c></row><row><c><v>Dupont</v></c></row><row><c><v>"}}));
    {
        QFile enorme(dans("enorme.csv"));
        ASSERT_TRUE(enorme.open(QIODevice::WriteOnly));
        ASSERT_TRUE(enorme.resize(CargoStore::tailleMax + 1));
    }

    EXPECT_EQ(noms(store.index(dossier)), (QStringList{"bon.csv", "coupe.xlsx"}));
    QStringList dits;
    for (const auto &a : avis)
        dits << a.at(0).toString();
    EXPECT_EQ(dits, (QStringList{
                        u8("Soute : « coupe.xlsx » lu en partie — XML interrompu dans « xl/worksheets/sheet1.xml », ligne 1"),
                        u8("Soute : « enorme.csv » ignoré — Fichier de plus de 256 Mio"),
                        u8("Soute : « lien.xlsx » ignoré — L'entrée « xl/sharedStrings.xml » est un lien symbolique"),
                        u8("Soute : « texte.xlsx » ignoré — Décompression impossible : ce n'est pas une archive zip"),
                    }));

    avis.clear();
    toucher(dans("bon.csv"), 5);
    EXPECT_EQ(store.index(dossier).size(), 2);
    EXPECT_EQ(avis.size(), 0) << "nothing changed in the files left out";

    toucher(dans("texte.xlsx"), 5);
    store.index(dossier);
    ASSERT_EQ(avis.size(), 1);
    EXPECT_EQ(avis[0][0].toString(), u8("Soute : « texte.xlsx » ignoré — Décompression impossible : ce n'est pas une archive zip"));
}

} // namespace
