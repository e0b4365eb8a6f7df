#include "intents/Intents.h"

#include <gtest/gtest.h>

namespace {

using I = IntentADE;

struct CasTag {
    IntentADE intent;
    QString tag;
};

} // namespace

// The tags that normalise their argument, and the defaults that stand for an absent one.
TEST(IntentsTag, NormalisesArgumentsAsEachCaseSays)
{
    const QList<CasTag> cas{
        {I::OuvrirTerminalDansDossier{std::nullopt, "Mon Projet"}, "terminal:ouvrir:auto@mon projet"},
        {I::OuvrirTerminalDansDossier{AgentCLI::codex(), "Élan-Vital"}, "terminal:ouvrir:codex@elan vital"},
        {I::OuvrirTerminalSurHote{AgentCLI::claude(), " Studio Mac "}, "terminal:distant:claude@studio mac"},
        {I::EnvoyerReferences{{{"Claude", 2}, {"codex", 5}}, true}, "doc:dispatch:claude#2+codex#5+coche"},
        {I::EnvoyerReferences{{}, false}, "doc:dispatch:"},
        {I::FermerTout{""}, "plateau:fermer-tout:-"},
        {I::FermerTout{"le Codeur"}, "plateau:fermer-tout:le Codeur"},
        {I::AnnulerRelais{""}, "relais:annuler:tous"},
        {I::AnnulerRelais{"Merlin"}, "relais:annuler:merlin"},
        {I::NouvelleSceneDistante{"Atlas", std::nullopt}, "scene:neuve:distante:atlas"},
        {I::NouvelleSceneDistante{"Atlas", "Projets Web"}, "scene:neuve:distante:atlas@projets web"},
        {I::NouvelleSceneLocale{std::nullopt}, "scene:neuve:vierge"},
        {I::CreerRelais{{"la mission", true, DeclencheurRelais::besoin, {ActionRelais::Prevenir{}}}},
         "relais:creer:mission:besoin"},
        {I::CreerRelais{{"Mérlin", false, DeclencheurRelais::fini, {ActionRelais::Dormir{}}}},
         "relais:creer:merlin:fini"},
        {I::ReglerIndicatifs{{}}, "terminal:indicatifs:usine"},
        {I::ReglerIndicatifs{{"Zoé", " Émile "}}, "terminal:indicatifs:zoe+emile"},
        {I::AgrandirFenetre{std::nullopt}, "fenetre:agrandir:regard"},
        {I::AgrandirFenetre{"Claude Code"}, "fenetre:agrandir:Claude Code"},
        {I::StageLentille{"Merlin"}, "stage:entrer:merlin"},
        {I::FermerFenetre{std::nullopt}, "fenetre:fermer:toutes"},
        {I::RetournerFenetres{AgentKind::Scribe}, "fenetre:retourner:scribe"},
        {I::ChoisirPlan{PlanFenetres::PreviewAgents}, "plan:previewAgents"},
        {I::ChoisirTheme{"Encre"}, "theme:encre"},
        {I::ChoisirTheme{"Bleu Pétrole"}, "theme:bleu petrole"},
        {I::ChoisirTheme{"Chasse de nuit"}, "theme:chasse"},
        {I::ChoisirAmbiance{"dejante"}, "ambiance:dejante"},
        {I::AjouterTaches{{"relire", "tester", "livrer"}}, "doc:taches:3"},
        {I::OuvrirFichierNomme{"src/App/Main.CPP"}, "fichiers:fichier:main.cpp"},
        {I::OuvrirFichiers{std::nullopt}, "fichiers:ouvrir:suiveur"},
        {I::MontrerTacheEnFenetre{std::nullopt}, "mission:montrer:courante"},
        {I::ResumerTerminal{"Atlas"}, "terminal:resumer:atlas"},
        {I::Musique{{CommandeMusique::Volume{40}}}, "musique:volume:40"},
        {I::Musique{{CommandeMusique::Reprise{}}}, "musique:reprise"},
        {I::LancerTemplate{"revue : tout"}, "mission:template"},
        {I::CreerJob{"veille", {JobPlanning::Quotidien{8, 30}}}, "job:creer"},
        {I::EpinglerFichier{}, "fichiers:epingler"},
    };
    for (const CasTag &c : cas)
        EXPECT_EQ(Intents::tag(c.intent), c.tag) << c.tag.toStdString();
}

TEST(IntentADE, EqualWhenSameCaseAndSamePayload)
{
    EXPECT_NE(IntentADE(I::BasculerSkill{"revue", std::nullopt}),
              IntentADE(I::BasculerSkill{"revue", false}));
    EXPECT_EQ(IntentADE(I::BasculerSkill{"revue", false}), IntentADE(I::BasculerSkill{"revue", false}));
    EXPECT_NE(IntentADE(I::Retenir{"a"}), IntentADE(I::ChercherMemoire{"a"}));
    EXPECT_NE(IntentADE(I::OuvrirTerminal{AgentCLI::claude()}), IntentADE(I::OuvrirTerminal{std::nullopt}));
    EXPECT_NE(IntentADE(I::Musique{{CommandeMusique::Volume{40}}}),
              IntentADE(I::Musique{{CommandeMusique::Volume{41}}}));

    // A copy is the same intent, and reads back the case it holds.
    const IntentADE original = I::EnvoyerANomme{"merlin", "lance les tests"};
    const IntentADE copie = original;
    EXPECT_EQ(copie, original);
    ASSERT_NE(copie.si<I::EnvoyerANomme>(), nullptr);
    EXPECT_EQ(copie.si<I::EnvoyerANomme>()->texte, "lance les tests");
    EXPECT_EQ(copie.si<I::ParlerAHermes>(), nullptr);
    EXPECT_EQ(copie.rang(), 35u);
}
