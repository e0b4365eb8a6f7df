#include "journeys/Parcours.h"

// A user (or an agent) keeps a few notes that are each one 120,000-letter word, the most one
// argument can carry; recall through the door still answers, within the client's own delay,
// with the ordinary note it was asked about, and again after a restart.
namespace {

class RappelMotsGeants : public wxtest::Parcours {
protected:
    static void SetUpTestSuite() { ouvrirCockpit({}); }
};

TEST_F(RappelMotsGeants, RecallAnswersAfterHugeWordsWereKept)
{
    etape(QStringLiteral("twenty notes of one 120,000-letter word each"));
    for (char16_t lettre = u'a'; lettre < u'a' + 20; ++lettre)
        ASSERT_EQ(c().appel({QStringLiteral("retiens"), QString(120000, QChar(lettre))}).code, 0);
    etape(QStringLiteral("an ordinary note"));
    ASSERT_EQ(c().appel({QStringLiteral("retiens"), QStringLiteral("le port dev est 5173")}).code, 0);

    etape(QStringLiteral("« rappelle port »"));
    const auto r = c().appel({QStringLiteral("rappelle"), QStringLiteral("port")});
    EXPECT_EQ(r.code, 0) << r.texte.left(300).toStdString();
    EXPECT_TRUE(r.texte.contains(QStringLiteral("5173"))) << r.texte.left(300).toStdString();
    photo(QStringLiteral("RappelMotsGeants-apres-rappel"));

    etape(QStringLiteral("the same after quitting and starting again, the words still in memory"));
    ASSERT_TRUE(c().arreter());
    c().demarrer();
    const auto apres = c().appel({QStringLiteral("rappelle"), QStringLiteral("port")});
    EXPECT_EQ(apres.code, 0) << apres.texte.left(300).toStdString();
    EXPECT_TRUE(apres.texte.contains(QStringLiteral("5173"))) << apres.texte.left(300).toStdString();
}

} // namespace
