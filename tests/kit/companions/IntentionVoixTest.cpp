#include "kit/companions/ComptesRendusRavinel.h"
#include "kit/companions/IntentionVoix.h"
#include "kit/companions/PlateauMac.h"

#include <gtest/gtest.h>

namespace {

using ComptesRendusVoix::EtatAgent;
using I = IntentionVoix;

TEST(ToucheTerminal, RecognisesTheSpokenNamesOfEachKey)
{
    struct Cas {
        const char *mot;
        std::optional<ToucheTerminal> touche;
    };
    const Cas cas[] = {
        {"Entrée", ToucheTerminal::entree()},       {"ENTER", ToucheTerminal::entree()},
        {"valider", ToucheTerminal::entree()},      {" échap ", ToucheTerminal::echap()},
        {"flèche haut", ToucheTerminal::haut()},    {"Flèche-bas", ToucheTerminal::bas()},
        {"Ctrl-C", ToucheTerminal::interruption()}, {"contrôle c", ToucheTerminal::interruption()},
        {"tab", ToucheTerminal::tabulation()},      {"compléter", ToucheTerminal::tabulation()},
        {"espace", std::nullopt},               {"", std::nullopt},
        {" !? ", std::nullopt},                 {"entrée entrée", std::nullopt},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(ToucheTerminal::reconnue(QString::fromUtf8(c.mot)), c.touche) << c.mot;

    EXPECT_EQ(ToucheTerminal::haut().octets, QByteArray("\x1b[A"));
    EXPECT_EQ(ToucheTerminal::bas().octets, QByteArray("\x1b[B"));
    QStringList ids;
    QByteArray simples;
    for (const ToucheTerminal &t : ToucheTerminal::toutes()) {
        ids << t.id;
        if (t.octets.size() == 1)
            simples += t.octets;
    }
    EXPECT_EQ(ids, (QStringList{"entree", "echap", "ctrl-c", "haut", "bas", "tab"}));
    EXPECT_EQ(simples, QByteArray("\r\x1b\x03\t"));
}

TEST(IntentionVoix, DecodesThePhonesToolCalls)
{
    struct Cas {
        const char *nom;
        const char *args;
        IntentionVoix attendu;
    };
    const Cas cas[] = {
        {"regarder_agent", R"({"agent":"Merlin"})", {I::Regarder{"Merlin"}}},
        {"dicter", R"({"agent":"","texte":" relance les tests "})", {I::Dicter{"", " relance les tests ", true}}},
        {"dicter", R"({"texte":"ls","valider":false})", {I::Dicter{"", "ls", false}}},
        {"dicter", R"({"texte":"ls","valider":"non"})", {I::Dicter{"", "ls", false}}},
        {"touche", R"({"touche":"Échap","agent":"Milan"})", {I::Touche{ToucheTerminal::echap(), "Milan"}}},
        {"touche", R"({"touche":"page suivante"})", {I::Inconnue{"touche « page suivante »"}}},
        {"touche", R"({})", {I::Inconnue{"touche «  »"}}},
        {"ouvrir_ici", R"({"agent":"codex"})", {I::OuvrirIci{"codex", "", ""}}},
        {"ouvrir_ici", R"({"agent":"claude","consigne":"relis","machine":"banc","cli":"x"})",
         {I::OuvrirIci{"claude", "relis", "banc"}}},
        {"rebrancher", R"({"agent":"Merlin"})", {I::Rebrancher{"Merlin"}}},
        {"detacher", R"({"agent":"Merlin"})", {I::Detacher{"Merlin"}}},
        {"lire", R"({"agent":42})", {I::Lire{""}}},
        {"etat", R"(garbage)", {I::Etat{}}},
        {"confirm", R"({"verdict":true})", {I::Verdict{true}}},
        {"confirm", R"({"verdict":"true"})", {I::Verdict{false}}},
        {"demander_hermes", R"({"texte":"télécharge la série"})", {I::DemanderHermes{"télécharge la série"}}},
        {"focus", R"({"cible":"Merlin"})", {I::PlateauMac{{CommandeControle::Focus{"Merlin"}}}}},
        {"aller_scene", R"({"nom":"Atelier"})", {I::PlateauMac{{CommandeControle::AllerScene{"Atelier"}}}}},
        {"ouvrir_agent", R"({"cli":"claude","dossier":"/srv/app","hote":"banc"})",
         {I::PlateauMac{{CommandeControle::OuvrirAgent{"claude", "/srv/app", "banc"}}}}},
        {"ouvrir_web", R"({"cible":"example.org","externe":true})",
         {I::PlateauMac{{CommandeControle::OuvrirWeb{"example.org", true}}}}},
        {"Focus", R"({"cible":"Merlin"})", {I::Inconnue{"Focus"}}},
        {"fermer", R"({"cible":"Merlin"})", {I::Inconnue{"fermer"}}},
        {"", "", {I::Inconnue{""}}},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(IntentionVoix::decoder(QString::fromUtf8(c.nom), QString::fromUtf8(c.args)), c.attendu)
            << c.nom << " " << c.args;
}

TEST(IntentionVoix, OnlyTheTripsToAnotherMachineAreLong)
{
    const IntentionVoix longues[] = {{I::DemanderHermes{"x"}}, {I::PlateauMac{{CommandeControle::Etat{}}}}};
    const IntentionVoix courtes[] = {{I::Regarder{}}, {I::Dicter{}},   {I::Touche{ToucheTerminal::entree(), {}}},
                                     {I::OuvrirIci{}}, {I::Rebrancher{}}, {I::Detacher{}},
                                     {I::Lire{}},      {I::Verdict{}},    {I::Inconnue{}},
                                     {I::Etat{}}};
    for (const IntentionVoix &i : longues)
        EXPECT_TRUE(i.estLongue()) << i.cas.index();
    for (const IntentionVoix &i : courtes)
        EXPECT_FALSE(i.estLongue()) << i.cas.index();
}

TEST(ComptesRendusRavinel, SaysWhatThePhoneDid)
{
    namespace C = ComptesRendusVoix;
    const QStringList huit = {"claude", "codex", "gemini", "grok", "opencode", "cursor", "kimi", "aider"};
    const std::pair<QString, QString> cas[] = {
        {C::dicte("Merlin", true), "Envoyé à Merlin."},
        {C::dicte("Merlin", false), "Tapé dans Merlin, pas encore envoyé."},
        {C::regarde("Milan"), "Milan est à l'écran."},
        {C::touche(ToucheTerminal::interruption(), "Milan"), "Ctrl-C envoyé à Milan."},
        {C::ouvert("Merlin", "claude", "", false), "claude ouvert — il s'appelle Merlin."},
        {C::ouvert("Merlin", "claude", "banc", true), "claude ouvert sur banc — il s'appelle Merlin. Je lui passe la consigne."},
        {C::cliIntrouvable(" zed ", huit),
         "Je ne connais pas d'agent «  zed  ». J'ai claude, codex, gemini, grok, opencode, cursor."},
        {C::cliIntrouvable("  ", {"claude"}), "Quel agent j'ouvre ? J'ai claude."},
        {C::rebranche("Merlin"), "Je rebranche Merlin."},
        {C::detache("Merlin"), "Merlin est détaché — il continue là-bas."},
        {C::lecture("Merlin", "\n  $ make\n ok \n\n"), "Écran de Merlin :\n$ make\n ok"},
        {C::lecture("Merlin", " \n\t"), "L'écran de Merlin est vide."},
        {C::etat(QList<EtatAgent>{}), "Aucun agent au ravinel."},
        {C::etat(QList<EtatAgent>{{"Merlin", ""}, {"Milan", "travaille"}}), "Merlin : , Milan : travaille."},
        {C::agentIntrouvable("Zorro", {"Merlin", "Milan"}), "Je ne vois pas d'agent « Zorro ». Il y a Merlin, Milan."},
        {C::agentIntrouvable("Zorro", {}), "Aucun agent au ravinel pour l'instant."},
        {C::aucunAgentRegarde(), "Aucun agent à l'écran — dites-moi lequel."},
        {C::inconnue("touche « page »"), "Je ne sais pas faire ça d'ici : touche « page »."},
    };
    for (const auto &[obtenu, attendu] : cas)
        EXPECT_EQ(obtenu, attendu);
}

TEST(ComptesRendusRavinel, TellsTheMacAndThePhoneTogether)
{
    PlateauMac deux;
    deux.scene = "Atelier";
    deux.agents = {{"Merlin", "travaille"}, {"Milan", ""}};
    PlateauMac sansAgent;
    sansAgent.scene = "Atelier";
    PlateauMac sansScene;
    sansScene.agents = {{"Merlin", "attend"}};
    const QList<EtatAgent> ici = {{"Ana", "travaille"}, {"Bob", ""}};

    struct Cas {
        const char *nom;
        QList<EtatAgent> ravinel;
        std::optional<PlateauMac> mac;
        QString attendu;
    };
    const Cas cas[] = {
        {"nothing anywhere", {}, std::nullopt, "Aucun agent au ravinel."},
        {"a Mac without agents counts as none", {}, sansAgent, "Aucun agent au ravinel."},
        {"two Mac agents, none on the phone", {}, deux,
         "Sur le Mac, scène Atelier : Merlin : travaille, Milan. Rien n'est branché au ravinel : pour taper chez "
         "l'un d'eux, il faut d'abord le brancher ici."},
        {"both", ici, sansScene, "Sur le Mac : Merlin : attend. Au ravinel : Ana : travaille, Bob."},
        {"the phone alone", ici, std::nullopt, "Au ravinel : Ana : travaille, Bob."},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(ComptesRendusVoix::etat(c.ravinel, c.mac), c.attendu) << c.nom;
}

TEST(PlateauMac, TellsTheBoardInSentences)
{
    PlateauMac plein;
    plein.scene = "Atelier";
    plein.autresScenes = {"Revue", "Nuit"};
    plein.agents = {{"Merlin", "travaille"}, {"Milan", "sur « Revue »"}};
    plein.crew = {"Hermes", "Notes"};
    plein.theme = "Aube";
    plein.dossier = "/srv/app";
    plein.ancrages = {{"Merlin", "Atelier", "harlune-claude", ""}};
    EXPECT_EQ(plein.recit(), "SCÈNE VISIBLE sur le Mac : « Atelier ». Autres scènes : « Revue », « Nuit ». Agents "
                             "ouverts là-bas : Merlin (travaille), Milan (sur « Revue »). Fenêtres du cockpit : Hermes, "
                             "Notes.");

    PlateauMac themeSeul;
    themeSeul.theme = "Aube";
    EXPECT_EQ(themeSeul.recit(), QString());
    PlateauMac crewSeul;
    crewSeul.crew = {"Hermes"};
    EXPECT_EQ(crewSeul.recit(), "Fenêtres du cockpit : Hermes.");
}

} // namespace
