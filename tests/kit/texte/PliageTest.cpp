#include "kit/texte/Pliage.h"

#include <gtest/gtest.h>

TEST(Pliage, FoldsCaseDiacriticsAndWidth)
{
    const struct {
        const char *entree;
        const char *attendu;
    } cas[] = {
        {"Éléphant", "elephant"},
        {"ÇA VA", "ca va"},
        {"Noël", "noel"},
        {"ＣＬＡＵＤＥ", "claude"}, // full-width letters
        {"ﬁn", "fin"},              // ligature
        {"Ridaru", "ridaru"},
        {"", ""},
        {"déjà-vu_42", "deja-vu_42"}, // punctuation is the caller's business
    };
    for (const auto &c : cas)
        EXPECT_EQ(Pliage::plier(QString::fromUtf8(c.entree)), QString::fromUtf8(c.attendu)) << c.entree;
}

TEST(Pliage, TrimsSpacesButKeepsLineBreaks)
{
    EXPECT_EQ(Pliage::rognerEspaces(QStringLiteral("  \t a b \t ")), QStringLiteral("a b"));
    EXPECT_EQ(Pliage::rognerEspaces(QStringLiteral(" \nx\n ")), QStringLiteral("\nx\n"));
    EXPECT_EQ(Pliage::rognerEspaces(QStringLiteral("   ")), QString());
}

TEST(Pliage, CutsAtEveryLineBreakCharacter)
{
    const struct {
        QString texte;
        QStringList lignes;
    } cas[] = {
        {QString(), {QString()}},
        {QStringLiteral("a\r\nb"), {"a", "", "b"}},
        {QStringLiteral("a\vb\fc\rd\u0085e\u2028f\u2029g\n"), {"a", "b", "c", "d", "e", "f", "g", ""}},
        {QStringLiteral(" a \t"), {" a \t"}},
    };
    for (const auto &c : cas)
        EXPECT_EQ(Pliage::lignes(c.texte), c.lignes) << c.texte.toStdString();
}
