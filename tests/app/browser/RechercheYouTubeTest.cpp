#include "browser/RechercheYouTube.h"

#include "shell/AppLanguage.h"

#include "support/ImpressionQt.h"

#include <gtest/gtest.h>

namespace {

using namespace RechercheYouTube;

class Recherche : public ::testing::Test {
protected:
    void SetUp() override { Langue::setOverride(AppLanguage::Fr); }
    void TearDown() override { Langue::setOverride(std::nullopt); }
};

TEST_F(Recherche, TheFirstResultIsTheFirstEntryThatBeginsWithItsId)
{
    struct Cas {
        const char *nom;
        QString page;
        std::optional<ResultatYouTube> attendu;
    };
    const Cas cas[] = {
        {"an entry with its title",
         R"({"x":1,"videoRenderer":{"videoId":"abcDEF_-123","thumbnail":{},"title":{"runs":[{"text":"Daft Punk - Around"}]}})"
         R"(,"videoRenderer":{"videoId":"zzzzzzzzzzz","title":{"runs":[{"text":"second"}]}})",
         ResultatYouTube{"abcDEF_-123", "Daft Punk - Around"}},
        {"ids but no entry that begins with one: the first id, no title",
         R"({"a":{"videoId":"AAAAAAAAAAA"},"videoRenderer":{"x":1,"videoId":"BBBBBBBBBBB"}})",
         ResultatYouTube{"AAAAAAAAAAA", ""}},
        {"no id at all", R"(<html><body>Erreur 500</body></html>)", std::nullopt},
        {"an empty body", QString(), std::nullopt},
        {"an id one character short is no id", R"({"videoId":"AAAAAAAAAA"})", std::nullopt},
        {"an id with a character outside the alphabet is not taken",
         R"({"videoRenderer":{"videoId":"abc<script>1"}},{"videoId":"CCCCCCCCCCC"})", ResultatYouTube{"CCCCCCCCCCC", ""}},
        {"the title of a later entry when its own has none within reach",
         R"({"videoRenderer":{"videoId":"DDDDDDDDDDD"}},{"title":{"runs":[{"text":"later"}]}})",
         ResultatYouTube{"DDDDDDDDDDD", "later"}},
        {"a title farther than 4,096 characters is not read",
         QStringLiteral(R"({"videoRenderer":{"videoId":"EEEEEEEEEEE"})") + QString(4100, u' ')
             + QStringLiteral(R"("title":{"runs":[{"text":"far"}]})"),
         ResultatYouTube{"EEEEEEEEEEE", ""}},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        EXPECT_EQ(premierResultat(c.page), c.attendu);
    }
}

TEST_F(Recherche, EscapesAreUndoneAsThePageWritesThem)
{
    const std::pair<const char *, QString> cas[] = {
        {R"(Rock \u0026 Roll \"live\"\nsecond)", QStringLiteral("Rock & Roll \"live\"\nsecond")},
        {R"(tab\there \/ slash \\ back)", QStringLiteral("tab\there / slash \\ back")},
        {R"(emoji \ud83d\ude00)", QStringLiteral("emoji ud83dude00")},
        {R"(short \u12)", QStringLiteral("short u12")},
        {R"(not hex \uZZZZ)", QStringLiteral("not hex uZZZZ")},
        {R"(\r\b\f)", QStringLiteral("rbf")},
        {R"(ends with \)", QStringLiteral("ends with \\")},
        {"", QString()},
    };
    for (const auto &[entree, attendu] : cas) {
        SCOPED_TRACE(entree);
        EXPECT_EQ(deechapper(QString::fromUtf8(entree)), attendu);
    }
    // Through the page: the title comes out unescaped.
    const auto r = premierResultat(R"({"videoRenderer":{"videoId":"FFFFFFFFFFF","title":{"runs":[{"text":"A \u0026 B \"C\""}]}})");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->titre, "A & B \"C\"");
}

TEST_F(Recherche, TheShortTitleKeepsWhatASpeakerWouldSay)
{
    const QString soixante = QString(59, u'a') + u'b';
    const std::pair<QString, QString> cas[] = {
        {"Daft Punk - Around the World (Official Video)", "Around the World"},
        {"Artiste - Chanson | Label", "Chanson | Label"},
        {"Nom \u2013 Titre", "Titre"},
        {"Nom \u2014 Titre", "Titre"},
        {"Un | Deux", "Deux"},
        {"[LIVE] concert", ""},
        {"  \n  ", ""},
        {"Ends with dots...", "Ends with dots"},
        {"- Tiret - ", "Tiret"},
        {soixante, soixante},
        {QString(50, u'x') + QStringLiteral(" yyyyyyyyyyzz"), QString(50, u'x')},
        {QString(70, u'z'), QString(60, u'z')},
        // 60 characters as the user sees them, 61 code units: whole.
        {QString(59, u'a') + QStringLiteral("e\u0301"), QString(59, u'a') + QStringLiteral("e\u0301")},
    };
    for (const auto &[titre, attendu] : cas) {
        SCOPED_TRACE(titre.toStdString());
        EXPECT_EQ(titreCourt(titre), attendu);
    }
}

TEST_F(Recherche, TheSpokenSentenceFallsBackOnTheRequest)
{
    EXPECT_EQ(phraseDeLecture("Daft Punk - Around the World (Live)", "daft punk"), "Around the World — c'est parti.");
    EXPECT_EQ(phraseDeLecture("[Live]", "  daft punk \n"), "daft punk — c'est parti.");
    EXPECT_EQ(phraseDeLecture("", ""), "C'est parti.");
}

} // namespace
