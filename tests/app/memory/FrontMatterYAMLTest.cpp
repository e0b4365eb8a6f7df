#include "memory/FrontMatterYAML.h"

#include <gtest/gtest.h>

TEST(FrontMatterYAML, SplitsHeaderAndBody)
{
    struct Cas {
        const char *texte;
        int cles;
        const char *corps;
    };
    const Cas cas[] = {
        {"pas d'en-tête\n\n", 0, "pas d'en-tête"},
        {"\n---\na: 1\n---\ncorps", 0, "---\na: 1\n---\ncorps"},
        {" --- \na: 1\n\t---\n\n corps \n", 1, "corps"},
        {"----\na: 1\n---\nx", 0, "----\na: 1\n---\nx"},
        {"---\r\na: 1\r\n---\r\ncorps", 0, "---\r\na: 1\r\n---\r\ncorps"},
        {"---\na: 1\nb: 2", 2, ""},
        {"---", 0, ""},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.texte);
        const auto r = FrontMatterYAML::parse(QString::fromUtf8(c.texte));
        EXPECT_EQ(r.fm.valeurs.size(), c.cles);
        EXPECT_EQ(r.corps, QString::fromUtf8(c.corps));
    }
}

TEST(FrontMatterYAML, ReadsScalarsListsAndComments)
{
    const auto r = FrontMatterYAML::parse(QStringLiteral("---\n"
                                                         "Requires-Tools: [ \"a\", , 'b' , c ]\n"
                                                         "coupee: [a, b # x ]\n"
                                                         "url: http://h:8080/x\n"
                                                         "langage: C# et \"F#\"\n"
                                                         "note: \"quoté # coupé\"\n"
                                                         "items:\n"
                                                         "  - un\n"
                                                         "  - \"deux\"\n"
                                                         "  -trois\n"
                                                         "mixte: seul\n"
                                                         "- ajouté\n"
                                                         "vide: []\n"
                                                         "q: '\n"
                                                         "parent:\n"
                                                         "  enfant: 1\n"
                                                         "oui: OUI\n"
                                                         "# commentaire: 1\n"
                                                         "---\n"));
    const FrontMatter &fm = r.fm;
    EXPECT_EQ(fm.liste(QStringLiteral("requires_tools")), (QStringList{"a", "b", "c"}));
    // The end-of-line comment is cut before the brackets are looked at.
    EXPECT_EQ(fm.texte(QStringLiteral("coupee")), QStringLiteral("[a, b"));
    EXPECT_EQ(fm.texte(QStringLiteral("URL")), QStringLiteral("http://h:8080/x"));
    EXPECT_EQ(fm.texte(QStringLiteral("langage")), QStringLiteral("C# et \"F#\""));
    EXPECT_EQ(fm.texte(QStringLiteral("note")), QStringLiteral("\"quoté"));
    EXPECT_EQ(fm.liste(QStringLiteral("items")), (QStringList{"un", "deux"}));
    EXPECT_EQ(fm.liste(QStringLiteral("mixte")), (QStringList{"seul", "ajouté"}));
    EXPECT_TRUE(fm.liste(QStringLiteral("vide")).isEmpty());
    EXPECT_EQ(fm.texte(QStringLiteral("q")), QStringLiteral("'"));
    EXPECT_TRUE(fm.liste(QStringLiteral("parent")).isEmpty());
    EXPECT_EQ(fm.texte(QStringLiteral("enfant")), QStringLiteral("1"));
    EXPECT_EQ(fm.booleen(QStringLiteral("oui")), true);
    EXPECT_FALSE(fm.booleen(QStringLiteral("items")));
    EXPECT_FALSE(fm.booleen(QStringLiteral("url")));
    EXPECT_FALSE(fm.valeurs.contains(QStringLiteral("#_commentaire")));
}
