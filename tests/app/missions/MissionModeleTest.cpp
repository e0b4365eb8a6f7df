#include "missions/Attention.h"
#include "missions/Mission.h"
#include "support/EnFrancais.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

const QDateTime lecture(QDate(2026, 3, 14), QTime(9, 5, 3, 250), QTimeZone::utc());

Mission lire(const QByteArray &json, bool *propre = nullptr)
{
    const auto m = Mission::depuisJson(QJsonDocument::fromJson(json).object(), lecture, propre);
    EXPECT_TRUE(m.has_value());
    return m.value_or(Mission{});
}

bool estIdentifiant(const QString &id)
{
    static const QRegularExpression forme(
        QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
    return forme.match(id).hasMatch();
}

} // namespace

TEST(MissionModele, AnEmptyObjectReadsAsANewMissionAndCountsAsClean)
{
    bool propre = true;
    const Mission m = lire("{}", &propre);
    EXPECT_TRUE(propre);
    EXPECT_TRUE(estIdentifiant(m.id)) << m.id.toStdString();
    EXPECT_NE(lire("{}").id, m.id); // a new id at each reading
    Mission attendue;
    attendue.id = m.id;
    attendue.creeeA = lecture;
    EXPECT_EQ(m, attendue);
    EXPECT_EQ(m.rails, RailsMission{});
}

TEST(MissionModele, NewRecordsTakeTheirDefaults)
{
    const Mission m = Mission::nouvelle(QStringLiteral("T"), QStringLiteral("D"), {TacheCrew::nouvelle("a")});
    EXPECT_TRUE(estIdentifiant(m.id));
    EXPECT_TRUE(estIdentifiant(m.taches[0].id));
    EXPECT_EQ(m.plafondParallele, 3);
    EXPECT_EQ(m.rails.seuilBlocage, 3);
    EXPECT_FALSE(m.rails.dureeMax);
    EXPECT_EQ(m.taches[0].agent, AgentKind::Codeur);
    EXPECT_EQ(m.taches[0].executeur, ExecuteurCible::Auto);
    EXPECT_EQ(TacheCrew::nouvelle("b", QStringLiteral("t2")).id, QStringLiteral("t2"));
    EXPECT_TRUE(estIdentifiant(CritereFin::nouveau("c").id));
}

TEST(MissionModele, ParallelCapIsAnIntegerClampedToOneToTwelve)
{
    const struct {
        const char *valeur;
        int attendu;
        bool propre;
    } cas[] = {{"0", 1, true}, {"40", 12, true}, {"7", 7, true}, {"-3", 1, true},
               {"2.5", 3, false}, {"\"5\"", 3, false}, {"null", 3, true}, {"1e300", 3, false}};
    for (const auto &c : cas) {
        bool propre = true;
        const Mission m = lire(QByteArray("{\"plafondParallele\":") + c.valeur + "}", &propre);
        EXPECT_EQ(m.plafondParallele, c.attendu) << c.valeur;
        EXPECT_EQ(propre, c.propre) << c.valeur;
    }
}

// A bad element drops only itself, and the read says so, so that the original is kept aside.
TEST(MissionModele, ABadTaskOrCriterionDropsAloneAndMarksTheRead)
{
    bool propre = true;
    const Mission m = lire(R"({"taches":[{"titre":"a"},"pas une tâche",{"titre":"b"}],
        "definitionOfDone":[{"id":"C1","texte":"ok","satisfait":true,"preuve":"vu"},{"id":"C2","texte":"sans"},
                            {"id":"C3","texte":"non","satisfait":false}]})",
                           &propre);
    EXPECT_FALSE(propre);
    ASSERT_EQ(m.taches.size(), 2);
    EXPECT_EQ(m.taches[0].titre, QStringLiteral("a"));
    EXPECT_EQ(m.taches[1].titre, QStringLiteral("b"));
    ASSERT_EQ(m.definitionOfDone.size(), 2);
    EXPECT_EQ(m.definitionOfDone[0], (CritereFin{"C1", "ok", true, QStringLiteral("vu")}));
    EXPECT_EQ(m.definitionOfDone[1].id, QStringLiteral("C3"));
}

TEST(MissionModele, KeysOfTheWrongKindFallBackOneByOne)
{
    const struct {
        const char *json;
        bool propre;
    } cas[] = {
        {R"({"statut":"finie","taches":[{"etat":"finie","agent":"Codeur","executeur":"Forge"}]})", false},
        {R"({"titre":7,"taches":"rien"})", false},
        {R"({"rails":{"dureeMax":60}})", false},
        {R"({"taches":[{"dependsOn":["A",3,"B"]}]})", false},
        {R"({"id":null,"titre":null,"taches":[{"outilCourant":"Bash","raison":null}],"inconnue":{"x":1}})", true},
    };
    for (const auto &c : cas) {
        bool propre = true;
        const Mission m = lire(c.json, &propre);
        EXPECT_EQ(propre, c.propre) << c.json;
        EXPECT_EQ(m.statut, EtatMission::Planifiee);
        EXPECT_TRUE(m.titre.isEmpty());
        EXPECT_EQ(m.rails, RailsMission{});
        for (const TacheCrew &t : m.taches) {
            EXPECT_EQ(t.etat, EtatTache::EnAttente);
            EXPECT_EQ(t.agent, AgentKind::Codeur);
            EXPECT_EQ(t.executeur, ExecuteurCible::Auto);
            EXPECT_FALSE(t.outilCourant);
        }
    }
    EXPECT_EQ(lire(R"({"taches":[{"dependsOn":["A",3,"B"]}]})").taches[0].dependsOn,
              (QStringList{"A", "B"}));
    EXPECT_EQ(lire(R"({"rails":{"seuilBlocage":5}})").rails, (RailsMission{std::nullopt, 5}));
    EXPECT_EQ(lire(R"({"rails":{"seuilBlocage":5,"dureeMax":90.5}})").rails, (RailsMission{90.5, 5}));
}

TEST(MissionModele, WritingLeavesOutWhatIsAbsentAndNeverTheLiveTool)
{
    TacheCrew t = TacheCrew::nouvelle(QStringLiteral("Écrire"), QStringLiteral("T1"));
    t.outilCourant = QStringLiteral("Bash");
    t.sessionHeadless = QStringLiteral("S");
    t.coutUSD = 0.25;
    const QJsonObject o = t.versJson();
    EXPECT_EQ(QStringList(o.keys()),
              (QStringList{"agent", "coutUSD", "dependsOn", "etat", "executeur", "id", "reprenable",
                           "sessionHeadless", "titre"}));
    EXPECT_EQ(o.value("executeur").toString(), QStringLiteral("auto"));

    bool propre = true;
    TacheCrew relue = TacheCrew::depuisJson(o, &propre).value();
    EXPECT_TRUE(propre);
    t.outilCourant.reset();
    EXPECT_EQ(relue, t);

    const QJsonObject c = CritereFin{"C", "t", false, std::nullopt}.versJson();
    EXPECT_EQ(QStringList(c.keys()), (QStringList{"id", "satisfait", "texte"}));
    EXPECT_EQ(QStringList(RailsMission{}.versJson().keys()), QStringList{"seuilBlocage"});
}

TEST(MissionModele, AFullMissionSurvivesAWriteAndAReadToTheMillisecond)
{
    TacheCrew a = TacheCrew::nouvelle("a", QStringLiteral("A"));
    a.agent = AgentKind::Verificateur;
    a.etat = EtatTache::EnRevue;
    a.executeur = ExecuteurCible::ClaudeHeadless;
    a.chantierId = "W";
    a.chantierChemin = "/tmp/w";
    a.raison = "r";
    a.journalExtrait = "j\nk";
    TacheCrew b = TacheCrew::nouvelle("b", QStringLiteral("B"));
    b.dependsOn = {"A"};
    b.executeur = ExecuteurCible::Forge;
    Mission m = Mission::nouvelle("T", "D", {a, b}, {CritereFin{"C", "x", true, QStringLiteral("p")}},
                                  QStringLiteral("M"), lecture.addMSecs(-123456789));
    m.statut = EtatMission::ArretBlocage;
    m.plafondParallele = 5;
    m.attenteValidation = m.relanceFaite = m.dodApprouve = true;
    m.rails = {3600.5, 2};
    m.passesSansProgres = 1;
    m.passesTotal = 4;

    bool propre = true;
    const QByteArray octets = QJsonDocument(m.versJson()).toJson(QJsonDocument::Compact);
    EXPECT_EQ(Mission::depuisJson(QJsonDocument::fromJson(octets).object(), lecture, &propre), m);
    EXPECT_TRUE(propre);
    EXPECT_EQ(m.versJson().keys().size(), 14);
}

TEST(MissionModele, TaskLookupAndLabels)
{
    wxtest::EnFrancais fr;
    const Mission m = Mission::nouvelle("T", "D", {TacheCrew::nouvelle("a", "A"), TacheCrew::nouvelle("b", "A")});
    EXPECT_EQ(m.tache("A")->titre, QStringLiteral("a"));
    EXPECT_FALSE(m.tache("a"));
    EXPECT_EQ(libelle(EtatMission::ArretBlocage), QStringLiteral("arrêtée — ça tourne en rond"));
    EXPECT_EQ(libelle(EtatTache::RateLimited), QStringLiteral("fenêtre épuisée"));
    for (EtatTache e : EtatsTache::tous)
        EXPECT_EQ(etatTacheFromRaw(toRaw(e)), e);
    for (EtatMission e : EtatsMission::tous)
        EXPECT_EQ(etatMissionFromRaw(toRaw(e)), e);
    EXPECT_EQ(toRaw(ExecuteurCible::ClaudeHeadless), QStringLiteral("claude-headless"));
    EXPECT_FALSE(executeurCibleFromRaw(QStringLiteral("Forge")));
    EXPECT_EQ(toRaw(Attention::BesoinDeVous), QStringLiteral("besoinDeVous"));
}
