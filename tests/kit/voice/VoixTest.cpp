#include "kit/voice/ContratVoix.h"
#include "kit/voice/RealtimeFrame.h"
#include "kit/voice/RealtimeRequest.h"

#include <QJsonArray>
#include <gtest/gtest.h>

namespace {

TEST(OutilVoix, DescribesItsParametersAsAFunctionSchema)
{
    const OutilVoix outil{QStringLiteral("handle_command"), QStringLiteral("Fait la chose."),
                          {{QStringLiteral("text"), ParamVoix::Genre::texte, QStringLiteral("La demande"), true},
                           {QStringLiteral("valider"), ParamVoix::Genre::booleen, QStringLiteral("Envoyer"), false}}};
    const QJsonObject attendu{
        {"type", "function"},
        {"name", "handle_command"},
        {"description", "Fait la chose."},
        {"parameters", QJsonObject{{"type", "object"},
                                   {"properties", QJsonObject{{"text", QJsonObject{{"type", "string"}, {"description", "La demande"}}},
                                                              {"valider", QJsonObject{{"type", "boolean"}, {"description", "Envoyer"}}}}},
                                   {"required", QJsonArray{"text"}}}},
    };
    EXPECT_EQ(outil.json(), attendu);

    const OutilVoix vide{QStringLiteral("confirm"), QString(), {}};
    const QJsonObject parametres = vide.json().value("parameters").toObject();
    EXPECT_EQ(parametres, (QJsonObject{{"type", "object"}, {"properties", QJsonObject()}, {"required", QJsonArray()}}));

    // A repeated name: the later one describes it, and each required copy is listed.
    const OutilVoix double_{QStringLiteral("x"), QString(),
                            {{"a", ParamVoix::Genre::texte, "premier", true}, {"a", ParamVoix::Genre::booleen, "second", true}}};
    const QJsonObject schema = double_.json().value("parameters").toObject();
    EXPECT_EQ(schema.value("properties").toObject().value("a").toObject(),
              (QJsonObject{{"type", "boolean"}, {"description", "second"}}));
    EXPECT_EQ(schema.value("required").toArray(), (QJsonArray{"a", "a"}));

    const ContratVoix contrat{QStringLiteral("Sois bref."), {outil, vide}};
    ASSERT_EQ(contrat.outilsJSON().size(), 2);
    EXPECT_EQ(contrat.outilsJSON().at(1).toObject().value("name").toString(), QStringLiteral("confirm"));
}

TEST(ParamVoix, GenreRawValuesAreTheSchemaTypeNames)
{
    EXPECT_EQ(toRaw(ParamVoix::Genre::texte), QStringLiteral("string"));
    EXPECT_EQ(toRaw(ParamVoix::Genre::booleen), QStringLiteral("boolean"));
    EXPECT_EQ(genreFromRaw(QStringLiteral("boolean")), ParamVoix::Genre::booleen);
    EXPECT_EQ(genreFromRaw(QStringLiteral("string")), ParamVoix::Genre::texte);
    for (const char *autre : {"String", "bool", "number", ""})
        EXPECT_EQ(genreFromRaw(QString::fromUtf8(autre)), std::nullopt) << autre;
}

TEST(RealtimeFrame, TexteTakesOnlyJSONStringsUnchanged)
{
    const struct {
        const char *args;
        const char *attendu;
    } cas[] = {
        {R"({"text": "  lance les tests \n"})", "  lance les tests \n"},
        {R"({"text": 42})", ""},
        {R"({"text": true})", ""},
        {R"({"text": null})", ""},
        {R"({"text": ["a"]})", ""},
        {R"({"autre": "a"})", ""},
        {R"(["text"])", ""},
        {"lance les tests", ""},
        {"", ""},
    };
    for (const auto &c : cas)
        EXPECT_EQ(RealtimeFrame::commandText(QString::fromUtf8(c.args)), QString::fromUtf8(c.attendu)) << c.args;
    EXPECT_EQ(RealtimeFrame::texte(QStringLiteral("agent"), QStringLiteral(R"({"agent":"Merlin"})")), QStringLiteral("Merlin"));
}

TEST(RealtimeFrame, BooleenIsLenientAndFallsBackToTheDefault)
{
    const struct {
        const char *valeur; // the JSON of member "v"; nullptr leaves it out
        bool siVrai;        // result with default true
        bool siFaux;        // result with default false
    } cas[] = {
        {"true", true, true},       {"false", false, false},     {"2", true, true},
        {"0", false, false},        {"-0.5", true, true},        {"\" OUI \"", true, true},
        {"\"\\tOui\\t\"", true, true}, {"\"Non\"", false, false}, {"\"no\"", false, false},
        {"\"0\"", false, false},    {"\"yes\"", true, true},     {"\"1\"", true, true},
        {"\"peut-être\"", true, false}, {"\"\"", true, false},   {"\"oui\\n\"", true, false},
        {"null", true, false},      {"[]", true, false},         {"{}", true, false},
        {nullptr, true, false},
    };
    for (const auto &c : cas) {
        const QString args = c.valeur ? QStringLiteral("{\"v\": %1}").arg(QString::fromUtf8(c.valeur)) : QStringLiteral("{}");
        EXPECT_EQ(RealtimeFrame::booleen(QStringLiteral("v"), args, true), c.siVrai) << qPrintable(args);
        EXPECT_EQ(RealtimeFrame::booleen(QStringLiteral("v"), args, false), c.siFaux) << qPrintable(args);
    }
    EXPECT_TRUE(RealtimeFrame::booleen(QStringLiteral("v"), QStringLiteral("pas du JSON"), true));
    EXPECT_FALSE(RealtimeFrame::booleen(QStringLiteral("v"), QStringLiteral("[true]"), false));
}

TEST(RealtimeFrame, VerdictIsAJsonBooleanElseARefusal)
{
    const struct {
        const char *args;
        bool attendu;
    } cas[] = {
        {R"({"verdict": true})", true},
        {R"({"verdict": false})", false},
        {R"({"verdict": false, "note": "true"})", false},
        {R"({"verdict": 1})", true},
        {R"({"verdict": 0})", false},
        {R"({"verdict": "true"})", false},
        {R"({"verdict":null,"note":"not true"})", false},
        {R"({"verdict": 2})", false},
        {R"({"verdict": "TRUE"})", false},
        {R"({"verdict": "oui"})", false},
        {"c'est true", false},
        {"", false},
    };
    for (const auto &c : cas)
        EXPECT_EQ(RealtimeFrame::verdict(QString::fromUtf8(c.args)), c.attendu) << c.args;
}

TEST(RealtimeRequest, NamingSentenceListsTheTrimmedNames)
{
    EXPECT_EQ(RealtimeRequest::phraseDeNommage({QStringLiteral(" Merlin "), QString(), QStringLiteral("\tMilan")}),
              QStringLiteral("Les agents ouverts s'appellent Merlin, Milan. Nomme-les TOUJOURS par ces noms-là, JAMAIS "
                             "par le nom du CLI (« claude », « codex », « grok ») ni par un numéro."));
    const QString fixe = QStringLiteral("Les agents ouverts portent des noms PROPRES (Merlin, Milan, Harfang…) : "
                                        "nomme-les toujours par ce nom-là, JAMAIS par le nom du CLI (« claude », "
                                        "« codex », « grok »).");
    EXPECT_EQ(RealtimeRequest::phraseDeNommage({}), fixe);
    EXPECT_EQ(RealtimeRequest::phraseDeNommage({QStringLiteral("  "), QStringLiteral("\t")}), fixe);
}

} // namespace
