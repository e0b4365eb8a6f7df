#include "memory/Knowledge.h"
#include "memory/KnowledgeSelect.h"
#include "memory/MarkdownKnowledge.h"
#include "memory/MemoireEntry.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(KnowledgeSelect, CutsTextsIntoKeywords)
{
    struct Cas {
        const char *texte;
        QStringList mots;
    };
    const Cas cas[] = {
        {"L'équipe a déployé le Service de CI !", {"equipe", "deploye", "service"}},
        {"Les tests et la documentation", {"tests", "documentation"}},
        {"ÉTÉ_été-2024 ﬁchier", {"ete", "ete", "2024", "fichier"}},
        {"a; b: cd", {}},
        {"", {}},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.texte);
        EXPECT_EQ(KnowledgeSelect::tokens(QString::fromUtf8(c.texte)), c.mots);
    }
}

TEST(KnowledgeSelect, CountsWordsForgivingEndingsFromFourCharacters)
{
    struct Cas {
        const char *mot;
        QStringList tokens;
        int compte;
    };
    const Cas cas[] = {
        {"deploy", {"deploye", "deployer", "deploiement"}, 2},
        {"services", {"service"}, 1},
        {"api", {"apis", "api"}, 1},
        {"test", {"test", "tests", "tes", "tex"}, 3},
        {"port", {"port", "port", "portee"}, 3},
        // Two letters outside the basic plane are two characters, four UTF-16 units.
        {"\U00010428\U00010429", {"\U00010428\U00010429\U0001042A"}, 0},
        {"\U00010428\U00010429\U0001042A\U0001042B",
         {"\U00010428\U00010429\U0001042A\U0001042B\U0001042C"},
         1},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.mot);
        EXPECT_EQ(KnowledgeSelect::matchCount(QString::fromUtf8(c.mot), c.tokens), c.compte);
    }
}

TEST(MarkdownKnowledge, SplitsTheFlatHeader)
{
    struct Cas {
        const char *texte;
        QMap<QString, QString> entete;
        const char *corps;
    };
    const Cas cas[] = {
        {"pas d'en-tête\n", {}, "pas d'en-tête"},
        {"--- \nName: Guide: v2 \nsans deux points\n : vide\nname: x\n---\n\n corps \n",
         {{"name", "x"}},
         "corps"},
        {"---\ntags: a\ncorps sans fin", {{"tags", "a"}}, ""},
        {"---", {}, ""},
        {"\n---\na: 1\n---\nb", {}, "---\na: 1\n---\nb"},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.texte);
        const auto d = MarkdownKnowledge::parse(QString::fromUtf8(c.texte));
        EXPECT_EQ(d.frontMatter, c.entete);
        EXPECT_EQ(d.body, QString::fromUtf8(c.corps));
    }
}

TEST(MarkdownKnowledge, ReadsTheDocumentsOfItsFolderAndTurnsThemIntoEntries)
{
    QTemporaryDir dossier;
    wxtest::ecrireFichier(dossier.filePath("style.md"), "# Style\n\nDeux espaces.");
    wxtest::ecrireFichier(
        dossier.filePath("deploiement.md"),
        "---\nName: Guide de déploiement\ntags: infra, deploiement,,  ci \n---\nOn pousse.");
    wxtest::ecrireFichier(dossier.filePath("crochets.md"), "---\ntags: [infra, ci]\n---\n");
    wxtest::ecrireFichier(dossier.filePath("notes.txt"), "ignoré");
    wxtest::ecrireFichier(dossier.filePath("NOTES.MD"), "ignoré");
    wxtest::ecrireFichier(dossier.filePath("latin1.md"), "caf\xe9");
    wxtest::ecrireFichier(dossier.filePath("sous/profond.md"), "ignoré");

    const auto docs = MarkdownKnowledge(QStringLiteral("markdown-local"), dossier.path()).docs();
    ASSERT_TRUE(docs.has_value());
    ASSERT_EQ(docs->size(), 3);
    EXPECT_EQ((*docs)[0].id, "crochets.md");
    EXPECT_EQ((*docs)[0].tags, (QStringList{"[infra", "ci]"}));
    EXPECT_EQ((*docs)[1], (KnowledgeDoc{"deploiement.md",
                                        QString::fromUtf8("Guide de déploiement"),
                                        "On pousse.",
                                        {"infra", "deploiement", "ci"},
                                        dossier.filePath("deploiement.md")}));
    EXPECT_EQ((*docs)[2].title, "style");

    const MemoireEntry e = (*docs)[1].memoireEntry("markdown");
    EXPECT_EQ(e.artefact, QString::fromUtf8("Guide de déploiement\nOn pousse."));
    EXPECT_EQ(e.reformulations, "infra, deploiement, ci");
    EXPECT_EQ(e.brut, "On pousse.");
    EXPECT_EQ(e.metadata, (QMap<QString, QString>{{"tags", "infra,deploiement,ci"},
                                                  {"url", dossier.filePath("deploiement.md")}}));
    // A document without body is searched by its card text.
    EXPECT_EQ((*docs)[0].memoireEntry("fiche").brut, "crochets\n");

    EXPECT_TRUE(MarkdownKnowledge("x", dossier.filePath("absent")).docs()->isEmpty());
}

TEST(Knowledge, ConfiguredOnceTheFolderHoldsAMarkdownFile)
{
    const QString dossier = MarkdownKnowledge::dossierParDefaut();
    QDir(dossier).removeRecursively();
    EXPECT_TRUE(Knowledge::configured().isEmpty());
    wxtest::ecrireFichier(dossier + "/notes.txt", "x");
    EXPECT_TRUE(Knowledge::configured().isEmpty());
    wxtest::ecrireFichier(dossier + "/notes.md", "x");
    ASSERT_EQ(Knowledge::configured().size(), 1);
    EXPECT_EQ(Knowledge::configured().first()->id(), "markdown-local");
    QDir(dossier).removeRecursively();
}
