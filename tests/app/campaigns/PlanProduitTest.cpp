#include "campaigns/PlanProduit.h"

#include "support/ImpressionQt.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

using F = FixtureAvant;

QJsonObject objet(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

TEST(PlanProduit, ReadsEveryLineAndNumbersItsErrors)
{
    struct Cas {
        const char *nom;
        QString texte;
        QStringList ids;
        QStringList erreurs;
    };
    const Cas cas[] = {
        {"empty", "", {}, {}},
        {"blanks and comments", "  \n\t\n   # note\n#x\n", {}, {}},
        {"one scenario", "{\"id\":\"a\"}", {"a"}, {}},
        // Every line-break character ends a line, so the pair counts an empty line between.
        {"crlf counted twice", "{\"id\":\"a\"}\r\nnope\r\n", {"a"}, {"ligne 3 illisible"}},
        {"other breaks",
         QStringLiteral("{\"id\":\"a\"}\u2028x\u0085{\"id\":\"b\"}\vy\fz\u2029{\"id\":\"c\"}"),
         {"a", "b", "c"},
         {"ligne 2 illisible", "ligne 4 illisible", "ligne 5 illisible"}},
        {"not objects",
         "[1]\n42\n\"texte\"\nnull\n{\"id\":\"a\"},",
         {},
         {"ligne 1 illisible", "ligne 2 illisible", "ligne 3 illisible", "ligne 4 illisible",
          "ligne 5 illisible"}},
        {"no usable id",
         "{\"id\":3}\n{\"id\":\"   \"}\n{\"dit\":\"x\"}",
         {},
         {"ligne 1 sans id", "ligne 2 sans id", "ligne 3 sans id"}},
        {"first id wins",
         "{\"id\":\"a\",\"dit\":\"un\"}\n\n{\"id\":\"  a \",\"dit\":\"deux\"}\n{\"id\":\"b\"}",
         {"a", "b"},
         {"ligne 3 : id dupliqué « a »"}},
        {"indented line and comment", "   {\"id\":\"a\"}  \n   # {\"id\":\"b\"}", {"a"}, {}},
        // A check that needs a number and has none cannot be judged: the line says so.
        {"required numbers",
         "{\"id\":\"a\",\"verite\":{\"genre\":\"document_taches\"}}\n"
         "{\"id\":\"b\",\"verite\":{\"genre\":\"document_taches\",\"n\":\"deux\"}}\n"
         "{\"id\":\"c\",\"verite\":{\"genre\":\"document_taches\",\"n\":2}}\n"
         "{\"id\":\"d\",\"verite\":{\"genre\":\"usage_realtime\",\"delta\":\"\"}}\n"
         "{\"id\":\"e\",\"verite\":{\"genre\":\"usage_realtime\",\"delta\":\"-1\"}}\n"
         "{\"id\":\"f\",\"verite\":{\"genre\":\"usage_realtime\",\"delta\":\"1.5\"}}",
         {"a", "b", "c", "d", "e", "f"},
         {"ligne 1 : le genre document_taches attend un nombre entier dans « n »",
          "ligne 2 : le genre document_taches attend un nombre entier dans « n »",
          "ligne 4 : le genre usage_realtime attend un nombre entier dans « delta »",
          "ligne 6 : le genre usage_realtime attend un nombre entier dans « delta »"}},
    };
    for (const Cas &c : cas) {
        const PlanProduit::Lecture lu = PlanProduit::lire(c.texte);
        QStringList ids;
        for (const ScenarioProduit &s : lu.scenarios)
            ids << s.id;
        EXPECT_EQ(ids, c.ids) << c.nom;
        EXPECT_EQ(lu.erreurs, c.erreurs) << c.nom;
    }
}

TEST(PlanProduit, DuplicateKeepsTheFirstLinesScenario)
{
    const auto lu = PlanProduit::lire("{\"id\":\"a\",\"dit\":\"un\"}\n{\"id\":\"a\",\"dit\":\"deux\"}");
    ASSERT_EQ(lu.scenarios.size(), 1);
    EXPECT_EQ(lu.scenarios.first().dit, "un");
}

TEST(PlanProduit, ReadsScenarioFieldsWithTheirDefaults)
{
    ScenarioProduit nu;
    nu.id = "ab";
    EXPECT_EQ(PlanProduit::scenario(objet(R"({"id":"  ab\t"})")), nu);

    ScenarioProduit plein;
    plein.id = "s1";
    plein.section = 4;
    plein.dit = "  ouvre Claude ";
    plein.canal = CanalProduit::wav;
    plein.mode = ModeProduit::realtime;
    plein.geste = GesteProduit::dictee;
    plein.avant = {F{F::Focus{"lea"}}, F{F::Musique{60}}};
    plein.verite = {"session_ouverte", {{"cli", "claude"}}};
    plein.attenduEchec = "route_absente";
    plein.dependCerveau = true;
    EXPECT_EQ(PlanProduit::scenario(objet(R"({"id":"s1","section":4,"dit":"  ouvre Claude ","canal":"wav",
        "mode":"realtime","geste":"dictee","avant":[{"focus":"lea"},{"musique":true}],
        "verite":{"genre":"session_ouverte","cli":"claude"},"attendu_echec":"route_absente",
        "depend_cerveau":true,"inconnu":1})")),
              plein);

    // A value of the wrong type, or a raw text in other letters, falls back to the default.
    struct Cas {
        const char *json;
        qint64 section;
        CanalProduit canal;
        ModeProduit mode;
        std::optional<GesteProduit> geste;
        qsizetype fixtures;
        bool cerveau;
    };
    const Cas cas[] = {
        {R"({"id":"x","canal":"WAV","mode":"REALTIME","geste":"Commande"})", 0, CanalProduit::texte,
         ModeProduit::local, std::nullopt, 0, false},
        {R"({"id":"x","mode":"fusion","geste":"conversation","section":2.5})", 0, CanalProduit::texte,
         ModeProduit::fusion, GesteProduit::conversation, 0, false},
        {R"({"id":"x","section":"3","depend_cerveau":"true","geste":1})", 0, CanalProduit::texte,
         ModeProduit::local, std::nullopt, 0, false},
        {R"({"id":"x","section":-7,"avant":[{"focus":"a"},"b",{"focus":"c"}]})", -7, CanalProduit::texte,
         ModeProduit::local, std::nullopt, 0, false},
        {R"({"id":"x","avant":{"focus":"a"},"verite":[1],"depend_cerveau":false})", 0, CanalProduit::texte,
         ModeProduit::local, std::nullopt, 0, false},
        {R"({"id":"x","avant":[{"focus":"a"},{}]})", 0, CanalProduit::texte, ModeProduit::local, std::nullopt,
         2, false},
    };
    for (const Cas &c : cas) {
        const auto s = PlanProduit::scenario(objet(c.json));
        ASSERT_TRUE(s) << c.json;
        EXPECT_EQ(s->section, c.section) << c.json;
        EXPECT_EQ(s->canal, c.canal) << c.json;
        EXPECT_EQ(s->mode, c.mode) << c.json;
        EXPECT_EQ(s->geste, c.geste) << c.json;
        EXPECT_EQ(s->avant.size(), c.fixtures) << c.json;
        EXPECT_EQ(s->dependCerveau, c.cerveau) << c.json;
        EXPECT_EQ(s->verite, VeriteProduit{}) << c.json;
    }
}

TEST(PlanProduit, ReadsEachFixtureCase)
{
    struct Cas {
        const char *json;
        FixtureAvant attendu;
    };
    const Cas cas[] = {
        {R"({"session":{"nom":"lea","tampon":"$ ls"}})", {F::Session{"claude", "lea", "$ ls"}}},
        {R"({"session":{"cli":"codex","nom":3}})", {F::Session{"codex", "", ""}}},
        {R"({"agrandir":"lea","focus":"max"})", {F::Agrandir{"lea"}}},
        {R"({"agrandir":1,"focus":"max"})", {F::Focus{"max"}}},
        {R"({"fichiers":{"agent":"lea","selection":"src/a.cpp"}})", {F::Fichiers{"lea", "src/a.cpp"}}},
        {R"({"mission":{"titre":"Migrer","tache_active":true}})", {F::Mission{"Migrer", true, false}}},
        {R"({"mission":{"tache_annulee":true,"tache_active":"oui"}})", {F::Mission{"", false, true}}},
        {R"({"approbations":["a","b"]})", {F::Approbations{{"a", "b"}}}},
        {R"({"approbations":["a",2],"skill":{"nom":"revue","actif":true}})", {F::Skill{"revue", true}}},
        {R"({"musique":{"volume":10}})", {F::Musique{60}}},
        {R"({"musique":null,"volume":25})", {F::Musique{25}}},
        {R"({"musique":"x","volume":"25"})", {F::Musique{60}}},
        {R"({"recette":{"nom":"matin"}})", {F::Recette{"matin"}}},
        {R"({"document":{"titre":"Notes"}})", {F::Document{"Notes"}}},
        {R"({"document":"Notes"})", {F::Inconnue{"document"}}},
        {R"({"session":"lea"})", {F::Inconnue{"session"}}},
        {R"({"zeta":1,"alpha":2})", {F::Inconnue{"alpha,zeta"}}},
        {R"({})", {F::Inconnue{""}}},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(PlanProduit::fixture(objet(c.json)), c.attendu) << c.json;
}

TEST(PlanProduit, TurnsTruthParametersIntoText)
{
    const VeriteProduit v = PlanProduit::verite(objet(
        R"({"genre":" parole ","a":"Texte","b":2.9,"c":-2.9,"d":true,"e":false,"f":[1],"g":{},"h":null,"i":12345678901})"));
    EXPECT_EQ(v.genre, " parole ");
    const QMap<QString, QString> attendu{{"a", "Texte"}, {"b", "2"}, {"c", "-2"},
                                         {"d", "1"},     {"e", "0"}, {"i", "12345678901"}};
    EXPECT_EQ(v.params, attendu);
    EXPECT_EQ(v.p("a"), "Texte");
    EXPECT_EQ(v.p("absent"), "");

    EXPECT_EQ(PlanProduit::verite(objet(R"({"genre":4,"x":"y"})")), (VeriteProduit{"", {{"x", "y"}}}));
}

TEST(PlanProduit, RawTextsAndRecordingNames)
{
    for (CanalProduit c : {CanalProduit::wav, CanalProduit::texte})
        EXPECT_EQ(CanalProduits::fromRaw(CanalProduits::toRaw(c)), c);
    for (ModeProduit m : {ModeProduit::local, ModeProduit::realtime, ModeProduit::fusion})
        EXPECT_EQ(ModesProduit::fromRaw(ModesProduit::toRaw(m)), m);
    for (GesteProduit g : {GesteProduit::commande, GesteProduit::dictee, GesteProduit::conversation})
        EXPECT_EQ(GestesProduit::fromRaw(GestesProduit::toRaw(g)), g);
    EXPECT_EQ(ModesProduit::toRaw(ModeProduit::fusion), "fusion");
    EXPECT_EQ(CanalProduits::fromRaw("Wav"), std::nullopt);

    ScenarioProduit s;
    s.id = " ouvre-lea\t";
    EXPECT_EQ(CorpusProduit::enregistrement("/corpus", s), "/corpus/ouvre-lea.wav");
}

} // namespace
