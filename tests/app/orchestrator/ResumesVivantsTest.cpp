#include "kit/agents/AgentCLI.h"
#include "orchestrator/BoucleResumes.h"
#include "orchestrator/ResumesVivants.h"
#include "terminals/ResumeParle.h"

#include "support/EnFrancais.h"
#include "support/HorlogeSimulee.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

TEST(ResumesVivants, ShortTitles)
{
    const wxtest::EnFrancais fr;
    const struct {
        const char *texte;
        int mots;
        const char *attendu;
    } cas[] = {
        {"Le module de paiement en cours de refonte", 5, "Module de paiement en cours"},
        {"le", 5, "Le"},
        {"« Parser.ts », lu…corrigé!", 5, "Parser.ts lu corrigé"},
        {" ... , ! ", 5, "En cours"},
        {"the tests of the parser", 2, "Tests of"},
    };
    for (const auto &c : cas)
        EXPECT_EQ(ResumesVivants::titreCourt(QString::fromUtf8(c.texte), c.mots), QString::fromUtf8(c.attendu))
            << c.texte;
}

TEST(ResumesVivants, ScreenFallbackKeepsTheLastLineOfContent)
{
    const wxtest::EnFrancais fr;
    const QString cadre = QStringLiteral("╭──────╮\n│ > │\n╰──────╯\n? for shortcuts\nctx");
    EXPECT_EQ(ResumesVivants::repliTampon(cadre, QStringLiteral("atelier")),
              (ResumesVivants::TitreResume{"atelier", "Rien à l'écran pour l'instant."}));
    EXPECT_EQ(ResumesVivants::repliTampon(cadre, QString()).titre, QStringLiteral("Terminal"));
    const QString ecran = QStringLiteral("Lecture de src/a.ts\n\tÉcrit les migrations de la base  \n") + cadre;
    EXPECT_EQ(ResumesVivants::repliTampon(ecran, QStringLiteral("mon projet")),
              (ResumesVivants::TitreResume{"Mon projet", "Écrit les migrations de la base"}));
    EXPECT_EQ(ResumesVivants::repliTampon(ecran, QString()).titre, QStringLiteral("Écrit les migrations de la"));
    EXPECT_EQ(ResumesVivants::repliTampon(QString(300, u'x'), QString()).resume.size(), 180);
}

// A brain's answer comes with prose or fences around its object, and fields may be missing.
TEST(ResumesVivants, ABrainsAnswerIsReadFromItsFirstObject)
{
    const wxtest::EnFrancais fr;
    using TR = ResumesVivants::TitreResume;
    const QString long_ = QString(300, u'r');
    const struct {
        QString reponse;
        std::optional<TR> attendu;
    } cas[] = {
        {QStringLiteral("Voici :\n```json\n{\"titre\": \" les migrations de la base de données \", \"resume\": \"Il écrit.\"}\n```"),
         TR{QStringLiteral("Migrations de la base de"), QStringLiteral("Il écrit.")}},
        {QStringLiteral("{\"titre\": \"\", \"resume\": \"Tests verts sur main\"}"),
         TR{QStringLiteral("Tests verts sur main"), QStringLiteral("Tests verts sur main")}},
        {QStringLiteral("{\"titre\": \"Parseur\", \"resume\": 42}"), TR{QStringLiteral("Parseur"), QString()}},
        {QStringLiteral("{\"titre\": \"Parseur\", \"resume\": \"") + long_ + QStringLiteral("\"}"),
         TR{QStringLiteral("Parseur"), long_.left(220)}},
        {QStringLiteral("{\"titre\": \"  \", \"resume\": null}"), std::nullopt},
        {QStringLiteral("Je ne sais pas."), std::nullopt},
    };
    for (const auto &c : cas)
        EXPECT_EQ(ResumesVivants::lire(c.reponse), c.attendu) << c.reponse.toStdString();
}

TEST(ResumesVivants, TheCascadePromptShowsTheScreenAndAsksForStrictJson)
{
    const wxtest::EnFrancais fr;
    AgentCLI cli;
    cli.titre = QStringLiteral("Claude Code");
    const QString prompt = ResumesVivants::promptCascadeTampon(cli, QStringLiteral("> npm test\n12 tests passed"));
    EXPECT_TRUE(prompt.startsWith(QStringLiteral("Tu observes l'écran d'un terminal où tourne Claude Code.\n")));
    EXPECT_TRUE(prompt.contains(QStringLiteral("tu ne le dis pas.\n\nÉcran :\n> npm test\n12 tests passed\n\nReply ONLY")));
    EXPECT_TRUE(prompt.endsWith(QStringLiteral("(write the values in French):\n{\"titre\":\"2 to 5 words, the subject\","
                                               "\"resume\":\"one or two factual sentences\"}")));
}

TEST(ResumeParle, ShortFormAndSentence)
{
    const wxtest::EnFrancais fr;
    EXPECT_EQ(ResumeParle::court(QStringLiteral("  Parseur  "), QStringLiteral("x"), 90), QStringLiteral("Parseur"));
    const QString long_ = QStringLiteral("Corrige ") + QString(100, u'a') + QStringLiteral(" fin");
    EXPECT_EQ(ResumeParle::court(QString(), long_, 90), QStringLiteral("Corrige…"));
    const QString mots = QStringLiteral("un deux trois quatre cinq six sept huit neuf dix onze douze treize quatorze");
    const QString c = ResumeParle::court(QString(), mots + mots, 40);
    EXPECT_LE(c.size(), 41);
    EXPECT_TRUE(c.endsWith(u'…'));
    EXPECT_FALSE(c.contains(QStringLiteral(" …")));

    EXPECT_EQ(ResumeParle::enonce("Merlin", "Parseur", "Il corrige.", std::nullopt),
              QStringLiteral("Merlin, Parseur. Il corrige."));
    EXPECT_EQ(ResumeParle::enonce("Merlin", " ", "Il corrige.", std::nullopt), QStringLiteral("Merlin : Il corrige."));
    EXPECT_EQ(ResumeParle::enonce("Merlin", "T", "", QStringLiteral("1\n2\n\n 3 \n4\n5\n6")),
              QStringLiteral("Merlin — dernières lignes : 3 · 4 · 5 · 6"));
    EXPECT_EQ(ResumeParle::enonce("Merlin", "", "", QStringLiteral(" \n")),
              QStringLiteral("Merlin n'a rien produit pour l'instant."));
}

TEST(BoucleResumes, RunsEveryTwoSecondsWhileSomethingIsShownAndStopsByItself)
{
    wxtest::HorlogeSimulee horloge;
    bool aSuivre = true;
    QStringList passes;
    BoucleResumes boucle(horloge, false,
                         {.aSuivre = [&] { return aSuivre; },
                          .resumesVivants = [&](const QDateTime &) { passes << "equipage"; },
                          .terminaux = [&](const QDateTime &) { passes << "terminaux"; }});
    boucle.demarrer();
    boucle.demarrer();
    horloge.avancer(1999ms);
    EXPECT_TRUE(passes.isEmpty());
    horloge.avancer(1ms);
    EXPECT_EQ(passes, (QStringList{"equipage", "terminaux"}));
    horloge.avancer(4s);
    EXPECT_EQ(passes.size(), 6);
    aSuivre = false;
    horloge.avancer(2s);
    EXPECT_FALSE(boucle.enCours());
    horloge.avancer(10s);
    EXPECT_EQ(passes.size(), 6);
    aSuivre = true;
    boucle.demarrer();
    horloge.avancer(2s);
    EXPECT_EQ(passes.size(), 8);

    BoucleResumes sansFenetre(horloge, true, {.aSuivre = [] { return true; }, .resumesVivants = {}, .terminaux = {}});
    sansFenetre.demarrer();
    EXPECT_FALSE(sansFenetre.enCours()) << "headless: no loop";
}

} // namespace
