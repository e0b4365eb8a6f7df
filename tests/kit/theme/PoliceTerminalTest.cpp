#include "kit/theme/PoliceTerminal.h"

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QSet>

namespace {

// What a terminal grid needs: every printable ASCII character takes the same advance.
bool chassesEgales(const QFont &f)
{
    const QFontMetricsF m(f);
    QSet<qreal> chasses;
    for (char16_t c = 0x20; c < 0x7F; ++c)
        chasses.insert(m.horizontalAdvance(QChar(c)));
    return chasses.size() == 1;
}

} // namespace

TEST(PoliceTerminal, ShippedFacesOpenUnderTheirFamilies)
{
    PoliceTerminal::enregistrer();
    const QStringList familles = QFontDatabase::families();
    EXPECT_TRUE(familles.contains(QStringLiteral("Iosevka")));
    EXPECT_TRUE(familles.contains(QStringLiteral("Maple Mono")));
    EXPECT_EQ(QFontDatabase::styles(QStringLiteral("Iosevka")).size(), 4);

    for (const PoliceMono p : PolicesMono::tous()) {
        const QFont f = PoliceTerminal::police(p, 13);
        const QFontInfo info(f);
        EXPECT_TRUE(chassesEgales(f)) << qPrintable(PolicesMono::toRaw(p));
        EXPECT_EQ(info.family(), PoliceTerminal::familleEnVigueur(p)) << qPrintable(PolicesMono::toRaw(p));
        EXPECT_EQ(f.pointSizeF(), 13);
    }
    // Unless the user installed the faces themselves, the shipped builds are what draws.
    if (!familles.contains(PolicesMono::famille(PoliceMono::iosevka))) {
        EXPECT_EQ(PoliceTerminal::familleEnVigueur(PoliceMono::iosevka), QStringLiteral("Iosevka"));
    }
    if (!familles.contains(PolicesMono::famille(PoliceMono::maple))) {
        EXPECT_EQ(PoliceTerminal::familleEnVigueur(PoliceMono::maple), QStringLiteral("Maple Mono"));
    }
}

TEST(PoliceTerminal, BoldAndItalicComeFromTheirOwnFiles)
{
    PoliceTerminal::enregistrer();
    QFont gras = PoliceTerminal::police(PoliceMono::maple, 12);
    gras.setBold(true);
    gras.setItalic(true);
    const QFontInfo info(gras);
    EXPECT_TRUE(info.bold());
    EXPECT_TRUE(info.italic());
    EXPECT_EQ(info.styleName(), QStringLiteral("Bold Italic"));
}

TEST(PoliceTerminal, TheExtendedFaceIsWiderThanTheNarrowOne)
{
    const QFontMetricsF etroite(PoliceTerminal::police(PoliceMono::iosevka, 20));
    const QFontMetricsF large(PoliceTerminal::police(PoliceMono::iosevkaLarge, 20));
    const double rapport = large.horizontalAdvance(QStringLiteral("MMMMMMMMMM")) /
                           etroite.horizontalAdvance(QStringLiteral("MMMMMMMMMM"));
    EXPECT_NEAR(rapport, 1.23, 0.03);
}

TEST(PoliceTerminal, FallsBackToTheSystemMonospaceFace)
{
    const QString repli = PoliceTerminal::premiereDisponible(
        {QStringLiteral("Aucune Police Pareille"), QStringLiteral("Ni Celle-ci")});
    EXPECT_EQ(repli, QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
    QFont f(repli);
    f.setStyleHint(QFont::TypeWriter);
    EXPECT_TRUE(chassesEgales(f)) << qPrintable(repli);

    PoliceTerminal::enregistrer();
    EXPECT_EQ(PoliceTerminal::premiereDisponible({QStringLiteral("Aucune"), QStringLiteral("iosevka")}),
              QStringLiteral("iosevka")); // families are matched without regard to case
}
