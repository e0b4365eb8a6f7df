#include "aviary/DocumentMD.h"

#include "support/EnFrancais.h"
#include "support/ImpressionQt.h"

#include <gtest/gtest.h>

namespace {

const QUrl fichier = QUrl::fromLocalFile(QStringLiteral("/tmp/plan.md"));

TEST(DocumentMD, TheTitleIsTheFirstHeadingElseTheFileNameElseDocument)
{
    struct Cas {
        const char *nom;
        QString texte;
        std::optional<QUrl> url;
        QString titre;
    };
    const QString long80 = QStringLiteral("# ") + QString(80, u'a');
    const Cas cas[] = {
        {"a draft", {}, std::nullopt, "Document"},
        {"a heading", "# Courses du jour\ntexte", std::nullopt, "Courses du jour"},
        {"any level", "### Bas", fichier, "Bas"},
        {"cut to 60", long80, std::nullopt, QString(60, u'a')},
        {"cut at whole characters", QStringLiteral("# ") + QString(59, u'a') + QStringLiteral("😀😀"),
         std::nullopt, QString(59, u'a') + QStringLiteral("😀")},
        {"after empty lines", "\n\n  \n## Plus bas", fichier, "Plus bas"},
        {"a paragraph first", "texte\n# Titre", fichier, "plan.md"},
        {"a rule first", "---\n# Titre", fichier, "plan.md"},
        {"a draft with a paragraph", "texte", std::nullopt, "Document"},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(DocumentMD::titre(c.texte, c.url), c.titre) << c.nom;
}

TEST(DocumentMD, AModifiedDocumentHoldsTheFileTextAsideAndACleanOneFollowsIt)
{
    const FenetreDoc base{.docId = "doc.1", .url = fichier, .titre = "Avant", .texte = "# Avant\n"};
    struct Cas {
        const char *nom;
        bool modifie;
        std::optional<QString> attente;
        QString disque;
        QString texte;
        QString titre;
        std::optional<QString> attenteApres;
    };
    const Cas cas[] = {
        {"clean follows its file", false, std::nullopt, "# Après\n", "# Après\n", "Après", std::nullopt},
        {"modified holds it aside", true, std::nullopt, "# Après\n", "# Avant\n", "Avant", "# Après\n"},
        {"a newer text replaces the held one", true, "# Milieu\n", "# Après\n", "# Avant\n", "Avant",
         "# Après\n"},
        {"its own save clears the held text", true, "# Autre\n", "# Avant\n", "# Avant\n", "Avant",
         std::nullopt},
    };
    for (const Cas &c : cas) {
        FenetreDoc d = base;
        d.modifie = c.modifie;
        d.rechargeEnAttente = c.attente;
        const FenetreDoc f = DocumentMD::fusionner(d, c.disque);
        EXPECT_EQ(f.texte, c.texte) << c.nom;
        EXPECT_EQ(f.titre, c.titre) << c.nom;
        EXPECT_EQ(f.rechargeEnAttente, c.attenteApres) << c.nom;
        EXPECT_EQ(f.modifie, c.modifie) << c.nom;
    }
    FenetreDoc propre = base;
    EXPECT_EQ(DocumentMD::fusionner(propre, base.texte), propre)
        << "an echo of the window's own text changes nothing";
}

TEST(DocumentMD, AddingStartsOnANewLineAndIgnoresBlankText)
{
    struct Cas {
        QString ajout, texte, attendu;
    };
    const Cas cas[] = {
        {"  lait \n", "", "lait"},
        {"lait", "pain", "pain\nlait"},
        {"lait", "pain\n", "pain\nlait"},
        {" \n\t", "pain", "pain"},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(DocumentMD::ajouter(c.ajout, c.texte), c.attendu) << c.texte.toStdString();
}

TEST(DocumentMD, TheSpokenTextReadsHeadingsItemsAndParagraphsOnly)
{
    const wxtest::EnFrancais francais;
    EXPECT_EQ(DocumentMD::aLireAVoixHaute(
                  "# Plan\n- [x] pain\n- lait\n3. œufs\n> vu\ntexte\n```\ncode\n```\n---", 700),
              QStringLiteral("Plan. fait : pain. lait. 3. œufs vu texte"));
    EXPECT_EQ(DocumentMD::aLireAVoixHaute("```\nseul\n```", 700), QString());
    const QString long_ = DocumentMD::aLireAVoixHaute(QString(800, u'a'), 700);
    EXPECT_EQ(long_, QString(700, u'a') + u'…');
    // Counted and cut in characters: an emoji is one, never split.
    EXPECT_EQ(DocumentMD::aLireAVoixHaute(QString(699, u'a') + QStringLiteral("😀😀"), 700),
              QString(699, u'a') + QStringLiteral("😀…"));
    EXPECT_EQ(DocumentMD::aLireAVoixHaute(QString(350, u'a') + QStringLiteral("😀").repeated(350), 700),
              QString(350, u'a') + QStringLiteral("😀").repeated(350));
}

TEST(DocumentDicte, ASpokenNameBecomesAFileNameOrNothing)
{
    struct Cas {
        const char *nom;
        std::optional<QString> fichier;
    };
    const Cas cas[] = {
        {"« Courses ».", "Courses.md"},
        {"  \"notes du jour\" ", "notes du jour.md"},
        {"liste.txt", "liste.txt"},
        {"LISTE.Markdown", "LISTE.Markdown"},
        {"facture.pdf", "facture.pdf.md"},
        {"?!., «»", std::nullopt},
        {"a/b:c\\d", "abcd.md"},
        {"..cache", "cache.md"},
        {"...", std::nullopt},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(DocumentDicte::nomDeFichier(QString::fromUtf8(c.nom), "md"), c.fichier) << c.nom;
    EXPECT_EQ(DocumentDicte::nomDeFichier(QString(80, u'n'), "md"), QString(80, u'n') + ".md");
    EXPECT_EQ(DocumentDicte::nomDeFichier(QString(81, u'n'), "md"), std::nullopt);
    // The limit counts characters: 80 emoji are 160 UTF-16 units and still a name.
    EXPECT_EQ(DocumentDicte::nomDeFichier(QStringLiteral("😀").repeated(80), "md"),
              QStringLiteral("😀").repeated(80) + ".md");
    EXPECT_EQ(DocumentDicte::nomDeFichier(QStringLiteral("😀").repeated(81), "md"), std::nullopt);
}

TEST(DocumentDicte, ADictatedEnumerationIsCutIntoItsItems)
{
    struct Cas {
        const char *texte;
        QStringList taches;
    };
    const Cas cas[] = {
        {"ajoute les tâches : pain, lait et œufs", {"pain", "lait", "œufs"}},
        {"Courses : pain, beurre ET confiture puis café.", {"pain", "beurre", "confiture", "café"}},
        {"pain, x, lait", {"pain", "lait"}},
        // One character, even written in two UTF-16 units, is too short for a task.
        {"pain, 😀, lait, 😀😀", {"pain", "lait", "😀😀"}},
        {"tea and milk ; sugar", {"tea", "milk", "sugar"}},
        {"a : pain — , – lait -", {"pain", "lait"}},
        {"liste : un Ét deux", {"un", "deux"}},
        {"mettre : ketchup", {"ketchup"}},
        {"", {}},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(DocumentDicte::enumerationDictee(QString::fromUtf8(c.texte)), c.taches) << c.texte;
}

} // namespace
