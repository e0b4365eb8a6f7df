// The cockpit started with a scripted realtime-voice scenario plays it at launch and prints one
// result line on its standard output, then goes on running. Each case is one launch of the real
// cockpit with its own scenario file; what it printed is kept under
// build/artefacts/campagne/scenario/ beside the file it played.

#include "support/Attente.h"
#include "support/CockpitHorsEcran.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

using wxtest::ecrireFichier;
using wxtest::lireFichier;

class ScenarioVoixParcours : public wxtest::CockpitHorsEcran {
protected:
    static QString dossierArtefacts()
    {
        const QString d = artefacts() + QStringLiteral("/campagne/scenario");
        QDir().mkpath(d);
        return d;
    }

    static QByteArray scenarioOpenai()
    {
        return lireFichier(wxtest::fixture("campaigns/scenario-voix-openai.jsonl"));
    }

    // Writes the scenario under the throw-away home and names it to the cockpit.
    QString poser(const QString &nom, const QByteArray &contenu)
    {
        const QString chemin = racine.path() + u'/' + nom;
        ecrireFichier(chemin, contenu);
        return chemin;
    }

    // Starts the cockpit on `chemin` and gives the result line it printed; the cockpit must
    // still answer afterwards. The file (when there is one) and the output are kept as `nom`.
    QString lancerScenario(const QString &chemin, const QString &nom)
    {
        env.insert(QStringLiteral("WX_VOIX_SCENARIO"), chemin);
        env.insert(QStringLiteral("WX_SUPPORT_DIR"), maison + QStringLiteral("/support-wexmoor"));
        demarrer();
        if (::testing::Test::HasFatalFailure())
            return {};
        QByteArray sortie;
        const bool vue = wxtest::attendre(
            [&] {
                sortie += cockpit.readAllStandardOutput();
                return sortie.contains("voix-scenario result") && sortie.endsWith('\n');
            },
            30000);
        EXPECT_TRUE(vue) << "no result line on standard output: " << sortie.constData();
        const QStringList resultat = QString::fromUtf8(sortie)
                                         .split(u'\n', Qt::SkipEmptyParts)
                                         .filter(QStringLiteral("voix-scenario result"));
        EXPECT_EQ(resultat.size(), 1) << sortie.constData();

        // The harness never stops the application.
        EXPECT_EQ(appel({QStringLiteral("etat"), QStringLiteral("--json")}).code, 0);
        EXPECT_EQ(cockpit.state(), QProcess::Running);

        const QString garde = dossierArtefacts() + u'/' + nom;
        QFile::remove(garde + QStringLiteral(".jsonl"));
        if (QFile::exists(chemin))
            QFile::copy(chemin, garde + QStringLiteral(".jsonl"));
        ecrireFichier(garde + QStringLiteral(".sortie.txt"), sortie);
        return resultat.isEmpty() ? QString() : resultat.last();
    }
};

TEST_F(ScenarioVoixParcours, TheCompleteOpenaiExchangeIsOk)
{
    const QString ligne = lancerScenario(poser("scenario.jsonl", scenarioOpenai()), QStringLiteral("openai"));
    EXPECT_EQ(ligne, "voix-scenario result dialecte=openai payloads=5 ok=true ecarts=[]");
}

// Each bad file is played by a cockpit of its own launch; none of them stops it.
TEST_F(ScenarioVoixParcours, BadInputLosesNothingAndSaysWhy)
{
    QByteArray xai = scenarioOpenai();
    xai.replace(R"({"dialecte":"openai"})", R"({"dialecte":"xai"})");
    QByteArray brouille = scenarioOpenai();
    brouille.replace("{\"outil_repond\"", "pas du json\n{\"outil_reponds\"");
    brouille.append("{\"attendu_metriques\":[1]}\n");

    const QString absent = racine.path() + QStringLiteral("/nulle-part/scenario.jsonl");
    struct Cas {
        QString nom;
        std::optional<QByteArray> contenu;
        QString attendu;
    };
    const Cas cas[] = {
        {"illisible", std::nullopt,
         "voix-scenario result dialecte=openai payloads=0 ok=false ecarts=[fichier illisible: " + absent +
             "]"},
        // The xai dialect takes its tool calls from another frame: the scripted call never comes.
        {"dialecte-xai", xai,
         "voix-scenario result dialecte=xai payloads=3 ok=false ecarts=[outil_repond sans appel en vol ; "
         "attendu=conversation.item.create obtenu=rien (payload #4) ; attendu=response.create obtenu=rien "
         "(payload #4) ; "
         "métrique outils=0 attendu 1]"},
        {"brouille", brouille,
         "voix-scenario result dialecte=openai payloads=0 ok=false ecarts=[ligne 7 illisible ; "
         "ligne 8 sans directive connue ; ligne 16 sans directive connue]"},
    };
    for (const Cas &c : cas) {
        const QString chemin = c.contenu ? poser(c.nom + ".jsonl", *c.contenu) : absent;
        EXPECT_EQ(lancerScenario(chemin, c.nom), c.attendu) << c.nom.toStdString();
        ASSERT_TRUE(arreter());
    }
}

// Under a real window: the cockpit after the scenario, as a person sees it.
TEST_F(ScenarioVoixParcours, TheCockpitStaysOpenAfterTheScenario)
{
    surEcranX();
    if (IsSkipped())
        return;
    const QString ligne =
        lancerScenario(poser("scenario.jsonl", scenarioOpenai()), QStringLiteral("openai-fenetre"));
    EXPECT_EQ(ligne, "voix-scenario result dialecte=openai payloads=5 ok=true ecarts=[]");
    fenetre();
    EXPECT_FALSE(photoVers(dossierArtefacts() + QStringLiteral("/apres-scenario.png")).isNull());
}

} // namespace
