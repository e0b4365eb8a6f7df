#include "hold/CargoCSV.h"
#include "hold/CargoHeader.h"
#include "hold/ExcelDate.h"
#include "hold/TextRepair.h"
#include "hold/Windows1252.h"

#include "support/EnFrancais.h"
#include "support/ImpressionQt.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Lignes = QList<QStringList>;

using wxtest::u8;

struct CasCSV {
    const char *nom;
    QString texte;
    Lignes attendu;
};

TEST(CargoCSV, ReadsQuotingAndLineEndsAndKeepsRowsAsWritten)
{
    const QList<CasCSV> cas = {
        {"semicolons", "a;b;c\n1;2;3\n", {{"a", "b", "c"}, {"1", "2", "3"}}},
        {"windows line ends", "a;b\r\n1;2\r\n", {{"a", "b"}, {"1", "2"}}},
        {"lone carriage returns", "a;b\r1;2", {{"a", "b"}, {"1", "2"}}},
        {"byte-order mark", QChar(0xFEFF) + QStringLiteral("x,y\n1,2"), {{"x", "y"}, {"1", "2"}}},
        {"doubled quote inside quotes", "\"say \"\"hi\"\"\",b", {{"say \"hi\"", "b"}}},
        {"closing quote then more text", "\"ab\"cd,e", {{"abcd", "e"}}},
        {"quote in the middle of a field", "ab\"c,d\"e,f", {{"abc,de", "f"}}},
        {"quoted line feed stays in the cell", "\"one\ntwo\",x\n1,2", {{"one\ntwo", "x"}, {"1", "2"}}},
        {"quoted delimiter counts nothing", "\"a;b\";c\n", {{"a;b", "c"}}},
        {"open quote swallows the rest", "a,\"b\nc,d", {{"a", "b\nc,d"}}},
        {"final quote dropped", "a,b\"", {{"a", "b"}}},
        {"empty line in the middle", "a,b\n\n1,2\n", {{"a", "b"}, {""}, {"1", "2"}}},
        {"trailing blank rows removed", "a,b\n1,2\n , \n\t\n\n", {{"a", "b"}, {"1", "2"}}},
        {"short rows kept short, long ones never cut", "a,b\n1,2,3,4\n1\n", {{"a", "b"}, {"1", "2", "3", "4"}, {"1"}}},
        {"cells not trimmed", " a , b \n", {{" a ", " b "}}},
        {"mojibake repaired before reading", u8("pÃ¨re;mÃ¨re\n"), {{u8("père"), u8("mère")}}},
        {"nothing", "", {}},
    };
    for (const auto &c : cas)
        EXPECT_EQ(CargoCSV::parse(c.texte), c.attendu) << c.nom;
}

TEST(CargoCSV, FindsTheDelimiterOnTheFirstFilledLineOnly)
{
    const QList<std::pair<QString, QChar>> cas = {
        {"a;b;c\n1;2;3", u';'},
        {"a,b,c\n1;2;3;4;5", u','},
        {"un\tdeux\ttrois\n1,2,3,4", u'\t'},
        {"seul\n1;2;3;4", u','},
        {"\n  \t \na;b\n", u';'},
        {"\"a;b\";c\n", u';'},
        {"\"a,b,c\";d;e,f\n", u';'},
        {"", u','},
    };
    for (const auto &[texte, attendu] : cas)
        EXPECT_EQ(CargoCSV::detectDelimiter(texte), attendu) << texte.toStdString();
}

TEST(CargoHeader, ChoosesTheHeaderRowAndNamesEveryColumn)
{
    wxtest::EnFrancais fr;
    struct Cas {
        const char *nom;
        Lignes lignes;
        CargoHeader::Resolution attendu;
    };
    const QList<Cas> cas = {
        {"first row", {{"a", "b", "c"}, {"1", "2", "3"}}, {{"a", "b", "c"}, 0, {{"1", "2", "3"}}}},
        {"numbers only", {{"1", "2"}, {"3", "4"}},
         {{"Colonne A", "Colonne B"}, -1, {{"1", "2"}, {"3", "4"}}}},
        {"one-cell title above the header",
         {{"Ventes 2024", ""}, {"Client", "Total"}, {"Dupont", "12"}},
         {{"Client", "Total"}, 1, {{"Dupont", "12"}}}},
        {"blank header cell lettered and names trimmed",
         {{" Nom ", "Prix", "  "}, {"x", "1", "2"}},
         {{"Nom", "Prix", "Colonne C"}, 0, {{"x", "1", "2"}}}},
        {"one filled cell when nothing better", {{"1", "2"}, {"Total", ""}, {"3", "4"}},
         {{"Total", "Colonne B"}, 1, {{"3", "4"}}}},
        {"half numeric still a header", {{"Réf", "2024"}, {"1", "2"}}, {{"Réf", "2024"}, 0, {{"1", "2"}}}},
        {"ragged rows kept ragged", {{"a", "b", "c"}, {"1"}}, {{"a", "b", "c"}, 0, {{"1"}}}},
        {"a long body row widens the columns", {{"a"}, {"1", "2"}}, {{"a", "Colonne B"}, 0, {{"1", "2"}}}},
        {"nothing", {}, {{}, -1, {}}},
        {"only empty rows", {{}, {}}, {{}, -1, {}}},
    };
    for (const auto &c : cas)
        EXPECT_EQ(CargoHeader::resolve(c.lignes), c.attendu) << c.nom;
}

TEST(CargoHeader, LettersColumnsInBijectiveBase26)
{
    wxtest::EnFrancais fr;
    const QList<std::pair<int, const char *>> cas = {
        {0, "A"}, {25, "Z"}, {26, "AA"}, {27, "AB"}, {701, "ZZ"}, {702, "AAA"}, {16383, "XFD"}};
    for (const auto &[index, lettres] : cas)
        EXPECT_EQ(CargoHeader::columnLetters(index), QString::fromLatin1(lettres)) << index;
    EXPECT_EQ(CargoHeader::fallbackName(26), QStringLiteral("Colonne AA"));
}

TEST(CargoHeader, ReadsOnlyFiniteDecimalsAsNumbers)
{
    const QList<std::pair<QString, std::optional<double>>> cas = {
        {u8("1 234,50 €"), 1234.5},
        {u8("89,90 €"), 89.9},
        {"12%", 12},
        {"1.234.567,89", 1234567.89},
        {"1,234,567", 1234.567},
        {"-3", -3},
        {"+4.5e2", 450},
        {".5", 0.5},
        {"5.", 5},
        {u8("$1\u00a0000"), 1000},
        {u8("1\u202f000'5"), 10005},
        {"  \t7\t", 7},
        {"CMD-12", std::nullopt},
        {"", std::nullopt},
        {" \t ", std::nullopt},
        {"nan", std::nullopt},
        {"NaN", std::nullopt},
        {"inf", std::nullopt},
        {"-Infinity", std::nullopt},
        {"0x1A", std::nullopt},
        {"1e999", std::nullopt},
        {"1e", std::nullopt},
        {"e5", std::nullopt},
        {"-", std::nullopt},
        {"1\n2", std::nullopt},
    };
    for (const auto &[texte, attendu] : cas) {
        const auto lu = CargoHeader::number(texte);
        ASSERT_EQ(lu.has_value(), attendu.has_value()) << texte.toStdString();
        if (attendu) {
            EXPECT_DOUBLE_EQ(*lu, *attendu) << texte.toStdString();
        }
    }
}

TEST(CargoHeader, AClientCalledNanKeepsItsColumnAText)
{
    const auto r = CargoHeader::resolve({{"Nan", "Inf"}, {"Dupont", "12"}});
    EXPECT_EQ(r.headerIndex, 0);
    EXPECT_EQ(r.columns, (QStringList{"Nan", "Inf"}));
}

TEST(TextRepair, RepairsTextDecodedOnceOrTwiceAndLeavesTheRestAlone)
{
    const QString pere = u8("père");
    const QString unefois = QString::fromLatin1(pere.toUtf8()); // é → Ã©, è → Ã¨
    const QString deuxfois = *Windows1252::decoder(unefois.toUtf8());
    const QList<std::tuple<const char *, QString, QString>> cas = {
        {"once", u8("pÃ¨re"), pere},
        {"twice", deuxfois, pere},
        {"clean", u8("déjà vu"), u8("déjà vu")},
        {"Â before a letter outside the follow set", u8("ÂA et Ãz"), u8("ÂA et Ãz")},
        {"signature that does not convert back", u8("Ã© → ∞"), u8("Ã© → ∞")},
        {"euro beside an accent", u8("Ã© 12 â‚¬"), u8("é 12 €")},
        {"euro alone carries no signature", u8("12 â‚¬"), u8("12 â‚¬")},
    };
    for (const auto &[nom, entree, attendu] : cas)
        EXPECT_EQ(TextRepair::demojibake(entree), attendu) << nom;
    EXPECT_EQ(TextRepair::mojibakeSignatureCount(u8("pÃ¨re mÃ¨re")), 2);
    EXPECT_EQ(TextRepair::mojibakeSignatureCount(u8("Ã©Â")), 1);
}

TEST(Windows1252, DecodesAndEncodesByItsOwnTableStrictly)
{
    EXPECT_EQ(Windows1252::decoder(QByteArray("\x80\x92\xe9\x9c\xff", 5)), u8("€’éœÿ"));
    for (const char b : {'\x81', '\x8d', '\x8f', '\x90', '\x9d'})
        EXPECT_EQ(Windows1252::decoder(QByteArray("a") + b), std::nullopt) << int(uchar(b));
    EXPECT_EQ(Windows1252::encoder(u8("€’éœÿ")), QByteArray("\x80\x92\xe9\x9c\xff", 5));
    EXPECT_EQ(Windows1252::encoder(u8("ā")), std::nullopt);
    EXPECT_EQ(Windows1252::encoder(QString(QChar(0x81))), std::nullopt);
    QByteArray tous;
    for (int b = 0; b < 256; ++b)
        if (b != 0x81 && b != 0x8D && b != 0x8F && b != 0x90 && b != 0x9D)
            tous.append(char(b));
    EXPECT_EQ(Windows1252::encoder(*Windows1252::decoder(tous)), tous);
}

TEST(ExcelDate, WritesSerialsAsDaysOrDaysAndTimes)
{
    const QList<std::pair<double, const char *>> cas = {
        {45000, "2023-03-15"},
        {45000.5, "2023-03-15 12:00"},
        {45000.00005, "2023-03-15"},
        {44927.75, "2023-01-01 18:00"},
        {25569, "1970-01-01"},
        {1, "1899-12-31"},
    };
    for (const auto &[serial, attendu] : cas)
        EXPECT_EQ(ExcelDate::iso(serial), QString::fromLatin1(attendu)) << serial;
    EXPECT_EQ(ExcelDate::iso(std::nan("")), QStringLiteral("nan"));
    EXPECT_EQ(ExcelDate::iso(1e300), QStringLiteral("1e+300"));
}

} // namespace
