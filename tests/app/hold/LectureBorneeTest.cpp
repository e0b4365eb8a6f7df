#include "hold/BudgetSoute.h"
#include "hold/CargoCSV.h"
#include "hold/CargoStore.h"
#include "hold/FichierCSV.h"
#include "hold/LecteurCSV.h"
#include "hold/XLSXReader.h"

#include "ClasseursDeTest.h"
#include "support/EnFrancais.h"
#include "support/ImpressionQt.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

using classeurs::Entree;
using Lignes = QList<QStringList>;

qint64 cellulesDe(const Lignes &lignes)
{
    qint64 n = 0;
    for (const QStringList &l : lignes)
        n += l.size();
    return n;
}

// A file of the hold written in blocks, so that a large one never sits whole in the test.
void ecrireParBlocs(const QString &chemin, const std::function<QByteArray(qint64 bloc)> &bloc, qint64 blocs)
{
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    for (qint64 i = 0; i < blocs; ++i)
        ASSERT_GT(f.write(bloc(i)), 0);
}

// Cut anywhere — inside a carriage return and line feed, between two quotes, after a quote
// that ends the text — the pieces read as the whole text.
TEST(LecteurCSV, ReadsTheSameRowsWhateverPiecesTheTextComesIn)
{
    const QStringList textes = {
        "a;b\r\n1;2\r\n", "a;b\r1;2\r", "\"say \"\"hi\"\"\";b\n", "\"ab\"cd;e", "a;\"b\r\nc;d", "a;b\"",
        "\"\"\"\";x\n\n;;\n", "a;b\n\n1;2;3;4\n1\n",
    };
    for (const QString &texte : textes) {
        LecteurCSV entier(u';');
        entier.lire(texte);
        entier.finir();
        const Lignes attendu = entier.prendreLignes();
        for (int taille = 1; taille <= 3; ++taille) {
            LecteurCSV morceaux(u';');
            for (qsizetype i = 0; i < texte.size(); i += taille)
                morceaux.lire(QStringView(texte).mid(i, taille));
            morceaux.finir();
            EXPECT_EQ(morceaux.prendreLignes(), attendu) << texte.toStdString() << " by " << taille;
        }
    }
}

// The first filled line decides, however it is cut; a blank line before it does not, and the
// end of the text ends a last line that has no line feed.
TEST(LecteurCSV, FindsTheDelimiterInPiecesAsInTheWholeText)
{
    const QList<std::pair<QString, QChar>> cas = {
        {" \t\r\n\"a,b\";c;d\r\n1,2,3", u';'},
        {"\n\nun\tdeux,trois\tquatre", u'\t'},
        {"seul\n1;2", u','},
        {"1;2;3", u';'},
        {"", u','},
    };
    for (const auto &[texte, attendu] : cas) {
        CargoCSV::DetecteurSeparateur d;
        for (const QChar c : texte)
            d.lire(QStringView(&c, 1));
        d.finir();
        EXPECT_EQ(d.separateur(), attendu) << texte.toStdString();
        EXPECT_EQ(CargoCSV::detectDelimiter(texte), attendu) << texte.toStdString();
    }
}

class LectureBornee : public ::testing::Test {
protected:
    QTemporaryDir racine;
    wxtest::EnFrancais fr;
    QString chemin(const QString &nom) const { return racine.filePath(nom); }
};

// The files an outside tester made the hold take gigabytes with. Each is refused before its
// cells are kept, for a reason the hold's card shows; a ragged one is kept as written.
TEST_F(LectureBornee, HostileCsvFilesAreRefusedBeforeTheirCellsAreKept)
{
    struct Cas {
        const char *nom;
        std::function<QByteArray(qint64)> bloc;
        qint64 blocs;
        const char *refus; // none: read
    };
    const QList<Cas> cas = {
        {"one line of 20,000 semicolons, then 2,000 short lines",
         [](qint64 i) { return i == 0 ? QByteArray(20000, ';') + '\n' : QByteArray("Client;Total\n"); }, 2001,
         "Le tableau dépasse 5000000 cellules"},
        {"one line of six million empty cells", [](qint64) { return QByteArray(500000, ';'); }, 12,
         "Le tableau dépasse 5000000 cellules"},
        {"one line of four million cells, fewer than the rectangle allows",
         [](qint64) { return QByteArray("1;").repeated(500000); }, 8, "Sa lecture garderait plus de 128 Mio en mémoire"},
        {"one cell of 70 million characters", [](qint64) { return QByteArray(1 << 20, 'x'); }, 70,
         "Sa lecture garderait plus de 128 Mio en mémoire"},
        {"a quote left open over 140,000 lines", [](qint64 i) { return i == 0 ? QByteArray("a;\"") : QByteArray(500, 'y') + '\n'; },
         140001, "Sa lecture garderait plus de 128 Mio en mémoire"},
        {"ragged rows, 40,000 lines by 1 to 100 cells",
         [](qint64 i) { return i == 0 ? QByteArray("a;b;c\n") : QByteArray("v;").repeated(i % 100) + "v\n"; }, 40000,
         nullptr},
    };
    for (const auto &c : cas) {
        const QString fichier = chemin(QStringLiteral("hostile.csv"));
        ecrireParBlocs(fichier, c.bloc, c.blocs);
        const auto lu = FichierCSV::lire(fichier);
        if (c.refus) {
            ASSERT_FALSE(lu) << c.nom;
            EXPECT_EQ(lu.error(), QString::fromUtf8(c.refus)) << c.nom;
            EXPECT_EQ(CargoStore::lire(fichier, QStringLiteral("hostile.csv")).avis,
                      QStringList{QString::fromUtf8("Soute : « hostile.csv » ignoré — ") + QString::fromUtf8(c.refus)})
                << c.nom;
            continue;
        }
        ASSERT_TRUE(lu) << c.nom << ": " << lu.error().toStdString();
        ASSERT_EQ(lu->lignes.size(), c.blocs) << c.nom;
        // Kept as written, about 50 cells a row on average, not 100.
        qint64 ecrites = 3;
        for (qint64 i = 1; i < c.blocs; ++i)
            ecrites += i % 100 + 1;
        EXPECT_EQ(cellulesDe(lu->lignes), ecrites) << c.nom;
        for (qint64 i : {1, 99, 100, 39999})
            EXPECT_EQ(lu->lignes[i].size(), i % 100 + 1) << c.nom << " row " << i;
        EXPECT_LE(lu->octetsGardes, BudgetSoute::octetsMax) << c.nom;
    }
}

// Even told to keep a hostile text, the reader stops at the budget: what it holds then is
// within it, one row or cell past it at most.
TEST_F(LectureBornee, TheReaderKeepsNoMoreThanTheBudgetWhateverItIsGiven)
{
    struct Cas {
        const char *nom;
        QString premiere, suivantes;
        int repetitions;
    };
    const QList<Cas> cas = {
        {"wide first line", QString(20000, u';') + u'\n', QStringLiteral("a;b\n"), 2000},
        {"one endless line", {}, QStringLiteral("1;"), 6000000},
        {"long short lines", {}, QString(300, u'z') + u'\n', 400000},
    };
    for (const auto &c : cas) {
        LecteurCSV lecteur(u';');
        bool suite = lecteur.lire(c.premiere);
        for (int i = 0; suite && i < c.repetitions; ++i)
            suite = lecteur.lire(c.suivantes);
        EXPECT_FALSE(suite && lecteur.finir()) << c.nom;
        ASSERT_TRUE(lecteur.refus()) << c.nom;
        EXPECT_LE(lecteur.octetsGardes(), BudgetSoute::octetsMax + BudgetSoute::coutLigne(1) + BudgetSoute::coutTexte(300))
            << c.nom;
        EXPECT_LE(cellulesDe(lecteur.prendreLignes()), BudgetSoute::cellulesMax) << c.nom;
    }
}

// Parts of many megabytes are read as they inflate: the reader's account of what it kept
// follows the cells, not the bytes read; past the budget the workbook is refused, also when
// the cells of one row that never ends pile up before it could be laid out.
TEST_F(LectureBornee, AWorkbookIsBoundedByWhatItKeepsNotByWhatItReads)
{
    const QString vide = QStringLiteral("<row><c r=\"A1\"><f>SUM(B1:B9)</f></c></row>");
    const QString partage = QStringLiteral("<row><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c></row>");
    // One number, far right: the row keeps the empty cells before it.
    const QString loin = QStringLiteral("<row><c r=\"T1\"><v>1</v></c></row>");
    const auto feuilles = [](const QString &motif, qint64 fois, int combien) {
        QList<std::pair<QString, QString>> f;
        for (int i = 0; i < combien; ++i)
            f.append({QStringLiteral("F%1").arg(i + 1), {}});
        QList<Entree> parties = classeurs::classeur(f, QStringLiteral("<si><t>Client</t></si><si><t>Dupont</t></si>"));
        for (int i = 0; i < combien; ++i)
            parties[i + 2] = Entree::repetee(QStringLiteral("xl/worksheets/sheet%1.xml").arg(i + 1),
                                             {motif, fois, "<worksheet><sheetData>", "</sheetData></worksheet>"});
        return parties;
    };
    struct Cas {
        const char *nom;
        QList<Entree> parties;
        qint64 lignesParFeuille;
        qint64 octetsAuPlus; // none: refused
    };
    QList<Entree> uneLigne = feuilles(vide, 0, 1);
    uneLigne[2] = Entree::repetee(QStringLiteral("xl/worksheets/sheet1.xml"),
                                  {QStringLiteral("<c><v>12</v></c>"), 4000000, "<worksheet><sheetData><row>",
                                   "</row></sheetData></worksheet>"});
    const qint64 fois = (8ll << 20) / vide.size();
    const QList<Cas> cas = {
        {"two sheets of 8 MiB of formulas, no value a row", feuilles(vide, fois, 2), fois, 128ll << 20},
        {"a sheet of 8 MiB of shared strings", feuilles(partage, (8ll << 20) / partage.size(), 1),
         (8ll << 20) / partage.size(), 128ll << 20},
        {"a sheet of 8 MiB of rows twenty cells wide", feuilles(loin, (8ll << 20) / loin.size(), 1), 0, 0},
        {"one row of four million cells, all in the first column", uneLigne, 0, 0},
    };
    for (const auto &c : cas) {
        const QString fichier = chemin(QStringLiteral("gros.xlsx"));
        QFile::remove(fichier);
        classeurs::archive(fichier, c.parties);
        const auto lu = XLSXReader::read(fichier);
        if (c.octetsAuPlus == 0) {
            ASSERT_FALSE(lu) << c.nom;
            EXPECT_EQ(lu.error().description(), QString::fromUtf8("Sa lecture garderait plus de 128 Mio en mémoire")) << c.nom;
            continue;
        }
        ASSERT_TRUE(lu) << c.nom << ": " << lu.error().description().toStdString();
        qint64 lignes = 0;
        for (const auto &s : lu->sheets) {
            EXPECT_EQ(s.rows.size(), c.lignesParFeuille) << c.nom;
            lignes += s.rows.size();
        }
        // A row's share of the account, whatever the XML it took to write it.
        EXPECT_LE(lu->octetsGardes, lignes * BudgetSoute::coutLigne(2) + (1 << 10)) << c.nom;
        EXPECT_LE(lu->octetsGardes, c.octetsAuPlus) << c.nom;
    }
}

} // namespace
