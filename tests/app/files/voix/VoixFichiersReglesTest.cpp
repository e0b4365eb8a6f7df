#include "files/voix/PhraseFichiers.h"
#include "files/voix/RechercheFichierFlou.h"
#include "intents/Intents.h"

#include "support/EnFrancais.h"

namespace {

TEST(RechercheFichierFlou, ScoresRankExactBaseNamesFirst)
{
    EXPECT_EQ(RechercheFichierFlou::replier(QStringLiteral("Main_View.swift")), QStringLiteral("mainviewswift"));
    EXPECT_EQ(RechercheFichierFlou::replier(QStringLiteral("main view swift")), QStringLiteral("mainviewswift"));
    EXPECT_EQ(RechercheFichierFlou::replier(QStringLiteral("Élément-2.md")), QStringLiteral("element2md"));
    // Letters outside the basic plane are letters, and count one each.
    EXPECT_EQ(RechercheFichierFlou::replier(QStringLiteral("\U00020000\U00020001-x.md")),
              QStringLiteral("\U00020000\U00020001xmd"));
    const struct {
        const char *chemin;
        const char *requete;
        int score;
    } cas[] = {
        {"Sources/App/MainView.swift", "mainview", 4},
        {"Sources/App/MainView.swift", "mainviewswift", 3},
        {"Sources/App/MainView.swift", "mainv", 2},
        {"Sources/App/MainView.swift", "view", 1},
        {"Sources/App/MainView.swift", "other", 0},
        {"Sources/App/MainView.swift", "", 0},
        {"a/.env", "env", 4},
        {"a/", "a", 4},
        {"/", "x", 0},
    };
    for (const auto &c : cas)
        EXPECT_EQ(RechercheFichierFlou::score(QString::fromUtf8(c.chemin), QString::fromUtf8(c.requete)), c.score)
            << c.chemin << " / " << c.requete;
}

TEST(RechercheFichierFlou, FindsTheFirstPathOfTheBestScore)
{
    const QStringList chemins{"Sources/App/MainView.swift", "Tests/MainViewTests.swift", "docs/view.md",
                              QString::fromUtf8("notes/\U00020000\U00020001\U00020002.md")};
    const struct {
        const char *requete;
        std::optional<QString> attendu;
    } cas[] = {
        {"mainview", "Sources/App/MainView.swift"},
        {"mainv", "Sources/App/MainView.swift"}, // both start with it: the first wins
        {"main view tests", "Tests/MainViewTests.swift"},
        {"View", "docs/view.md"},                // a later path wins only with a higher score
        {"ab", std::nullopt},                    // under 3 useful characters
        {"-_ a b", std::nullopt},
        {"zorglub", std::nullopt},
        {"\U00020000\U00020001\U00020002", "notes/\U00020000\U00020001\U00020002.md"},
        {"\U00020000\U00020001", std::nullopt}, // two characters, four UTF-16 units
    };
    for (const auto &c : cas)
        EXPECT_EQ(RechercheFichierFlou::trouver(QString::fromUtf8(c.requete), chemins), c.attendu) << c.requete;
    EXPECT_EQ(RechercheFichierFlou::trouver(QStringLiteral("mainview"), {}), std::nullopt);
}

TEST(PhraseFichiers, SaysWhatTheAgentDidInOneSentence)
{
    wxtest::EnFrancais francais;
    EXPECT_EQ(PhraseFichiers::liste({}), QString());
    EXPECT_EQ(PhraseFichiers::liste({"a"}), QStringLiteral("a"));
    EXPECT_EQ(PhraseFichiers::liste({"a", "b"}), QStringLiteral("a et b"));
    EXPECT_EQ(PhraseFichiers::liste({"a", "b", "c"}), QStringLiteral("a, b et c"));
    using C = PhraseFichiers::Comptes;
    const struct {
        C comptes;
        qint64 yeux;
        bool sansReleve;
        const char *phrase;
    } cas[] = {
        {C{3, 1, 2, true}, 1, false, "codex a modifié 3 fichiers, créé un fichier et lu 2 fichiers, un mérite vos yeux."},
        {C{1, 0, 0, false}, 0, false, "codex a modifié un fichier."},
        {C{0, 2, 0, false}, 3, false, "codex a créé 2 fichiers, 3 méritent vos yeux."},
        {C{0, 0, 1, true}, 0, false, "codex a lu un fichier."},
        // Reads a source cannot report are no reads.
        {C{0, 0, 4, false}, 0, false, "codex n'a rien touché pour l'instant."},
        {C{}, 2, false, "codex n'a rien touché pour l'instant."},
        // Git could not look: what the agent's own reports hold is still said, nothing is no proof.
        {C{1, 0, 0, false}, 0, true, "codex a modifié un fichier."},
        {C{0, 0, 4, false}, 0, true, "Je n'ai pas pu voir ce que codex a touché : git n'a pas pu relever son dossier."},
        {C{}, 0, true, "Je n'ai pas pu voir ce que codex a touché : git n'a pas pu relever son dossier."},
    };
    for (const auto &c : cas)
        EXPECT_EQ(PhraseFichiers::enonce(QStringLiteral("codex"), c.comptes, c.yeux, c.sansReleve), QString::fromUtf8(c.phrase));
}

TEST(CibleFichiers, NamesHollowWordsAndUnknownAgents)
{
    const QStringList agents{"codex", "Élise"};
    using CF = Intents::CibleFichiers;
    const struct {
        const char *texte;
        CF cible;
    } cas[] = {
        {"qu est ce que codex a touche", {"codex", false}},
        {"qu est ce que elise a touche", {"Élise", false}},
        {"qu est ce qu il a touche", {}},
        {"qu est ce que zorglub a touche", {std::nullopt, true}},
        {"montre les fichiers de l agent", {}},
        {"montre les fichiers de zorglub", {std::nullopt, true}},
        {"montre les fichiers de la cod", {"codex", false}}, // a loose name resolves among the agents
        {"montre les fichiers", {}},
        {"a touche", {}},
    };
    for (const auto &c : cas)
        EXPECT_EQ(Intents::cibleFichiers(QString::fromUtf8(c.texte), agents), c.cible) << c.texte;
}

} // namespace
