#include "missions/MissionCalcul.h"
#include "missions/TemplateTravail.h"
#include "support/EnFrancais.h"

#include <gtest/gtest.h>

TEST(TemplateTravail, FoundByNameAndBuiltOnce)
{
    wxtest::EnFrancais fr;
    const auto bugfix = TemplateTravail::trouver(QStringLiteral("  BugFix\n"));
    ASSERT_TRUE(bugfix);
    EXPECT_EQ(bugfix->nom, QStringLiteral("bugfix"));
    EXPECT_EQ(bugfix->id, TemplateTravail::trouver(QStringLiteral("bugfix"))->id);
    EXPECT_FALSE(TemplateTravail::trouver(QStringLiteral("hotfix")));
    const auto ce = TemplateTravail::trouver(QStringLiteral("compound-engineer"));
    ASSERT_TRUE(ce);
    EXPECT_EQ(ce->etapes.size(), 9);
    EXPECT_EQ(ce->variables, QStringList{"branche"});
    EXPECT_TRUE(ce->etapes.first().approbationGate);
    EXPECT_TRUE(ce->etapes.last().approbationGate);
    EXPECT_EQ(TemplateTravail::depuisJson(ce->versJson()), ce);
    EXPECT_FALSE(TemplateTravail::depuisJson(QJsonObject{{"id", "x"}}));
}

TEST(TemplateTravail, BugfixBecomesAChainOfFive)
{
    wxtest::EnFrancais fr;
    const QString demande = QStringLiteral("le bouton Valider ne répond plus");
    const Mission m = TemplateTravail::trouver(QStringLiteral("bugfix"))->instantier(demande);
    ASSERT_EQ(m.taches.size(), 5);
    EXPECT_EQ(m.taches[0].agent, AgentKind::Chercheur);
    EXPECT_EQ(m.taches[0].titre,
              QStringLiteral("Diagnostic : Diagnostique le bug « le bouton Valider ne répond plus » : cause probable, "
                             "fichier, commentaire. Produis un rapport de cause. Ne corrige pas encore."));
    EXPECT_TRUE(m.taches[0].dependsOn.isEmpty());
    for (int i = 1; i < 5; ++i)
        EXPECT_EQ(m.taches[i].dependsOn, QStringList{m.taches[i - 1].id});
    EXPECT_EQ(m.taches[4].agent, AgentKind::Verificateur);
    EXPECT_EQ(m.titre, MissionCalcul::titreCourt(demande, 60));
    EXPECT_EQ(m.demande, demande);
    EXPECT_EQ(m.statut, EtatMission::Planifiee);
    EXPECT_TRUE(m.definitionOfDone.isEmpty());
    EXPECT_EQ(m.plafondParallele, 3);
}

TEST(TemplateTravail, InstructionsThatAddNothingLeaveTheNameAlone)
{
    const TemplateTravail t{"id", "essai", "", {}, {{"Étape", AgentKind::Scribe, "{variable}", false},
                                                    {"{demande}", AgentKind::Codeur, "{demande}", false},
                                                    {"Trois", AgentKind::Codeur, "avec {variable}", false}}};
    const Mission sans = t.instantier(QStringLiteral("x"));
    EXPECT_EQ(sans.taches[0].titre, QStringLiteral("Étape"));
    EXPECT_EQ(sans.taches[1].titre, QStringLiteral("{demande} : x"));
    EXPECT_EQ(sans.taches[2].titre, QStringLiteral("Trois : avec "));
    EXPECT_EQ(t.instantier(QStringLiteral("x"), QStringLiteral("v")).taches[0].titre, QStringLiteral("Étape : v"));
    EXPECT_TRUE((TemplateTravail{"id", "vide", "", {}, {}}.instantier(QStringLiteral("x")).taches.isEmpty()));
}
