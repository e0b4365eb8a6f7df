// The issue filed for a forge deliverable: what the journal tells, the title, the description
// and the Linear team's templates.
#include "forge/ForgeBrief.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

QJsonObject json(const char *texte)
{
    return QJsonDocument::fromJson(texte).object();
}

} // namespace

TEST(ForgeJournalLecture, TheDiagnosticKeepsTheMissionTheToolCountAndTheVerdictsInJournalOrder)
{
    const QString journal = QStringLiteral(
        R"({"detail":"un CSV des ventes","ts":"2026-05-02T09:14:03Z","type":"mission"}
{"detail":"{}","outil":"lire_fichier","ts":"t","type":"outil"}
pas du JSON
{"detail":"{}","outil":"ecrire_fichier","ts":"t","type":"outil"}

{"detail":"{}","outil":"lancer_python","ts":"t","type":"outil"}
{"detail":"ventes.csv : 2 lignes au lieu de 3","ts":"t","type":"rejet"}
{"detail":"ventes.csv : 3 lignes","ts":"t","type":"livraison"}
)");
    EXPECT_EQ(ForgeJournalLecture::diagnostic(journal),
              QStringLiteral("Mission : un CSV des ventes\nOutils exécutés : 3\n✗ ventes.csv : 2 lignes au lieu de 3\n"
                             "✓ ventes.csv : 3 lignes"));
    EXPECT_EQ(ForgeJournalLecture::diagnostic(QString()), QStringLiteral("Outils exécutés : 0"));
}

TEST(ForgeJournalLecture, ThePythonScriptsComeFromScriptOrCodeUntrimmedAndSkipWhatIsNotJSON)
{
    const QString journal = QStringLiteral(
        R"({"detail":"{\"script\":\"print(1)\\n\"}","outil":"lancer_python","ts":"t","type":"outil"}
{"detail":"pas du json","outil":"lancer_python","ts":"t","type":"outil"}
{"detail":"{\"script\":\"print(9)\"}","outil":"ecrire_fichier","ts":"t","type":"outil"}
{"detail":"{\"code\":\"import csv\"}","outil":"lancer_python","ts":"t","type":"outil"}
{"detail":"{\"script\":\"   \"}","outil":"lancer_python","ts":"t","type":"outil"}
)");
    EXPECT_EQ(ForgeJournalLecture::scriptsPython(journal),
              (QStringList{QStringLiteral("print(1)\n"), QStringLiteral("import csv"), QStringLiteral("   ")}));
}

TEST(ForgeBrief, TheTitleIsOneLineCutAtTheLimitAndNeverEmpty)
{
    const struct {
        QString mission;
        QString titre;
    } cas[] = {
        {QStringLiteral("un CSV\ndes ventes\r\nde mai"), QStringLiteral("Forge — un CSV des ventes de mai")},
        {QString(100, u'a'), QStringLiteral("Forge — ") + QString(80, u'a') + QStringLiteral("…")},
        {QString(80, u'b'), QStringLiteral("Forge — ") + QString(80, u'b')},
        {QStringLiteral(" \t "), QStringLiteral("Forge — artefact")},
        {QString(), QStringLiteral("Forge — artefact")},
        {QStringLiteral("a\u2028b\u0085c"), QStringLiteral("Forge — a b c")},
        // Counted as characters: an emoji is one, never halved at the cut.
        {QString(79, u'c') + QStringLiteral("😀"),
         QStringLiteral("Forge — ") + QString(79, u'c') + QStringLiteral("😀")},
        {QString(79, u'c') + QStringLiteral("😀😀"),
         QStringLiteral("Forge — ") + QString(79, u'c') + QStringLiteral("😀…")},
    };
    for (const auto &c : cas)
        EXPECT_EQ(ForgeBrief::titre(c.mission, 80), c.titre) << c.mission.toStdString();
}

TEST(ForgeBrief, TheDescriptionHoldsItsSectionsOnlyWhenTheyHaveSomething)
{
    EXPECT_EQ(ForgeBrief::description(QStringLiteral("m"), QString(), {}, {}),
              QStringLiteral("## Contexte\n\nMission demandée : m\n\n---\n_Issue pré-remplie par Forge (Harlune)._"));
    EXPECT_EQ(ForgeBrief::description(QStringLiteral("m"), QStringLiteral("Outils exécutés : 1"),
                                      {QStringLiteral("print(1)"), QStringLiteral(" \n ")}, {QStringLiteral("sortants/a.csv")}),
              QStringLiteral("## Contexte\n\nMission demandée : m\n"
                             "\n### Diagnostic\n\n```\nOutils exécutés : 1\n```\n"
                             "\n## Livrable\n\n- `sortants/a.csv`\n"
                             "\n## Script reproductible\n\n```python\nprint(1)\n```\n"
                             "\n---\n_Issue pré-remplie par Forge (Harlune)._"));
    EXPECT_TRUE(ForgeBrief::description(QStringLiteral("m"), QString(), {}, {QStringLiteral("a"), QStringLiteral("b")})
                    .contains(QStringLiteral("\n## Livrables\n\n- `a`\n- `b`\n")));
}

TEST(ForgeLinearTemplates, TheTeamIsTheConfiguredOneElseTheFirst)
{
    const QJsonObject reponse = json(R"({"data":{"teams":{"nodes":[
        {"id":"e","key":"ENG","templates":[{"id":"t-e","name":"Eng"}]},
        {"id":"o","key":"OPS","defaultIssueTemplateId":"t-o","templates":{"nodes":[{"id":"t-o","name":"Ops"},{"id":"x"}]}}]}}})");
    const struct {
        std::optional<QString> cle;
        QString premier;
    } cas[] = {{QStringLiteral("ops"), QStringLiteral("Ops")}, {std::nullopt, QStringLiteral("Eng")}, {QStringLiteral("XYZ"), QStringLiteral("Eng")}};
    for (const auto &c : cas) {
        const TemplatesLinear t = ForgeLinearTemplates::parse(reponse, c.cle);
        ASSERT_FALSE(t.templates.isEmpty());
        EXPECT_EQ(t.templates.first().name, c.premier) << c.cle.value_or("—").toStdString();
    }
    const TemplatesLinear ops = ForgeLinearTemplates::parse(reponse, QStringLiteral("OPS"));
    EXPECT_EQ(ops.templates, (QList<LinearTemplate>{{QStringLiteral("t-o"), QStringLiteral("Ops")}})) << "a template without a name is skipped";
    EXPECT_EQ(ops.defaultId, QStringLiteral("t-o"));
    EXPECT_EQ(ForgeLinearTemplates::parse(json(R"({"data":{"teams":{"nodes":[]}}})"), std::nullopt), TemplatesLinear{});
    EXPECT_EQ(ForgeLinearTemplates::parse(json(R"({"errors":[{"message":"non"}]})"), std::nullopt), TemplatesLinear{});
    EXPECT_EQ(ForgeLinearTemplates::parseTeamNode(json(R"({"defaultIssueTemplateId":"","templates":[]})")).defaultId, std::nullopt);
    EXPECT_EQ(ForgeLinearTemplates::parseTeamNode(json(R"({"defaultIssueTemplate":{"id":"d"}})")).defaultId, QStringLiteral("d"));
}

TEST(ForgeLinearTemplates, TheTemplateIsTheLongestNamedThenTheDefaultThenOneCalledDefault)
{
    const LinearTemplate incident{QStringLiteral("i"), QStringLiteral("Incident")};
    const LinearTemplate critique{QStringLiteral("c"), QStringLiteral("Incident critique")};
    const LinearTemplate feature{QStringLiteral("f"), QStringLiteral("Feature")};
    const LinearTemplate parDefaut{QStringLiteral("d"), QStringLiteral("Par défaut")};
    const struct {
        QList<LinearTemplate> templates;
        QString mission;
        std::optional<QString> defaut;
        std::optional<LinearTemplate> choisi;
    } cas[] = {
        {{incident, feature}, QStringLiteral("un rapport des ventes"), QStringLiteral("i"), std::nullopt},
        {{incident, critique}, QStringLiteral("utilise le modèle Incident critique"), std::nullopt, critique},
        {{incident, feature}, QStringLiteral("avec le gabarit"), QStringLiteral("i"), incident},
        {{incident, parDefaut}, QStringLiteral("prends un template"), std::nullopt, parDefaut},
        {{incident, feature}, QStringLiteral("prends un template"), std::nullopt, std::nullopt},
        {{}, QStringLiteral("prends un template"), std::nullopt, std::nullopt},
    };
    for (const auto &c : cas)
        EXPECT_EQ(ForgeLinearTemplates::choisir(c.templates, c.mission, c.defaut), c.choisi) << c.mission.toStdString();
}
