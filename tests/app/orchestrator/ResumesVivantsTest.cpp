#include "kit/agents/AgentCLI.h"
#include "orchestrator/BoucleResumes.h"
#include "orchestrator/ResumesVivants.h"
#include "terminals/ResumeParle.h"

#include "terminals/ActiviteTerminal.h"

#include "support/EnFrancais.h"
#include "support/HorlogeSimulee.h"
#include "support/ImpressionQt.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace ResumesVivants {
// Found by the test framework's printer through the type's namespace.
void PrintTo(const TitreResume &t, std::ostream *os);
void PrintTo(const TitreResume &t, std::ostream *os)
{
    *os << "{" << t.titre.toStdString() << " | " << t.resume.toStdString() << "}";
}
} // namespace ResumesVivants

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
    EXPECT_EQ(ResumesVivants::repliTampon(cadre, QStringLiteral("atelier"), "claude"),
              (ResumesVivants::TitreResume{"atelier", "Rien à l'écran pour l'instant."}));
    EXPECT_EQ(ResumesVivants::repliTampon(cadre, QString(), "claude").titre, QStringLiteral("Terminal"));
    const QString ecran = QStringLiteral("Lecture de src/a.ts\n\tÉcrit les migrations de la base  \n") + cadre;
    EXPECT_EQ(ResumesVivants::repliTampon(ecran, QStringLiteral("mon projet"), "claude"),
              (ResumesVivants::TitreResume{"Mon projet", "Écrit les migrations de la base"}));
    EXPECT_EQ(ResumesVivants::repliTampon(ecran, QString(), "claude").titre,
              QStringLiteral("Écrit les migrations de la"));
    EXPECT_EQ(ResumesVivants::repliTampon(QString(300, u'x'), QString(), "claude").resume.size(), 180);
}

TEST(ResumesVivants, CrewFallbackSaysTheNewestLineAndTheFileItCites)
{
    const wxtest::EnFrancais fr;
    const auto lignes = [](std::initializer_list<QString> textes) {
        QList<LogLine> l;
        for (const QString &t : textes)
            l << LogLine{QUuid::createUuid(), QStringLiteral("•"), t, QDateTime::currentDateTimeUtc()};
        return l;
    };
    const QString fusee = QStringLiteral("\U0001F680");
    const struct {
        const char *nom;
        QList<LogLine> logs;
        ResumesVivants::TitreResume attendu;
    } cas[] = {
        {"nothing but blanks", lignes({QStringLiteral(" \t ")}), {"En attente", "Rien n'est encore parti."}},
        {"the newest cited file",
         lignes({QStringLiteral("lit src/parser.ts"), QStringLiteral("  corrige le test ")}),
         {"Parser.ts", "corrige le test · parser.ts"}},
        // Cut at 180 characters, not UTF-16 units: no emoji is halved.
        {"a long line of emoji",
         lignes({fusee.repeated(200)}),
         {ResumesVivants::titreCourt(fusee.repeated(200), 5), fusee.repeated(180)}},
    };
    for (const auto &c : cas)
        EXPECT_EQ(ResumesVivants::repliDeterministe(c.logs), c.attendu) << c.nom;
}

// The screens of the pinned claude, codex and gemini, read as the terminal tick reads them (24
// lines): the pair says what the agent or its prompt shows, never the tool's banner, tips,
// status line, footer or composer.
TEST(ResumesVivants, TheRealToolsChromeIsNeverTheSummary)
{
    const wxtest::EnFrancais fr;
    const QString mots = "mot392 mot393 mot394 mot395 mot396 mot397 mot398 mot399";
    const struct {
        const char *fichier;
        std::optional<QString> resume; // none: nothing of the agent's on screen
    } cas[] = {
        {"claude-reel-repos", std::nullopt},
        // Claude draws a no-break space after its prompt mark.
        {"claude-reel-saisie", "❯\u00a0LENT raconte une histoire"},
        {"claude-reel-travail",
         "● mot0 mot1 mot2 mot3 mot4 mot5 mot6 mot7 mot8 mot9 mot10 mot11 mot12 mot13 mot14 mot15 mot16"},
        {"claude-reel-fin-de-tour", mots},
        {"claude-reel-auto-commande", "● Voici la réponse du modèle local."},
        {"claude-reel-permission-commande", "4. No"},
        {"claude-reel-confiance", "Yes, I trust this folder"},
        {"claude-reel-cle-api", "❯ No (recommended)"},
        {"claude-reel-reseau-api-echec", "(ECONNREFUSED)"},
        {"codex-reel-repos", std::nullopt},
        {"codex-reel-repos-petit", std::nullopt},
        {"codex-reel-saisie", "› LENT raconte une histoire"},
        {"codex-reel-travail", "mot17 mot18 mot19 mot20 mot21 mot22 mot23"},
        {"codex-reel-fin-de-tour", mots},
        {"codex-reel-erreur", "\"invalid_request_error\", \"code\": \"bad_request\"}}"},
        {"codex-reel-reseau", "└ Connection failed: error sending request"},
        {"codex-reel-permission-commande", "3. No, and tell Codex what to do differently (esc)"},
        {"codex-reel-confiance", "2. Back to Agent Command Center"},
        {"codex-reel-connexion", "Use an API key or another provider"},
        {"gemini-reel-repos", std::nullopt},
        {"gemini-reel-repos-petit", std::nullopt},
        {"gemini-reel-cle-api", std::nullopt},
        {"gemini-reel-confiance", std::nullopt},
        {"gemini-reel-connexion-petit", std::nullopt},
        {"gemini-reel-connexion-cle", std::nullopt},
        {"gemini-reel-saisie", "> BASH crée un fichier"},
        {"gemini-reel-travail", "mot17 mot18 mot19"},
        {"gemini-reel-travail-etroit", "mot38 mot39"},
        {"gemini-reel-fin-de-tour", mots},
        {"gemini-reel-erreur", "requête.\",\"status\":\"INVALID_ARGUMENT\"}}]"},
        {"gemini-reel-reseau", "✕ [API Error: exception TypeError: fetch failed sending request]"},
        {"gemini-reel-permission-commande", "> BASH crée un fichier"},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.fichier);
        const QString nom = QString::fromUtf8(c.fichier);
        const QString extrait = ActiviteTerminal::extraitLisible(wxtest::ecranReel(nom), 24);
        const ResumesVivants::TitreResume attendu =
            c.resume ? ResumesVivants::TitreResume{ResumesVivants::titreCourt(*c.resume, 5), *c.resume}
                     : ResumesVivants::TitreResume{"Terminal", "Rien à l'écran pour l'instant."};
        EXPECT_EQ(ResumesVivants::repliTampon(extrait, QString(), nom.section(u'-', 0, 0)), attendu);
    }
}

// Asked what a terminal does when it has no summary yet, the voice reads the last lines the
// agent showed, not the tool's footer.
TEST(ResumeParle, TheLastLinesLeaveTheToolsChromeOut)
{
    const wxtest::EnFrancais fr;
    const struct {
        const char *fichier;
        const char *phrase;
    } cas[] = {
        {"codex-reel-repos", "Milan n'a rien produit pour l'instant."},
        {"gemini-reel-repos", "Milan n'a rien produit pour l'instant."},
        {"codex-reel-reseau",
         "Milan — dernières lignes : › bonjour · └ Connection failed: error sending request"},
        {"gemini-reel-reseau", "Milan — dernières lignes : > bonjour · ✕ [API Error: exception TypeError: "
                               "fetch failed sending request]"},
        {"claude-reel-erreur", "Milan — dernières lignes : ❯ ERREUR réponds · ∷ API Error: Repeated 529 "
                               "Overloaded errors. The API is at "
                               "capacity — this is usually · temporary. Try again in a moment. If it "
                               "persists, check your inference gateway "
                               "· (127.0.0.1:46471)."},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.fichier);
        const QString nom = QString::fromUtf8(c.fichier);
        EXPECT_EQ(ResumeParle::enonce("Milan", "", "",
                                      ActiviteTerminal::extraitLisible(wxtest::ecranReel(nom), 40),
                                      nom.section(u'-', 0, 0)),
                  QString::fromUtf8(c.phrase));
    }
}

// A brain's answer comes with prose or fences around its object, and fields may be missing.
// The wait and the new lines a crew agent's pair needs, by producer and cadence; halves are kept.
TEST(ResumesVivants, ThePaceFollowsTheProducerAndTheCadence)
{
    using R = ResumesVivants::Rythme;
    const struct {
        bool cascade;
        const char *cadence;
        R rythme;
    } cas[] = {
        {true, "normale", {30'000, 8}}, {true, "eco", {90'000, 16}},   {true, "vive", {15'000, 4}},
        {false, "normale", {5'000, 3}}, {false, "eco", {15'000, 6}},   {false, "vive", {2'500, 1}},
        {true, "", {30'000, 8}},        {false, "rapide", {5'000, 3}},
    };
    for (const auto &c : cas)
        EXPECT_EQ(ResumesVivants::rythme(c.cascade, QString::fromUtf8(c.cadence)), c.rythme)
            << c.cascade << c.cadence;
}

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

    EXPECT_EQ(ResumeParle::enonce("Merlin", "Parseur", "Il corrige.", std::nullopt, "claude"),
              QStringLiteral("Merlin, Parseur. Il corrige."));
    EXPECT_EQ(ResumeParle::enonce("Merlin", " ", "Il corrige.", std::nullopt, "claude"),
              QStringLiteral("Merlin : Il corrige."));
    EXPECT_EQ(ResumeParle::enonce("Merlin", "T", "", QStringLiteral("1\n2\n\n 3 \n4\n5\n6"), "claude"),
              QStringLiteral("Merlin — dernières lignes : 3 · 4 · 5 · 6"));
    EXPECT_EQ(ResumeParle::enonce("Merlin", "", "", QStringLiteral(" \n"), "claude"),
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
