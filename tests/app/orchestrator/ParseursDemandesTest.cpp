// The recognisers tried on a request before any model: tables of what each one reads.
#include "orchestrator/Orchestrator.h"

#include <gtest/gtest.h>

namespace {

using O = Orchestrator;
using Coupe = O::Coupe;

TEST(ParseursDemandes, SplitFirstFollowupCutsAtTheFirstChainedAction)
{
    struct Cas {
        const char *demande;
        std::optional<Coupe> attendu;
    };
    const Cas cas[] = {
        {"ouvre le terminal puis lance claude", Coupe{"ouvre le terminal", "lance claude"}},
        {"ouvre le terminal et lance claude", Coupe{"ouvre le terminal", "lance claude"}},
        {"ouvre le terminal et claude", std::nullopt},
        {"Corrige le test. Lance la build", Coupe{"Corrige le test", "Lance la build"}},
        {"fix the build and after that deploy", Coupe{"fix the build", "deploy"}},
        {"fix the build and then deploy", Coupe{"fix the build", "deploy"}},
        {"range et ensuite lance", Coupe{"range", "lance"}},
        {"puis lance claude", std::nullopt},
        {"lance", std::nullopt},
        {"ouvre le terminal et puis lance claude", Coupe{"ouvre le terminal et", "lance claude"}},
        {"explique la politique de retry puis Merlin, lance les tests",
         Coupe{"explique la politique de retry", "Merlin, lance les tests"}},
        {"il a. Lance", std::nullopt}, // "a." holds one letter: no sentence end
        {"ouvre le terminal puis", std::nullopt},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(O::splitFirstFollowup(QString::fromUtf8(c.demande)), c.attendu) << c.demande;
}

TEST(ParseursDemandes, ActionVerbsAndLeadingWords)
{
    EXPECT_EQ(O::leadingWord("Corrige-le"), "corrige");
    EXPECT_EQ(O::leadingWord(" corrige"), "");
    EXPECT_TRUE(O::hasActionVerb("montre la ligne puis corrige-la"));
    EXPECT_FALSE(O::hasActionVerb("montre la ligne 12"));
}

TEST(ParseursDemandes, CanvasPlacesFocusAndConnections)
{
    const QStringList places{"poste", "missions", "crew", "memoire", "notes"};
    struct Cas {
        const char *demande;
        std::optional<QString> place;
    };
    for (const Cas &c : {Cas{"va aux missions", "missions"}, Cas{"montre l'équipe", "crew"},
                         Cas{"retourne au poste", "poste"}, Cas{"reviens", "poste"},
                         Cas{"note que le build casse", std::nullopt}, Cas{"va voir le desktop", "poste"},
                         Cas{"lance les tests", std::nullopt},
                         // A card request, even one that says "montre", is not a move.
                         Cas{"montre la tendance de l'équipe", std::nullopt},
                         Cas{"affiche-moi le tableau de bord de la crew", std::nullopt}})
        EXPECT_EQ(O::canvasNavIntent(QString::fromUtf8(c.demande), places), c.place) << c.demande;

    for (const char *oui : {"mets de la musique", "arrête la music", "lance le focus"})
        EXPECT_TRUE(O::isFocusIntent(QString::fromUtf8(oui))) << oui;
    EXPECT_FALSE(O::isFocusIntent("focus"));

    // The bare order for the browser card; a page asked for goes the web's way.
    for (const char *oui : {"ouvre le navigateur", "Ouvre le navigateur.", "montre-moi le navigateur", "open the browser",
                            "ouvrir le navigateur intégré"})
        EXPECT_TRUE(O::isBrowserIntent(QString::fromUtf8(oui))) << oui;
    // A screen asked for by an open terminal's name; any other name is not this order's.
    const QStringList noms{"Merlin", "Milan"};
    const struct {
        const char *demande;
        std::optional<QString> agent;
    } lectures[] = {{"lis l'écran de Merlin", "Merlin"}, {"Lis-moi l’écran de milan.", "Milan"},
                    {"relis l'ecran de Merlin", "Merlin"}, {"read Merlin's screen", "Merlin"},
                    {"read the screen of Milan", "Milan"}, {"lis l'écran de Faucon", std::nullopt},
                    {"lis le document", std::nullopt}, {"lis l'écran", std::nullopt}};
    for (const auto &l : lectures)
        EXPECT_EQ(O::lectureEcranIntent(QString::fromUtf8(l.demande), noms), l.agent) << l.demande;

    for (const char *non : {"navigateur", "ouvre le navigateur sur stripe.com", "ferme le navigateur",
                            "ouvre la doc dans le navigateur", "ouvre un agent claude"})
        EXPECT_FALSE(O::isBrowserIntent(QString::fromUtf8(non))) << non;

    EXPECT_EQ(O::connectionsIntent("montre les connexions"), true);
    EXPECT_EQ(O::connectionsIntent("cache les connexions"), false);
    EXPECT_EQ(O::connectionsIntent("mes connexions"), std::nullopt);
    EXPECT_EQ(O::connectionsIntent("montre puis cache les connexions"), true);
}

TEST(ParseursDemandes, VideoAndNotionSearches)
{
    struct Cas {
        const char *demande;
        std::optional<QString> requete;
    };
    for (const Cas &c :
         {Cas{"joue jazz manouche", "jazz manouche"}, Cas{"mets jazz manouche", std::nullopt},
          Cas{"cherche des tutos sur YouTube", "tutos"}, Cas{"mets de la musique", std::nullopt},
          Cas{"job jazz manouche", "jazz manouche"}, Cas{"o la mission", std::nullopt},
          Cas{"joue x", std::nullopt}, Cas{"mets du Brassens sur you tube", "Brassens"},
          // Counted in characters; an ellipsis, which folds to three dots, moves no cut.
          Cas{"joue 🎷", std::nullopt}, Cas{"joue 🎷🎷", "🎷🎷"}, Cas{"cherche des tutos… sur YouTube", "tutos…"}})
        EXPECT_EQ(O::youtubeSearchQuery(QString::fromUtf8(c.demande)), c.requete) << c.demande;

    for (const Cas &c :
         {Cas{"cherche le compte rendu dans Notion", "le compte rendu"}, Cas{"notion", std::nullopt},
          Cas{"search notion for roadmap", "for roadmap"}, Cas{"cherche la recette", std::nullopt},
          Cas{"cherche le compte rendu… dans Notion", "le compte rendu…"},
          Cas{"cherche 🎷 dans Notion", std::nullopt}})
        EXPECT_EQ(O::notionSearchQuery(QString::fromUtf8(c.demande)), c.requete) << c.demande;
}

TEST(ParseursDemandes, RolesCalledByNameAndNotes)
{
    using P = std::pair<AgentKind, QString>;
    struct Cas {
        const char *demande;
        std::optional<P> appel;
    };
    for (const Cas &c :
         {Cas{"Blitz, vérifie le build", P{AgentKind::Verificateur, "vérifie le build"}},
          Cas{"Forge: écris un script", P{AgentKind::Codeur, "écris un script"}},
          Cas{"Chef", P{AgentKind::Chef, ""}},
          Cas{"recherche la doc de Qt", P{AgentKind::Chercheur, "la doc de Qt"}},
          Cas{"mission: migrer l'auth", P{AgentKind::Chef, "migrer l'auth"}},
          Cas{"Merlin, lance les tests", std::nullopt},
          // The message is cut where the name ends in the request as written.
          Cas{"Blitz… vérifie le build", P{AgentKind::Verificateur, "vérifie le build"}},
          Cas{"Ve\u0301rificateur lance les tests", P{AgentKind::Verificateur, "lance les tests"}}})
        EXPECT_EQ(O::addressedAgent(QString::fromUtf8(c.demande)), c.appel) << c.demande;

    struct Note {
        const char *demande;
        std::optional<QString> note;
    };
    for (const Note &c : {Note{"note: acheter du lait", "acheter du lait"}, Note{"Note que le build casse", "le build casse"},
                          Note{"ajoute une note : rappeler le plombier", "rappeler le plombier"},
                          Note{"prends note de rappeler le plombier", "rappeler le plombier"},
                          Note{"jot down a note: buy milk", "buy milk"}, Note{"ajoute un terminal", std::nullopt},
                          Note{"note", std::nullopt}})
        EXPECT_EQ(O::parseNote(QString::fromUtf8(c.demande)), c.note) << c.demande;
}

} // namespace
