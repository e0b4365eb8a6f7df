#include "scenes/SceneWorkspace.h"

#include "support/EnFrancais.h"
#include "support/ImpressionQt.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

TEST(SceneWorkspace, LabelsAScenesByNameAndHost)
{
    struct Cas {
        QString nom;
        std::optional<QString> hote;
        QString attendu;
    };
    const Cas cas[] = {
        {"Api", std::nullopt, "Api"},
        {"Api", "", "Api"},
        {"Prod", "prod", "prod"},
        // Same word once case, accents and surrounding blanks are folded: the host, as written.
        {"été", " ÉTÉ\n", " ÉTÉ\n"},
        {" Ｐｒｏｄ ", "prod", "prod"},
        {"Api", "Prod", "Prod · Api"},
        {"Prod", "Prod2", "Prod2 · Prod"},
        {"", "nas", "nas · "},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom.toStdString() + " / " + c.hote.value_or("<none>").toStdString());
        EXPECT_EQ(SceneWorkspace::libelle(c.nom, c.hote), c.attendu);
    }
}

TEST(SceneWorkspace, TheMainSceneIsLocalAndEmpty)
{
    const SceneWorkspace &principale = SceneWorkspace::principale();
    EXPECT_EQ(principale.id, "principale");
    EXPECT_TRUE(principale.terminaux.isEmpty());
    EXPECT_EQ(principale.hote, std::nullopt);
    // Named in the interface language of its first use, whichever ran first in this process.
    EXPECT_TRUE(principale.nom == "Scène principale" || principale.nom == "Main scene")
        << principale.nom.toStdString();
    EXPECT_EQ(principale.libelle(), principale.nom);
}

} // namespace

namespace {

SceneWorkspace sceneEspace(QString nom, std::optional<QString> hote = std::nullopt,
                           std::optional<QString> dossier = std::nullopt)
{
    return {.id = nom, .nom = nom, .dossier = std::move(dossier), .hote = std::move(hote)};
}

TEST(SceneWorkspace, NewNamesCountOnAndSkipTakenNames)
{
    wxtest::EnFrancais fr;
    EXPECT_EQ(SceneWorkspace::nomNeuf({}), "Scène 1");
    // Starts at 3 (two scenes plus one), finds 3 taken and moves on.
    EXPECT_EQ(SceneWorkspace::nomNeuf({SceneWorkspace::principale(), sceneEspace("Scène 3")}), "Scène 4");
    // Plain text equality, not the folded name.
    EXPECT_EQ(SceneWorkspace::nomNeuf({sceneEspace("scène 2")}), "Scène 2");
}

TEST(SceneWorkspace, FoldersAreNormalisedAndNamed)
{
    wxtest::EnFrancais fr;
    const QString home = QDir::homePath();
    struct Cas {
        QString entree, local, distant;
    };
    const Cas cas[] = {
        {"~/src/app//", home + "/src/app", "~/src/app"},
        {"/", "/", "/"},
        {"~", home, "~"},
        {" /a/b ", " /a/b ", "/a/b"},
        {" ~/src/app/\n", " ~/src/app/\n", "~/src/app"},
        {"", "", ""},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.entree.toStdString());
        EXPECT_EQ(SceneWorkspace::normaliserDossier(c.entree), c.local);
        EXPECT_EQ(SceneWorkspace::normaliserDossierDistant(c.entree), c.distant);
    }

    EXPECT_EQ(SceneWorkspace::nomDeDossier("/"), "Scène");
    EXPECT_EQ(SceneWorkspace::nomDeDossier(""), "Scène");
    EXPECT_EQ(SceneWorkspace::nomDeDossier("~"), QDir::home().dirName());
    EXPECT_EQ(SceneWorkspace::nomDeDossier("/srv/api/"), "api");
    for (const char *vide : {"~", "/", "  ", "~/"})
        EXPECT_EQ(SceneWorkspace::nomDeDossierDistant(vide), "") << vide;
    EXPECT_EQ(SceneWorkspace::nomDeDossierDistant("~/app/"), "app");
}

TEST(SceneWorkspace, FindsScenesByFolderAndByName)
{
    const QList<SceneWorkspace> scenes{
        sceneEspace("Distante", "nas", "/srv/api"),
        sceneEspace("Locale", std::nullopt, "/srv/api/"),
        sceneEspace("été"),
    };
    EXPECT_EQ(SceneWorkspace::indexDuDossier(scenes, "/srv/api"), 1);
    EXPECT_EQ(SceneWorkspace::indexDuDossier({scenes[0]}, "/srv/api"), std::nullopt) << "remote never";
    EXPECT_EQ(SceneWorkspace::indexDuDossier(scenes, "/srv/API"), std::nullopt) << "case-sensitive";

    EXPECT_EQ(SceneWorkspace::indexDuNom(scenes, "  \n"), std::nullopt);
    EXPECT_EQ(SceneWorkspace::indexDuNom(scenes, "ÉTÉ"), 2);
    EXPECT_EQ(SceneWorkspace::indexDuNom(scenes, "nas"), 0);
    EXPECT_EQ(SceneWorkspace::indexDuNom(scenes, "api"), 0) << "by folder name, remote or not";
    // Name before host, host before folder, whatever the list order.
    const QList<SceneWorkspace> rivales{sceneEspace("x", std::nullopt, "/home/prod"),
                                        sceneEspace("y", "prod"), sceneEspace("prod")};
    EXPECT_EQ(SceneWorkspace::indexDuNom(rivales, "Prod"), 2);
    EXPECT_EQ(SceneWorkspace::indexDuNom(rivales.mid(0, 2), "Prod"), 1);
    EXPECT_EQ(SceneWorkspace::indexDuNom(rivales.mid(0, 1), "Prod"), 0);
    // The main scene also answers to its id, as the door's `--nom principale` says it; any
    // name, host or folder that says the same comes first.
    const QList<SceneWorkspace> avecPrincipale{scenes[2], SceneWorkspace::principale()};
    for (const char *dit : {"principale", " PRINCIPALE ", "Principale"})
        EXPECT_EQ(SceneWorkspace::indexDuNom(avecPrincipale, dit), 1) << dit;
    EXPECT_EQ(
        SceneWorkspace::indexDuNom(
            {SceneWorkspace::principale(), sceneEspace("x", std::nullopt, "/w/principale")}, "principale"),
        1);
    EXPECT_EQ(SceneWorkspace::indexDuNom(avecPrincipale, "princip"), std::nullopt);
}

TEST(SceneWorkspace, PurgeKeepsLiveIdsInOrderWithRepeats)
{
    EXPECT_EQ(SceneWorkspace::purger({"a", "b", "a", "c"}, {"a", "c"}), (QStringList{"a", "a", "c"}));
    EXPECT_TRUE(SceneWorkspace::purger({"a", "b"}, {}).isEmpty());
}

TEST(SceneWorkspace, ReadingIsTolerantKeyByKey)
{
    wxtest::EnFrancais fr;
    const auto lire = [](const char *json) {
        return SceneWorkspace::depuisJson(QJsonDocument::fromJson(json).object());
    };
    EXPECT_EQ(SceneWorkspace::depuisJson(QJsonValue(QStringLiteral("scène"))), std::nullopt);

    const auto nue = lire(R"({"nom": "Docs"})");
    ASSERT_TRUE(nue);
    EXPECT_EQ(nue->nom, "Docs");
    EXPECT_EQ(QUuid::fromString(nue->id).isNull(), false);
    EXPECT_EQ(nue->id, nue->id.toUpper());
    EXPECT_TRUE(nue->agents.isEmpty() && nue->positions.isEmpty() && nue->filsLocaux.isEmpty());
    EXPECT_EQ(nue->plan, PlanFenetres::Grille);
    EXPECT_TRUE(nue->planAuto);

    const auto abimee = lire(R"({"id": 4, "plan": "mosaique", "planAuto": "non", "dossier": null,
        "hote": 3, "vueLe": "hier", "agents": ["chef", 2], "tailles": {"a": [1, "2"]},
        "filsLocaux": {"s": "f", "t": 1}, "tmuxLocaux": ["hl-1"], "inconnue": true})");
    ASSERT_TRUE(abimee);
    EXPECT_EQ(abimee->nom, "Scène");
    EXPECT_EQ(abimee->plan, PlanFenetres::Grille);
    EXPECT_TRUE(abimee->planAuto);
    EXPECT_EQ(abimee->dossier, std::nullopt);
    EXPECT_EQ(abimee->hote, std::nullopt);
    EXPECT_EQ(abimee->vueLe, std::nullopt);
    EXPECT_TRUE(abimee->agents.isEmpty() && abimee->tailles.isEmpty() && abimee->filsLocaux.isEmpty());
    EXPECT_EQ(abimee->tmuxLocaux, QStringList{"hl-1"});
}

TEST(SceneWorkspace, WritesEveryKeyButAnAbsentFolderHostOrVisit)
{
    SceneWorkspace s = sceneEspace("Docs");
    s.positions.insert("term.1", {1.5, -2});
    s.plan = PlanFenetres::PreviewAgents;
    const QJsonObject o = s.versJson();
    EXPECT_EQ(o.keys(), (QStringList{"agents", "epingles", "filsLocaux", "id", "nom", "plan", "planAuto",
                                     "positions", "tailles", "terminaux", "tmuxDistants", "tmuxLocaux"}));
    EXPECT_EQ(o.value("plan").toString(), "previewAgents");
    EXPECT_EQ(o.value("positions").toObject().value("term.1").toArray(), (QJsonArray{1.5, -2}));
    EXPECT_EQ(SceneWorkspace::depuisJson(o), s);

    s.dossier = "/srv";
    s.hote = "nas";
    s.vueLe = 12.5;
    EXPECT_EQ(SceneWorkspace::depuisJson(s.versJson()), s);
}

} // namespace
