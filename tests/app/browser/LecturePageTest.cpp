#include "browser/LecturePage.h"
#include "browser/PendingPageAction.h"

#include "shell/AppLanguage.h"

#include "support/ImpressionQt.h"

#include <gtest/gtest.h>

namespace {

class LecturePage : public ::testing::Test {
protected:
    void SetUp() override { Langue::setOverride(AppLanguage::Fr); }
    void TearDown() override { Langue::setOverride(std::nullopt); }
};

TEST_F(LecturePage, PageActionsCarryTheirTitleAndScript)
{
    using S = WebPilot::PageActionSpec;
    const auto clic = PendingPageAction::from(S{S::Cas::click, QStringLiteral("Envoyer"), {}}, QStringLiteral("exemple.fr"));
    EXPECT_EQ(clic.label, QStringLiteral("Envoyer"));
    EXPECT_EQ(clic.value, std::nullopt);
    EXPECT_EQ(clic.title(), QStringLiteral("Cliquer sur « Envoyer »"));
    EXPECT_TRUE(clic.script.startsWith(QStringLiteral("(function(){var needle=\"envoyer\";"))) << clic.script.toStdString();

    const auto saisie = PendingPageAction::from(S{S::Cas::fill, QStringLiteral("Ville"), QStringLiteral("Paris")}, "h");
    EXPECT_EQ(saisie.title(), QStringLiteral("Écrire « Paris» dans « Ville »"));
    EXPECT_EQ(saisie.script, WebPilot::pageFillScript(QStringLiteral("Ville"), QStringLiteral("Paris")));

    const auto envoi = PendingPageAction::from(S{S::Cas::submit, {}, {}}, "h");
    EXPECT_TRUE(envoi.label.isEmpty());
    EXPECT_EQ(envoi.title(), QStringLiteral("Valider le formulaire"));
    EXPECT_NE(clic.id, envoi.id);

    // A label that could end the script's string stays inside its literal.
    const auto piege = PendingPageAction::from(S{S::Cas::click, QStringLiteral("a\"<b>&\n\u2028"), {}}, "h");
    EXPECT_TRUE(piege.script.contains(QStringLiteral("var needle=\"a\\\"\\u003Cb\\u003E\\u0026\\n\\u2028\";")))
        << piege.script.toStdString();

    EXPECT_EQ(PendingPageActions::fromRaw(QStringLiteral("fill")), PendingPageAction::Kind::fill);
    EXPECT_EQ(PendingPageActions::fromRaw(QStringLiteral("Fill")), std::nullopt);
}

TEST_F(LecturePage, TheFirstJsonObjectOfAnAnswer)
{
    struct Cas {
        const char *nom;
        const char *texte;
        std::optional<QString> attendu;
    };
    const Cas cas[] = {
        {"prose around", "Voici : {\"a\":1} et voilà {\"b\":2}", "{\"a\":1}"},
        {"a brace in a string", "{\"a\":\"}{\",\"b\":{\"c\":\"\\\"}\"}}", "{\"a\":\"}{\",\"b\":{\"c\":\"\\\"}\"}}"},
        {"the first never closes", "{\"a\":1 puis {\"b\":2}", std::nullopt},
        {"no brace", "rien du tout", std::nullopt},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(ExtractionParser::jsonObjectSubstring(QString::fromUtf8(c.texte)), c.attendu) << c.nom;
}

TEST_F(LecturePage, ExtractionAnswersGiveFieldsAndSummaryOrNothing)
{
    using F = ExtractedField;
    struct Cas {
        const char *nom;
        const char *reponse;
        std::optional<ExtractionResult> attendu;
    };
    const Cas cas[] = {
        {"fields and summary in prose",
         "Bien sûr ! {\"fields\":[{\"label\":\"Prix\",\"value\":\"12 €\"}],\"summary\":\"  Un prix. \\n\"} Voilà.",
         ExtractionResult{{F{"Prix", "12 €"}}, "Un prix."}},
        {"numbers and Booleans as text, empty values dropped",
         "{\"fields\":[{\"label\":\"n\",\"value\":3},{\"label\":\"x\",\"value\":2.5},{\"label\":\"b\",\"value\":true},"
         "{\"label\":\"vide\",\"value\":\"\"},{\"value\":\"sans libellé\"}]}",
         ExtractionResult{{F{"n", "3"}, F{"x", "2.5"}, F{"b", "1"}, F{"", "sans libellé"}}, ""}},
        {"one row that is not an object drops every row",
         "{\"fields\":[{\"label\":\"a\",\"value\":\"1\"},\"b\"],\"summary\":\"Reste.\"}", ExtractionResult{{}, "Reste."}},
        {"no rows and a blank summary", "{\"fields\":[],\"summary\":\"   \"}", std::nullopt},
        {"not JSON", "Je ne peux pas lire cette page.", std::nullopt},
        {"an array at the top", "[{\"summary\":\"x\"}]", ExtractionResult{{}, "x"}},
        {"broken JSON", "{\"summary\": x}", std::nullopt},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(ExtractionParser::parse(QString::fromUtf8(c.reponse)), c.attendu) << c.nom;
}

TEST_F(LecturePage, LocateAnswersGiveAnIndexOrNothing)
{
    struct Cas {
        const char *reponse;
        std::optional<int> attendu;
    };
    const Cas cas[] = {
        {"{\"index\": 4}", 4},  {"Le bon : {\"index\": 2.9} !", 2}, {"{\"index\": \"4\"}", std::nullopt},
        {"{\"index\": null}", std::nullopt}, {"{\"index\": true}", std::nullopt}, {"{\"index\": -1}", std::nullopt},
        {"index 4", std::nullopt},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(PageLocateParser::parse(QString::fromUtf8(c.reponse)), c.attendu) << c.reponse;
}

TEST_F(LecturePage, PromptsHoldTheRequestAndThePageBetweenTheirMarkers)
{
    const QString p = ExtractionPrompt::make(QStringLiteral("  le prix ? \n"), QStringLiteral("Prix : 12 €"));
    EXPECT_TRUE(p.startsWith(QStringLiteral("Tu lis le texte brut d'une page web. Demande de l'utilisateur : « le prix ? »\n\n")));
    EXPECT_TRUE(p.endsWith(QStringLiteral("--- TEXTE DE LA PAGE ---\nPrix : 12 €\n--- FIN DU TEXTE ---")));
    EXPECT_TRUE(ExtractionPrompt::make(QStringLiteral(" "), QString()).contains(QStringLiteral("« Résume l'essentiel de la page. »")));

    const QString l = PageLocatePrompt::make(QString(), QStringLiteral("[{\"i\":0}]"));
    EXPECT_TRUE(l.startsWith(QStringLiteral("Une action a DÉJÀ été autorisée sur une page web : « l'élément demandé ».\n")));
    EXPECT_TRUE(l.contains(QStringLiteral(":\n[{\"i\":0}]\n\nRéponds UNIQUEMENT")));
    EXPECT_TRUE(l.endsWith(QStringLiteral("Ne choisis rien d'autre que l'élément demandé.")));
}

TEST_F(LecturePage, AReadingSaysItsSummaryItsFirstFieldOrWhatItHas)
{
    using F = ExtractedField;
    struct Cas {
        const char *nom;
        std::optional<ExtractionResult> resultat;
        QString extrait;
        QString attendu;
    };
    const Cas cas[] = {
        {"the summary", ExtractionResult{{F{"Prix", "12 €"}}, "Un prix."}, "", "Un prix."},
        {"the first field", ExtractionResult{{F{"Prix", "12 €"}, F{"Taxe", "2 €"}}, ""}, "", "Prix : 12 €."},
        {"the raw text", std::nullopt, "du texte", "Voici le texte de la page."},
        {"nothing", std::nullopt, "", "La page est vide."},
    };
    for (const Cas &c : cas)
        EXPECT_EQ((PageReading{QUuid::createUuid(), "h", "r", c.resultat, c.extrait}.spoken()), c.attendu) << c.nom;
    const QUuid id = QUuid::createUuid();
    EXPECT_EQ((PageReading{id, "a", "b", std::nullopt, "x"}), (PageReading{id, "c", "d", std::nullopt, "y"}));
    EXPECT_EQ((F{"a", "b"}.identite()), (F{"a", "b"}.identite()));
    EXPECT_NE((F{"a", "b"}.identite()), (F{"a", "c"}.identite()));
}

} // namespace
