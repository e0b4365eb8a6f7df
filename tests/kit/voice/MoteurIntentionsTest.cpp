#include "kit/voice/MoteurIntentions.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

using I = IntentionHarlune;
namespace MI = MoteurIntentions;

TEST(MoteurIntentions, FindsTheObjectInsideProseAndNothingElse)
{
    struct Cas {
        const char *reponse;
        bool verdict;
    };
    for (const Cas &c : {Cas{"Voici : {\"adressee\": true, \"confiance\": 0.9} fin.", true},
                         Cas{"```json\n{\"commandes\": []}\n```", true}, Cas{"{\"adressee\": true", false},
                         Cas{"} puis {", false}, Cas{"{[1, 2]}", false}, Cas{"[{\"a\": 1}]", true},
                         Cas{"pas de JSON du tout", false}})
        EXPECT_EQ(MI::decoder(QString::fromUtf8(c.reponse)).has_value(), c.verdict) << c.reponse;
}

TEST(MoteurIntentions, ReadsTheVerdictTolerantly)
{
    struct Cas {
        const char *json;
        bool adressee;
        double confiance;
    };
    for (const Cas &c :
         {Cas{"{}", true, 0}, Cas{R"({"directed_at_app": false})", false, 0},
          Cas{R"({"adressee": false, "directed_at_app": true})", false, 0},
          Cas{R"({"confiance": "0,8"})", true, 0.8}, Cas{R"({"confiance": 1.7})", true, 1},
          Cas{R"({"confiance": -0.2})", true, 0},
          Cas{R"({"confiance": "haute", "confidence": 0.9})", true, 0},
          Cas{R"({"confidence": 0.7})", true, 0.7}, Cas{R"({"confiance": " 0.8"})", true, 0}}) {
        const auto v = MI::decoder(QString::fromUtf8(c.json));
        ASSERT_TRUE(v) << c.json;
        EXPECT_EQ(v->adressee, c.adressee) << c.json;
        EXPECT_DOUBLE_EQ(v->confiance, c.confiance) << c.json;
    }
    const auto long_ = MI::decoder(QStringLiteral("{\"raison\": \"%1\"}").arg(QString(200, u'x')));
    EXPECT_EQ(long_->raison.size(), 120);
    // Counted in characters as seen: emoji are kept whole.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    QString emojis;
    for (int i = 0; i < 130; ++i)
        emojis += emoji;
    const auto enEmojis = MI::decoder(QStringLiteral("{\"raison\": \"%1\"}").arg(emojis));
    EXPECT_EQ(enEmojis->raison, emojis.left(240));
}

TEST(MoteurIntentions, ReadsEachCommandByItsAction)
{
    struct Cas {
        const char *json;
        std::optional<I> attendu;
    };
    const QList<Cas> cas{
        {R"({"action":"DICTER","text":"lance les tests"})", I{I::Dicter{"", "lance les tests", true}}},
        {R"({"action":"dicter","agent":"null","texte":" go ","valider":false})",
         I{I::Dicter{"", "go", false}}},
        {R"({"action":"dicter","agent":"Merlin"})", std::nullopt},
        {R"({"action":"focus","cible":"null","target":"Merlin"})", I{I::Focus{"Merlin"}}},
        {R"({"action":"aller_scene","nom":""})", std::nullopt},
        {R"({"action":"spawn_agent","agent":"codex","hote":"atlas"})",
         I{I::OuvrirAgent{"codex", "", "atlas"}}},
        {R"({"action":"open_browser","url":"https://example.org"})",
         I{I::OuvrirWeb{"https://example.org", false}}},
        {R"({"action":"lire","depuis_prompt":"oui"})", I{I::Lire{"", false}}},
        {R"({"action":"resumer","agent":"Milan"})", I{I::Resumer{"Milan"}}},
        {R"({"action":"etat"})", I{I::Etat{}}},
        {R"({"action":"repli","texte":"retiens ça"})", I{I::Repli{"retiens ça"}}},
        {R"({"action":"rien"})", std::nullopt},
        {R"({"action":42})", std::nullopt},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(MI::commande(QJsonDocument::fromJson(c.json).object()), c.attendu) << c.json;
}

TEST(MoteurIntentions, ExecutableFromTheThresholdWithACommand)
{
    VerdictIntentions v{true, 0.6, "", {I{I::Etat{}}}};
    EXPECT_TRUE(MI::executable(v));
    v.confiance = 0.59;
    EXPECT_FALSE(MI::executable(v));
    EXPECT_FALSE(MI::executable(
        *MI::decoder(R"({"adressee": true, "confiance": 1, "commandes": [{"action":"rien"}]})")));
    EXPECT_FALSE(MI::executable(VerdictIntentions{false, 1, "", {I{I::Etat{}}}}));
}

TEST(MoteurIntentions, ThePromptTellsTheWorldTheToolsAndTheAddress)
{
    const QString vide = MI::prompt(MondeVoix{}, {}, AdresseVoix::pressionTouche);
    EXPECT_TRUE(vide.contains(
        "LE PLATEAU, MAINTENANT. Le plateau est vide.\nCLIs d'agents installés : aucun.\n\nRENDS "
        "EXACTEMENT CE JSON"));
    EXPECT_TRUE(vide.endsWith(MI::queue(AdresseVoix::pressionTouche)));
    EXPECT_TRUE(vide.contains("AUCUNE balise ```.\n\nIMPORTANT — ON T'A EXPLICITEMENT"));
    EXPECT_TRUE(MI::prompt(MondeVoix{}, {"claude", "codex"}, AdresseVoix::microOuvert)
                    .contains("CLIs d'agents installés : claude, codex.\n"));
    EXPECT_TRUE(
        MI::queue(AdresseVoix::microOuvert).contains("\n  « on va faire un truc propre là » → rien\nMets"));
    EXPECT_EQ(AdressesVoix::depuisBrut("microOuvert"), AdresseVoix::microOuvert);
    EXPECT_EQ(AdressesVoix::depuisBrut("MicroOuvert"), std::nullopt);
}

} // namespace
