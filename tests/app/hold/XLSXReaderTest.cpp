#include "hold/XLSXReader.h"

#include "ClasseursDeTest.h"
#include "support/EnFrancais.h"
#include "support/ImpressionQt.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using classeurs::Entree;
using Lignes = QList<QStringList>;
using Kind = XLSXReader::XLSXError::Kind;

using wxtest::u8;

struct Lu {
    std::expected<XLSXReader::Workbook, XLSXReader::XLSXError> resultat;
};

class Classeur : public ::testing::Test {
protected:
    QTemporaryDir dossier;
    wxtest::EnFrancais fr;

    QString chemin(const QString &nom) const { return dossier.filePath(nom); }

    std::expected<XLSXReader::Workbook, XLSXReader::XLSXError> lire(const QList<Entree> &entrees)
    {
        const QString c = chemin(QStringLiteral("essai.xlsx"));
        QFile::remove(c);
        classeurs::archive(c, entrees);
        return XLSXReader::read(c);
    }
};

const QString styles = QStringLiteral(
    "<styleSheet><numFmts>"
    "<numFmt numFmtId=\"164\" formatCode=\"dd/mm/yyyy\"/>"
    "<numFmt numFmtId=\"165\" formatCode=\"[$-fr-FR]mmmm yyyy\"/>"
    "<numFmt numFmtId=\"166\" formatCode=\"hh:mm\"/>"
    "<numFmt numFmtId=\"167\" formatCode=\"[Red]0.00\"/>"
    "</numFmts><cellStyleXfs><xf numFmtId=\"14\"/></cellStyleXfs><cellXfs>"
    "<xf numFmtId=\"0\"/><xf numFmtId=\"14\"/><xf numFmtId=\"164\"/><xf numFmtId=\"165\"/>"
    "<xf numFmtId=\"166\"/><xf numFmtId=\"167\"/><xf/>"
    "</cellXfs></styleSheet>");

TEST_F(Classeur, ReadsEveryKindOfCellAsText)
{
    const QString partages = QStringLiteral(
        "<si><t>Client</t></si>"
        "<si><r><rPr><b/></rPr><t>Du</t></r><r><t>pont</t></r><rPh><t>ph</t></rPh></si>"
        "<si><t>Total</t></si>");
    const QString lignes = QStringLiteral(
        "<row><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>2</v></c><c r=\"C1\" t=\"inlineStr\">"
        "<is><r><t>a</t></r><r><t>b</t></r><t>cd</t></is></c><c r=\"D1\" t=\"s\"><v>7</v></c></row>"
        "<row><c r=\"A2\" t=\"s\"><v>1</v></c><c r=\"B2\"><v>3.5</v></c><c r=\"C2\" t=\"b\"><v>1</v></c>"
        "<c r=\"D2\" t=\"e\"><f>1/0</f><v>#DIV/0!</v></c></row>"
        "<row><c r=\"A3\" s=\"1\"><v>45000</v></c><c r=\"B3\" s=\"2\" t=\"n\"><v>45000.5</v></c>"
        "<c r=\"C3\" s=\"3\"><v>44927.75</v></c><c r=\"D3\" s=\"4\"><v>0.5</v></c></row>"
        "<row><c r=\"A4\" s=\"5\"><v>12</v></c><c r=\"B4\" s=\"6\"><v>45000</v></c>"
        "<c r=\"C4\" s=\"1\" t=\"str\"><v>45000</v></c><c><v>sans ref</v></c></row>");
    const auto lu = lire(classeurs::classeur({{"Ventes", lignes}}, partages, styles));
    ASSERT_TRUE(lu) << lu.error().description().toStdString();
    ASSERT_EQ(lu->sheets.size(), 1);
    EXPECT_EQ(lu->sheets[0].name, QStringLiteral("Ventes"));
    const Lignes attendu = {
        {"Client", "Total", "abcd", "7"},
        {"Dupontph", "3.5", "1", "#DIV/0!"},
        {"2023-03-15", "2023-03-15 12:00", "2023-01-01 18:00", "0.5"},
        {"sans ref", "45000", "45000"},
    };
    EXPECT_EQ(lu->sheets[0].rows, attendu);
}

TEST_F(Classeur, LaysCellsOutByColumnAndKeepsOnlyTheRowsAndCellsWritten)
{
    const auto lu = lire(classeurs::classeur(
        {{"Grille", "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>x</t></is></c>"
                    "<c r=\"C1\" t=\"inlineStr\"><is><t>z</t></is></c></row>"
                    "<row r=\"5\"><c r=\"B5\" t=\"inlineStr\"><is><t>y</t></is></c>"
                    "<c r=\"XFE5\"><v>hors feuille</v></c></row>"},
         {"Vide", ""}}));
    ASSERT_TRUE(lu);
    ASSERT_EQ(lu->sheets.size(), 2);
    // Each row as long as its last cell: the second stops at y.
    EXPECT_EQ(lu->sheets[0].rows, (Lignes{{"x", "", "z"}, {"", "y"}}));
    EXPECT_EQ(lu->sheets[1].rows, Lignes{});
    ASSERT_EQ(lu->nonEmptySheets().size(), 1);
    EXPECT_EQ(lu->nonEmptySheets()[0].name, QStringLiteral("Grille"));
}

TEST_F(Classeur, ReachesSheetsThroughTheirRelationshipsAndNeverOutsideTheWorkbook)
{
    const QString cellule = QStringLiteral("<worksheet><sheetData><row><c><v>%1</v></c></row></sheetData></worksheet>");
    const auto lu = lire({
        {"xl/workbook.xml",
         "<workbook><sheets><sheet name=\"Absolue\" r:id=\"r1\"/><sheet name=\"Relative\" r:id=\"r2\"/>"
         "<sheet name=\"Remonte\" r:id=\"r3\"/><sheet name=\"Oblique\" r:id=\"r4\"/>"
         "<sheet name=\"SansLien\" r:id=\"r9\"/><sheet name=\"ParId\" id=\"r5\"/><sheet r:id=\"r2\"/>"
         "<sheet name=\"Manquante\" r:id=\"r6\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<Relationships><Relationship Id=\"r1\" Target=\"/xl/worksheets/sheet1.xml\"/>"
         "<Relationship Id=\"r2\" Target=\"worksheets/sheet2.xml\"/>"
         "<Relationship Id=\"r3\" Target=\"../secret.xml\"/>"
         "<Relationship Id=\"r4\" Target=\"\\\\etc\\\\passwd\"/>"
         "<Relationship Id=\"r5\" Target=\"xl/worksheets/sheet1.xml\"/>"
         "<Relationship Id=\"r6\" Target=\"worksheets/absente.xml\"/></Relationships>"},
        {"xl/worksheets/sheet1.xml", cellule.arg("un")},
        {"xl/worksheets/sheet2.xml", cellule.arg("deux")},
        {"secret.xml", cellule.arg("secret")},
    });
    ASSERT_TRUE(lu);
    QStringList noms;
    for (const auto &s : lu->sheets)
        noms << s.name + u'=' + s.rows.value(0).value(0);
    EXPECT_EQ(noms, (QStringList{"Absolue=un", "Relative=deux", "ParId=un"}));
}

TEST_F(Classeur, ReadsAWorkbookSavedByASpreadsheetProgram)
{
    const QString c = chemin(QStringLiteral("stock.xlsx"));
    classeurs::stock(c);
    const auto lu = XLSXReader::read(c);
    ASSERT_TRUE(lu) << lu.error().description().toStdString();
    EXPECT_EQ(lu->sizeBytes, QFileInfo(c).size());
    EXPECT_EQ(lu->modified, QFileInfo(c).lastModified().toUTC());
    ASSERT_EQ(lu->nonEmptySheets().size(), 1);
    const auto &stock = lu->nonEmptySheets()[0];
    EXPECT_EQ(stock.name, QStringLiteral("Stock"));
    const Lignes attendu = {
        {"Inventaire avril"},
        {"SKU", u8("Désignation"), u8("Quantité"), u8("Réception")},
        {"SKU-001", "Pommes", "0", "2024-03-02"},
        {"SKU-002", "Poires", "3", "2024-03-09"},
        {"SKU-003", u8("Café"), "12", "2024-03-16 14:30"},
        {"SKU-004", u8("Thé vert"), "7"},
    };
    EXPECT_EQ(stock.rows, attendu);
}

// Each hostile workbook is refused with its reason, quickly, and leaves no file behind.
TEST_F(Classeur, RefusesHostileWorkbooksWithTheirReasonAndWritesNothing)
{
    const QString tmp = chemin(QStringLiteral("tmp"));
    QDir().mkpath(tmp);
    const QByteArray tmpAvant = qgetenv("TMPDIR");
    qputenv("TMPDIR", tmp.toUtf8());

    const auto feuille = [](const QString &xml) { return classeurs::classeur({{"F", xml}}); };
    const auto avec = [](QList<Entree> parties, const Entree &e) {
        parties.append(e);
        return parties;
    };
    const QString un = QStringLiteral("<row><c><v>1</v></c></row>");
    const auto grosse = [](int i) {
        return Entree::repetee(QStringLiteral("xl/worksheets/sheet%1.xml").arg(i), {" ", 60ll << 20});
    };
    QList<Entree> beaucoup = feuille(un);
    for (int i = 0; i < 10001; ++i)
        beaucoup.append(Entree(QStringLiteral("docProps/x%1.xml").arg(i), "x"));
    QList<Entree> cinqGrosses = classeurs::classeur({{"A", un}, {"B", un}, {"C", un}, {"D", un}, {"E", un}});
    for (int i = 1; i <= 5; ++i)
        cinqGrosses[i + 1] = grosse(i);

    struct Cas {
        const char *nom;
        QList<Entree> parties;
        Kind attendu;
        const char *raison;
    };
    const QList<Cas> cas = {
        {"zip bomb", avec(feuille(un).mid(0, 2), Entree::repetee("xl/worksheets/sheet1.xml", {" ", 65ll << 20})),
         Kind::refused, "La partie « xl/worksheets/sheet1.xml » dépasse 64 Mio une fois décompressée"},
        {"more than 256 MiB inflated", cinqGrosses, Kind::refused, "Le classeur dépasse 256 Mio une fois décompressé"},
        {"two million shared strings",
         avec(feuille("<row><c t=\"s\"><v>0</v></c></row>"),
              Entree::repetee("xl/sharedStrings.xml", {"<si><t>x</t></si>", 2000000, "<sst>", "</sst>"})),
         Kind::refused, "Plus de 1000000 textes partagés"},
        {"symbolic-link entry", avec(feuille(un), Entree::lienVers("xl/sharedStrings.xml", QDir::homePath() + "/.ssh/id_ed25519")),
         Kind::refused, "L'entrée « xl/sharedStrings.xml » est un lien symbolique"},
        {"named-pipe entry", avec(feuille(un), Entree::tube("xl/styles.xml", "<styleSheet/>")), Kind::refused,
         "L'entrée « xl/styles.xml » n'est pas un fichier ordinaire"},
        {"encrypted entry", avec(feuille(un), Entree::chiffre("xl/styles.xml", "<styleSheet/>")), Kind::refused,
         "L'entrée « xl/styles.xml » est chiffrée"},
        {"cell at XFD1048576", feuille(un + "<row r=\"1048576\"><c r=\"XFD1048576\"><v>1</v></c></row>"),
         Kind::refused, "La feuille « F » dépasse 5000000 cellules"},
        {"too many entries", beaucoup, Kind::refused, "Plus de 10000 entrées dans l'archive"},
        {"no workbook part", {{"word/document.xml", "<document/>"}}, Kind::notXLSX,
         "Ce n'est pas un fichier .xlsx valide"},
    };
    for (const auto &c : cas) {
        const auto lu = lire(c.parties);
        ASSERT_FALSE(lu) << c.nom;
        EXPECT_EQ(lu.error().kind, c.attendu) << c.nom;
        EXPECT_EQ(lu.error().description(), u8(c.raison)) << c.nom;
    }

    const QString texte = chemin(QStringLiteral("texte.xlsx"));
    wxtest::ecrireFichier(texte, "Client;Total\nDupont;12\n");
    const auto lu = XLSXReader::read(texte);
    ASSERT_FALSE(lu);
    EXPECT_EQ(lu.error().kind, Kind::unzipFailed);
    EXPECT_EQ(lu.error().description(), u8("Décompression impossible : ce n'est pas une archive zip"));

    EXPECT_EQ(QDir(tmp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    qputenv("TMPDIR", tmpAvant);
}

// XML that breaks off keeps what came before it and says where; entities stay bounded.
TEST_F(Classeur, KeepsWhatCameBeforeBrokenXmlAndSaysSo)
{
    const QString rires = QStringLiteral(
        "<?xml version=\"1.0\"?><!DOCTYPE sst [<!ENTITY a \"aaaaaaaaaa\">"
        "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
        "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\"><!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">"
        "<!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\"><!ENTITY g \"&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;\">"
        "<!ENTITY h \"&g;&g;&g;&g;&g;&g;&g;&g;&g;&g;\"><!ENTITY i \"&h;&h;&h;&h;&h;&h;&h;&h;&h;&h;\">]>"
        "<sst><si><t>&i;</t></si></sst>");
    struct Cas {
        const char *nom;
        QList<Entree> parties;
        Lignes lignes;
        const char *avis;
    };
    QList<Entree> laughs = classeurs::classeur({{"F", "<row><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\"><v>2</v></c></row>"}});
    laughs.append(Entree("xl/sharedStrings.xml", rires));
    const QList<Cas> cas = {
        {"truncated sheet",
         {{"xl/workbook.xml", "<workbook><sheets><sheet name=\"F\" r:id=\"r1\"/></sheets></workbook>"},
          {"xl/_rels/workbook.xml.rels", "<Relationships><Relationship Id=\"r1\" Target=\"worksheets/s.xml\"/></Relationships>"},
          {"xl/worksheets/s.xml",
           "<worksheet><sheetData><row><c r=\"A1\"><v>1</v></c><c r=\"B1\"><v>2</v></c></row><row><c r=\"A2\"><v>3</v></c>"
           "<c r=\"B2\"><v>4"}},
         {{"1", "2"}, {"3"}},
         "XML interrompu dans « xl/worksheets/s.xml », ligne 1"},
        {"billion laughs", laughs, {{"0", "2"}}, "XML interrompu dans « xl/sharedStrings.xml », ligne 1"},
    };
    for (const auto &c : cas) {
        const auto lu = lire(c.parties);
        ASSERT_TRUE(lu) << c.nom;
        ASSERT_EQ(lu->sheets.size(), 1) << c.nom;
        EXPECT_EQ(lu->sheets[0].rows, c.lignes) << c.nom;
        EXPECT_EQ(lu->lecturePartielle, QStringList{u8(c.avis)}) << c.nom;
    }
}

TEST(XLSXReader, TellsDateFormatsFromTheirIdOrCode)
{
    const QList<std::tuple<int, std::optional<QString>, bool>> cas = {
        {14, std::nullopt, true},         {22, std::nullopt, true},   {27, std::nullopt, true},
        {36, std::nullopt, true},         {45, std::nullopt, true},   {47, std::nullopt, true},
        {50, std::nullopt, true},         {58, std::nullopt, true},   {13, std::nullopt, false},
        {23, std::nullopt, false},        {26, std::nullopt, false},  {37, std::nullopt, false},
        {44, std::nullopt, false},        {48, std::nullopt, false},  {49, std::nullopt, false},
        {59, std::nullopt, false},        {164, std::nullopt, false}, {164, "dd/mm/yyyy", true},
        {164, "[$-fr-FR]mmmm yyyy", true}, {164, "YYYY", true},        {164, "hh:mm", false},
        {164, "mmmm", false},             {164, "[Red]0.00", false},  {164, "[$-409]0.00", false},
        {164, "[yyyy", false},            {164, "0.00 \"days\"", true},
    };
    for (const auto &[id, code, attendu] : cas)
        EXPECT_EQ(XLSXReader::isDateNumFmt(id, code), attendu) << id << ' ' << code.value_or("-").toStdString();
    EXPECT_EQ(XLSXReader::parseDateStyles(styles.toUtf8()), (QSet<int>{1, 2, 3}));
}

TEST(XLSXReader, ReadsColumnLettersUpToXFD)
{
    const QList<std::pair<const char *, std::optional<int>>> cas = {
        {"A1", 0},   {"Z9", 25},      {"AA10", 26},        {"AZ1", 51},         {"BA1", 52}, {"", 0},
        {"a1", 0},   {"1", 0},        {"XFD1048576", 16383}, {"XFE1", std::nullopt},
        {"AAAAAAAAAAAAAAAAAAAA1", std::nullopt},
    };
    for (const auto &[ref, attendu] : cas)
        EXPECT_EQ(XLSXReader::colIndex(QString::fromLatin1(ref)), attendu) << ref;
}

} // namespace
