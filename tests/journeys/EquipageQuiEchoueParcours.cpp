#include "journeys/ParcoursReels.h"

#include "support/OutilsReels.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

// A user's crew missions run by the real claude, without a terminal, against the model
// stand-in, claude's login given only in the `env` of ~/.claude/settings.json (as the terminals
// and the brain read it): a one-task mission runs and ends done; a task whose run fails shows
// failed with the tool's own words, on its card and in the history, and the mission waits for
// the user instead of working for ever; a mission whose judge answers something unreadable is
// not done while its criteria stay unchecked, and once resumed, the next wave the judge asks for
// comes after the finished work and the mission ends done with its criteria met.
namespace {

using wxtest::TourModele;

QJsonObject annexe(const QStringList &si, const QString &texte)
{
    return QJsonObject{{QStringLiteral("si"), QJsonArray::fromStringList(si)},
                       {QStringLiteral("texte"), texte}};
}

const QString orchestrateur = QStringLiteral("You are the goal orchestrator");

class EquipageQuiEchoue : public wxtest::ParcoursReels {
protected:
    static void SetUpTestSuite()
    {
        ouvrirCockpit({}, [](wxtest::CockpitReel &k) {
            k.enregistrerLaVoix();
            demarrerModeles(k, {});
            wxtest::OutilsReels::preparer(k, *s_modeles, wxtest::Accueil::pret);
            wxtest::OutilsReels::claudeHorsLigne(k);
        });
    }

    // The stand-in's turns for the runs, and its answers to the brain's one-shot prompts.
    static void jouer(const QList<TourModele> &tours, const QJsonArray &annexes)
    {
        QJsonArray t;
        for (const TourModele &tour : tours)
            t.append(tour.json());
        s_modeles->jouer(
            QJsonDocument(QJsonObject{{QStringLiteral("tours"), t}, {QStringLiteral("annexes"), annexes}})
                .toJson(QJsonDocument::Compact));
    }

    // The mission of that request as the saved session holds it; empty when none.
    static QJsonObject mission(const QString &demande)
    {
        QFile f(c().support() + QStringLiteral("/session.json"));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        for (const QJsonValue &m :
             QJsonDocument::fromJson(f.readAll()).object().value(QStringLiteral("missions")).toArray())
            if (m.toObject().value(QStringLiteral("demande")).toString() == demande)
                return m.toObject();
        return {};
    }
    static QString statut(const QString &demande)
    {
        return mission(demande).value(QStringLiteral("statut")).toString();
    }
    static QJsonArray taches(const QString &demande)
    {
        return mission(demande).value(QStringLiteral("taches")).toArray();
    }
    static std::string vue(const QString &demande)
    {
        return QJsonDocument(mission(demande)).toJson().toStdString();
    }
    bool historiqueContient(const QString &texte)
    {
        for (const QString &l : c().historique())
            if (l.contains(texte))
                return true;
        return false;
    }

    // « mission : … » typed in the console, the plan it proposes started by « pars ».
    bool lancer(const QString &demande)
    {
        commander(QStringLiteral("mission : ") + demande);
        if (!attendreQue([&] { return mission(demande).value(QStringLiteral("attenteValidation")).toBool(); },
                         QStringLiteral("the plan proposed"), 90000))
            return false;
        commander(QStringLiteral("pars"));
        return attendreQue(
            [&] { return !mission(demande).value(QStringLiteral("attenteValidation")).toBool(true); },
            QStringLiteral("the plan started"), 30000);
    }
};

TEST_F(EquipageQuiEchoue, AMissionsHeadlessRunIsLoggedInAsTheTerminalsAreAndEndsDone)
{
    passerAccueil();
    const QString demande = QStringLiteral("dis bonjour au chantier");
    jouer({TourModele::parle(demande, QStringLiteral("Bonjour, chantier."))}, {});
    etape(QStringLiteral("« mission : dis bonjour au chantier », then « pars »"));
    ASSERT_TRUE(lancer(demande)) << vue(demande);

    etape(QStringLiteral("the task runs headless with the login of claude's settings and ends done"));
    const bool finie = attendreQue(
        [&] {
            const QJsonArray t = taches(demande);
            return !t.isEmpty() &&
                   t.first()[QStringLiteral("etat")].toString() != QStringLiteral("en_attente") &&
                   t.first()[QStringLiteral("etat")].toString() != QStringLiteral("revendiquee") &&
                   t.first()[QStringLiteral("etat")].toString() != QStringLiteral("active");
        },
        QStringLiteral("the task's run over"), 120000);
    photo(QStringLiteral("EquipageQuiEchoue-connecte"));
    ASSERT_TRUE(finie) << vue(demande);
    const QJsonObject t = taches(demande).first().toObject();
    EXPECT_EQ(t.value(QStringLiteral("etat")).toString(), QStringLiteral("terminee")) << vue(demande);
    EXPECT_EQ(t.value(QStringLiteral("raison")).toString(), QStringLiteral("Bonjour, chantier."))
        << vue(demande);
    EXPECT_TRUE(attendreQue([&] { return statut(demande) == QStringLiteral("terminee"); },
                            QStringLiteral("the mission done")))
        << vue(demande);
    EXPECT_TRUE(s_modeles->attendre(
        [&](const wxtest::RequeteModele &r) { return !r.annexe && r.texte.contains(demande); }, 1000))
        << "the run reached the stand-in";
}

TEST_F(EquipageQuiEchoue, AFailedRunIsAFailedTaskWithTheToolsReasonAndTheMissionWaitsForTheUser)
{
    // Plain letters: xdotool loses an accented letter now and then on Xvfb's keyboard.
    const QString demande = QStringLiteral("range le grenier du voisin");
    const QString raison = QStringLiteral("the stand-in turns this request down");
    jouer({TourModele::echoue(demande, 400, raison)}, {});
    etape(
        QStringLiteral("« mission : range le grenier du voisin », then « pars »: the model refuses the run"));
    ASSERT_TRUE(lancer(demande)) << vue(demande);

    etape(QStringLiteral("the task failed with the tool's reason, on the card and in the history"));
    const bool echouee = attendreQue(
        [&] {
            const QJsonArray t = taches(demande);
            return !t.isEmpty() && t.first()[QStringLiteral("etat")].toString() == QStringLiteral("en_revue");
        },
        QStringLiteral("the task put up for review"), 120000);
    ASSERT_TRUE(echouee) << vue(demande);
    EXPECT_TRUE(taches(demande).first()[QStringLiteral("raison")].toString().contains(raison))
        << vue(demande);
    // Nothing runs any more: the mission waits for the user, it is not at work.
    EXPECT_TRUE(attendreQue([&] { return statut(demande) == QStringLiteral("besoin_humain"); },
                            QStringLiteral("the mission waiting for the user")))
        << vue(demande);
    EXPECT_TRUE(
        attendreQue([&] { return historiqueContient(raison); }, QStringLiteral("the reason in the history")))
        << c().historique().join(u'\n').toStdString();
    photo(QStringLiteral("EquipageQuiEchoue-echec"));

    etape(QStringLiteral("« stoppe la mission »: cancelled, nothing left to stop"));
    commander(QStringLiteral("stoppe la mission"));
    EXPECT_TRUE(attendreQue([&] { return statut(demande) == QStringLiteral("annulee"); },
                            QStringLiteral("the mission cancelled")))
        << vue(demande);
    photo(QStringLiteral("EquipageQuiEchoue-annulee"));
}

TEST_F(EquipageQuiEchoue, AnUnreadableJudgeLeavesTheMissionToTheUserAndTheNextWaveFollowsTheWorkDone)
{
    const QString demande = QStringLiteral("note le mot merle dans le fichier oiseau");
    const QString premiere = QStringLiteral("Note le mot merle dans le fichier oiseau");
    const QString seconde = QStringLiteral("Relis le fichier oiseau");
    const QString plan = QStringLiteral(
        R"({"titre":"Oiseau","definition_of_done":["Le fichier oiseau contient merle","Le fichier oiseau est relu"],)"
        R"("taches":[{"id":"t1","role":"codeur","titre":"Note le mot merle dans le fichier oiseau","depends_on":[]}]})");
    jouer({TourModele::parle(premiere, QStringLiteral("Le mot merle est noté.")),
           TourModele::parle(seconde, QStringLiteral("Relu : merle."))},
          {annexe({QStringLiteral("Break this mission into"), QStringLiteral("merle")}, plan),
           annexe({orchestrateur, QStringLiteral("merle")}, QStringLiteral("Je ne saurais pas juger."))});
    etape(QStringLiteral("a mission with a definition of done, started by « pars »"));
    ASSERT_TRUE(lancer(demande)) << vue(demande);
    ASSERT_EQ(mission(demande).value(QStringLiteral("definitionOfDone")).toArray().size(), 2) << vue(demande);

    etape(QStringLiteral("its task done, the judge answers no JSON: not done, the user decides"));
    ASSERT_TRUE(attendreQue(
        [&] {
            const QJsonArray t = taches(demande);
            return !t.isEmpty() && t.first()[QStringLiteral("etat")].toString() == QStringLiteral("terminee");
        },
        QStringLiteral("the task done"), 120000))
        << vue(demande);
    ASSERT_TRUE(s_modeles->attendre(
        [&](const wxtest::RequeteModele &r) { return r.annexe && r.texte.contains(orchestrateur); }, 60000))
        << "the judge asked";
    EXPECT_TRUE(attendreQue([&] { return historiqueContient(QStringLiteral("Le juge n'a pas pu répondre")); },
                            QStringLiteral("the judge's silence told")))
        << c().historique().join(u'\n').toStdString();
    EXPECT_EQ(statut(demande), QStringLiteral("besoin_humain")) << vue(demande);
    for (const QJsonValue &critere : mission(demande).value(QStringLiteral("definitionOfDone")).toArray())
        EXPECT_FALSE(critere[QStringLiteral("satisfait")].toBool()) << vue(demande);
    photo(QStringLiteral("EquipageQuiEchoue-juge-muet"));

    etape(QStringLiteral("« reprends »: the judge proves one criterion and asks for a second wave"));
    jouer({TourModele::parle(premiere, QStringLiteral("Le mot merle est noté.")),
           TourModele::parle(seconde, QStringLiteral("Relu : merle."))},
          {annexe({orchestrateur, QStringLiteral("Tâche : ") + seconde},
                  QStringLiteral(R"({"satisfaits":[1,2],"taches":[]})")),
           annexe(
               {orchestrateur, QStringLiteral("merle")},
               QStringLiteral(
                   R"({"satisfaits":[1],"taches":[{"role":"codeur","titre":"Relis le fichier oiseau"}]})"))});
    commander(QStringLiteral("reprends"));
    ASSERT_TRUE(attendreQue([&] { return taches(demande).size() == 2; },
                            QStringLiteral("the second wave's task"), 60000))
        << vue(demande);
    const QJsonArray t = taches(demande);
    EXPECT_EQ(t[1][QStringLiteral("dependsOn")].toArray(), QJsonArray{t[0][QStringLiteral("id")]})
        << "the second wave comes after the work done: " << vue(demande);
    photo(QStringLiteral("EquipageQuiEchoue-vague-2"));

    etape(QStringLiteral("the second wave done, the judge proves the rest: the mission is done"));
    EXPECT_TRUE(attendreQue([&] { return statut(demande) == QStringLiteral("terminee"); },
                            QStringLiteral("the mission done"), 120000))
        << vue(demande);
    for (const QJsonValue &critere : mission(demande).value(QStringLiteral("definitionOfDone")).toArray())
        EXPECT_TRUE(critere[QStringLiteral("satisfait")].toBool()) << vue(demande);
    photo(QStringLiteral("EquipageQuiEchoue-fin"));
    // Three missions' cards came and changed: no view did it with a deprecated QML form.
    EXPECT_FALSE(erreursDepuis(0).contains(QStringLiteral("Assigning an object to a signal handler")))
        << erreursDepuis(0).right(3000).toStdString();
}

} // namespace
