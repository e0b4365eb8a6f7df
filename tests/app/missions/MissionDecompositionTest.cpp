#include "missions/MissionDecomposition.h"
#include "missions/MissionGraphe.h"
#include "support/EnFrancais.h"
#include "support/TestSupport.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

QString fixture(const QString &nom)
{
    QFile f(wxtest::fixture(QStringLiteral("missions/") + nom));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << nom.toStdString();
    return QString::fromUtf8(f.readAll());
}

QStringList titres(const QList<TacheCrew> &taches)
{
    QStringList s;
    for (const TacheCrew &t : taches)
        s.append(t.titre);
    return s;
}

} // namespace

TEST(MissionDecomposition, ThePromptIsExactInBothLanguages)
{
    const QString demande = QStringLiteral("Ajoute l'export CSV « rapide » aux factures");
    {
        wxtest::EnFrancais fr;
        EXPECT_EQ(MissionDecomposition::prompt(demande, 3), fixture("decomposition-fr.txt"));
    }
    const auto avant = Langue::override();
    Langue::setOverride(AppLanguage::En);
    EXPECT_EQ(MissionDecomposition::prompt(demande, 3), fixture("decomposition-en.txt"));
    Langue::setOverride(avant);
}

TEST(MissionDecomposition, ReadsAPlanWithItsGraphAndCriteria)
{
    wxtest::EnFrancais fr;
    const auto plan = MissionDecomposition::parse(
        QStringLiteral(R"(Voici le plan :
```json
{"titre":"  Export CSV ","definition_of_done":["Le bouton existe"," ","Le fichier s'ouvre",3],
 "taches":[{"id":"t1","role":"Longue-Vue","titre":"Lire le code"},
           {"id":"t2","role":"codeur","title":"Écrire l'export","depends_on":[]},
           {"id":"t3","agent":"Blitz","titre":"Vérifier","depends_on":["t1","t2",7]}]}
```)"),
        QStringLiteral("ajoute l'export"));
    EXPECT_EQ(plan.titre, QStringLiteral("Export CSV"));
    ASSERT_EQ(plan.taches.size(), 3);
    EXPECT_EQ(plan.taches[0].agent, AgentKind::Chercheur);
    EXPECT_EQ(plan.taches[1].agent, AgentKind::Codeur);
    EXPECT_EQ(plan.taches[2].agent, AgentKind::Verificateur);
    EXPECT_EQ(plan.taches[2].dependsOn, (QStringList{plan.taches[0].id, plan.taches[1].id}));
    EXPECT_EQ(MissionGraphe::vagues(plan.taches),
              (QList<QStringList>{{plan.taches[0].id, plan.taches[1].id}, {plan.taches[2].id}}));
    ASSERT_EQ(plan.definitionOfDone.size(), 2);
    EXPECT_EQ(plan.definitionOfDone[1].texte, QStringLiteral("Le fichier s'ouvre"));
    EXPECT_FALSE(plan.definitionOfDone[0].satisfait);
    EXPECT_NE(plan.definitionOfDone[0].id, plan.definitionOfDone[1].id);
    EXPECT_TRUE(plan.reparations.isEmpty());
    for (const TacheCrew &t : plan.taches) {
        EXPECT_EQ(t.etat, EtatTache::EnAttente);
        EXPECT_EQ(t.id.size(), 36);
    }
}

TEST(MissionDecomposition, MendsTheModelsGraphAndSaysSo)
{
    wxtest::EnFrancais fr;
    const struct {
        const char *nom;
        const char *reponse;
        QStringList titres;
        QList<QList<int>> dependances; // by position
        QStringList reparations;
        const char *titre;
    } cas[] = {
        {"tableau nu sans ids", R"([{"titre":"Lire"},{"titre":"Écrire","depends_on":["t1"]}])", {"Lire", "Écrire"},
         {{}, {0}}, {}, "Lire"},
        {"inconnue, soi-même et boucle",
         R"({"taches":[{"id":"a","titre":"A","depends_on":["b","t9","a"]},{"id":"b","titre":"B","depends_on":["a"]}]})",
         {"A", "B"}, {{1}, {}}, {"dépendance inconnue « t9 » retirée", "1 dépendance(s) circulaire(s) coupée(s)"},
         "la demande"},
        {"objet sans titre : sa position compte",
         R"({"tasks":[{"role":"codeur"},{"step":"Deux","depends_on":["t1"]},{"titre":"Trois","depends_on":["t2"]}]})",
         {"Deux", "Trois"}, {{}, {0}}, {"dépendance inconnue « t1 » retirée"}, "la demande"},
        {"id repris par un objet suivant",
         R"({"taches":[{"id":"x","titre":"Un"},{"id":"x","titre":"Deux"},{"titre":"Trois","depends_on":["x"]}]})",
         {"Un", "Deux", "Trois"}, {{}, {}, {1}}, {}, "la demande"},
        {"titre seul, tâches sans titre", R"({"titre":"T","taches":[{"titre":"  "},{"role":"scribe"}]})", {}, {}, {},
         "T"},
        {"prose sans JSON", "Je ne peux pas découper cette mission.", {}, {}, {}, "la demande"},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.nom);
        const auto plan = MissionDecomposition::parse(QString::fromUtf8(c.reponse), QStringLiteral("la demande"));
        EXPECT_EQ(titres(plan.taches), c.titres);
        for (qsizetype i = 0; i < c.dependances.size() && i < plan.taches.size(); ++i) {
            QStringList attendues;
            for (int j : c.dependances[i])
                attendues.append(plan.taches[j].id);
            EXPECT_EQ(plan.taches[i].dependsOn, attendues) << i;
        }
        EXPECT_EQ(plan.reparations, c.reparations);
        EXPECT_EQ(plan.titre, QString::fromUtf8(c.titre));
    }
}

TEST(MissionDecomposition, RolesAndCriteriaForms)
{
    const struct {
        const char *role;
        AgentKind agent;
    } roles[] = {{"Longue-Vue", AgentKind::Chercheur}, {"longue vue", AgentKind::Chercheur},
                 {"MÉMOIRE", AgentKind::Scribe},       {"actions", AgentKind::Verificateur},
                 {"chef", AgentKind::Codeur},         {"Chef", AgentKind::Codeur},
                 {"scribe ", AgentKind::Codeur},      {"", AgentKind::Codeur},
                 {"fichier", AgentKind::Codeur},      {"verificateur", AgentKind::Verificateur}};
    for (const auto &r : roles)
        EXPECT_EQ(MissionDecomposition::agentPourRole(QString::fromUtf8(r.role)), r.agent) << r.role;

    const auto texte = MissionDecomposition::parse(
        QStringLiteral(R"({"definitionOfDone":"  tout compile ","taches":[{"titre":"A"}]})"), QStringLiteral("d"));
    ASSERT_EQ(texte.definitionOfDone.size(), 1);
    EXPECT_EQ(texte.definitionOfDone[0].texte, QStringLiteral("tout compile"));
    // A list under the first key wins over a text under the second.
    const auto liste = MissionDecomposition::parse(
        QStringLiteral(R"({"definition_of_done":[],"definitionOfDone":"x","taches":[{"titre":"A"}]})"), QStringLiteral("d"));
    EXPECT_TRUE(liste.definitionOfDone.isEmpty());
}

TEST(MissionDecomposition, TheFallbackIsOneTaskWithTheWholeRequest)
{
    const QString demande = QStringLiteral("Range le dépôt. Puis publie la version 2 avec un long texte qui dépasse");
    const auto plan = MissionDecomposition::repli(demande);
    EXPECT_EQ(plan.titre, QStringLiteral("Range le dépôt"));
    ASSERT_EQ(plan.taches.size(), 1);
    EXPECT_EQ(plan.taches[0].titre, demande);
    EXPECT_EQ(plan.taches[0].agent, AgentKind::Codeur);
    EXPECT_TRUE(plan.taches[0].dependsOn.isEmpty());
    EXPECT_TRUE(plan.definitionOfDone.isEmpty());
    EXPECT_TRUE(plan.reparations.isEmpty());
}
