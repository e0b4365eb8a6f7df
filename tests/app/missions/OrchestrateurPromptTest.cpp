#include "missions/OrchestrateurPrompt.h"
#include "support/TestSupport.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

Mission mission(QList<CritereFin> dod)
{
    Mission m = Mission::nouvelle(QStringLiteral("Export CSV"), QStringLiteral("Ajoute l'export CSV aux factures"), {},
                                  std::move(dod), QStringLiteral("M"));
    return m;
}

CritereFin critere(const QString &id, const QString &texte, bool satisfait = false)
{
    return CritereFin{id, texte, satisfait, std::nullopt};
}

} // namespace

TEST(OrchestrateurPrompt, ThePromptIsExact)
{
    QFile f(wxtest::fixture(QStringLiteral("missions/objectif.txt")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const Mission m = mission({critere("A", "Le bouton Exporter existe", true),
                               critere("B", "Le fichier s'ouvre dans un tableur")});
    EXPECT_EQ(OrchestrateurPrompt::prompt(m, {}), QString::fromUtf8(f.readAll()));

    // Without criteria, two empty lines follow the heading; journals are set apart by "---".
    const QString sans = OrchestrateurPrompt::prompt(mission({}), {"j1\nsuite", "j2"});
    EXPECT_TRUE(sans.contains(QStringLiteral("Definition of Done:\n\n\nLast finished tasks (journals):\nj1\nsuite\n---\nj2\n\nReply")));
}

TEST(OrchestrateurPrompt, JournalsOfFinishedTasks)
{
    TacheCrew t = TacheCrew::nouvelle(QStringLiteral("Relire"));
    t.agent = AgentKind::Verificateur;
    EXPECT_EQ(OrchestrateurJournaux::pour(t), QStringLiteral("Tâche : Relire (agent Blitz)"));
    t.raison = QString();
    t.journalExtrait = QStringLiteral("ligne 1\nligne 2");
    EXPECT_EQ(OrchestrateurJournaux::pour(t), QStringLiteral("Tâche : Relire (agent Blitz)\nligne 1\nligne 2"));
    t.raison = QStringLiteral("tout passe");
    EXPECT_EQ(OrchestrateurJournaux::pour(t),
              QStringLiteral("Tâche : Relire (agent Blitz)\nVerdict : tout passe\nligne 1\nligne 2"));
}

TEST(OrchestrateurPrompt, ReadsWhichCriteriaAreProvenAndTheNextTasks)
{
    const Mission m = mission({critere("A", "a", true), critere("B", "b"), critere("C", "c")});
    const struct {
        const char *reponse;
        QMap<QString, QString> satisfaits;
        QStringList titres;
    } cas[] = {
        {R"({"satisfaits":"1 et 3"})", {{"C", "c"}}, {}},
        {R"({"satisfaits":"2, 3, 3"})", {{"B", "b"}, {"C", "c"}}, {}},
        {R"({"satisfaits":[0,4]})", {}, {}},
        {R"({"satisfaits":[2,"3",2.5,null]})", {{"B", "b"}}, {}},
        {R"(D'après les journaux : {"satisfaits":[],"tasks":[{"title":"Ouvrir le fichier","agent":"Blitz"},
            {"titre":" "},{"role":"chef","titre":" Corriger "},"x"]})",
         {},
         {"Ouvrir le fichier", "Corriger"}},
        {R"({"satisfaits":[2],"taches":"aucune"})", {{"B", "b"}}, {}},
        {"pas de JSON", {}, {}},
    };
    for (const auto &c : cas) {
        const PasseOrchestrateur p = OrchestrateurPrompt::parse(QString::fromUtf8(c.reponse), m);
        EXPECT_EQ(p.satisfaits, c.satisfaits) << c.reponse;
        QStringList titres;
        for (const TacheCrew &t : p.taches)
            titres.append(t.titre);
        EXPECT_EQ(titres, c.titres) << c.reponse;
    }
    const auto p = OrchestrateurPrompt::parse(QStringLiteral(R"({"tasks":[{"title":"x","agent":"Blitz"},{"titre":"y","role":"chef"}]})"), m);
    EXPECT_EQ(p.taches[0].agent, AgentKind::Verificateur);
    EXPECT_EQ(p.taches[1].agent, AgentKind::Codeur);
    EXPECT_EQ(p.taches[0].id.size(), 36);
}

TEST(OrchestrateurPrompt, FallbackPassAndApplyingAPass)
{
    Mission m = mission({critere("A", "a", true), critere("B", "b"), critere("C", "c")});
    const PasseOrchestrateur repli = OrchestrateurPrompt::repli(m);
    ASSERT_EQ(repli.taches.size(), 2);
    EXPECT_EQ(repli.taches[0].titre, QStringLiteral("Valide le critère « b » et rapporte la preuve"));
    EXPECT_EQ(repli.taches[0].agent, AgentKind::Verificateur);
    EXPECT_EQ(repli.taches[1].titre, QStringLiteral("Fais avancer le critère « c »"));
    EXPECT_EQ(repli.taches[1].agent, AgentKind::Codeur);
    EXPECT_TRUE(repli.satisfaits.isEmpty());
    EXPECT_TRUE(OrchestrateurPrompt::repli(mission({critere("A", "a", true)})).estVide());

    m.passesSansProgres = 2;
    const Mission vide = PasseOrchestrateur::appliquer(m, {});
    EXPECT_EQ(vide.definitionOfDone, m.definitionOfDone);
    EXPECT_EQ(vide.passesTotal, 1);
    EXPECT_EQ(vide.passesSansProgres, 3);

    const Mission apres = PasseOrchestrateur::appliquer(m, {{{"B", "preuve b"}, {"A", "ignoré"}}, repli.taches});
    EXPECT_TRUE(apres.definitionOfDone[1].satisfait);
    EXPECT_EQ(apres.definitionOfDone[1].preuve, QStringLiteral("preuve b"));
    EXPECT_FALSE(apres.definitionOfDone[0].preuve); // already satisfied: left as it was
    EXPECT_EQ(apres.taches.size(), 2);
    EXPECT_EQ(apres.passesSansProgres, 0);
}
