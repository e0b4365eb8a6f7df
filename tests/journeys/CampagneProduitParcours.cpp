#include "support/Attente.h"
#include "support/CockpitHorsEcran.h"
#include "support/PortFerme.h"
#include "support/PulsePrive.h"
#include "support/ServeurOpenAIFactice.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

// The product campaign as the lead's harness starts it: the real cockpit is launched with a plan
// in WX_VOIX_PRODUIT, plays it through its own request road on terminals that start nothing,
// prints one result line, leaves its two reports under the state folder, and quits unless told
// to stay. What a person reads afterwards is kept under build/artefacts/campagne/produit/.
namespace {

QString artefactsCampagne()
{
    const QString dossier = wxtest::buildDir() + QStringLiteral("/artefacts/campagne/produit");
    QDir().mkpath(dossier);
    return dossier;
}

class CampagneProduit : public wxtest::CockpitHorsEcran {
protected:
    void SetUp() override
    {
        CockpitHorsEcran::SetUp();
        support = racine.path() + QStringLiteral("/support");
        env.insert(QStringLiteral("WX_SUPPORT_DIR"), support);
        // The on-device model is looked for on this machine only, where nobody answers.
        reglages.insert(QStringLiteral("adresseModeles"), QStringLiteral("http://127.0.0.1:%1").arg(wxtest::portFerme()));
        reglages.insert(QStringLiteral("wx.compagnon"), false);
    }

    void ecrireReglages()
    {
        wxtest::ecrireFichier(maison + QStringLiteral("/.config/Wexmoor/Wexmoor.json"), QJsonDocument(reglages).toJson());
    }

    // Starts the cockpit on its own, without waiting for its door: a pass that quits may be
    // gone before the door's file could be seen.
    void lancer()
    {
        ecrireReglages();
        cockpit.setProcessEnvironment(env);
        cockpit.setWorkingDirectory(maison);
        cockpit.setStandardErrorFile(erreurs());
        cockpit.start(wxtest::builtProgram(QStringLiteral("wexmoor")), {});
        ASSERT_TRUE(cockpit.waitForStarted());
    }

    // The cockpit's standard output so far, kept across reads.
    QString sortie()
    {
        lu += QString::fromUtf8(cockpit.readAllStandardOutput());
        return lu;
    }
    QStringList lignesResultat()
    {
        QStringList l;
        for (const QString &ligne : sortie().split(u'\n'))
            if (ligne.startsWith(QStringLiteral("produit result")))
                l << ligne;
        return l;
    }

    // The pass's result line once printed (also shown in the test's log); empty when none came.
    QString ligneDuResultat(int ms)
    {
        if (!wxtest::attendre([&] { return !lignesResultat().isEmpty(); }, ms))
            return {};
        const QString ligne = lignesResultat().constFirst();
        std::fprintf(stderr, "%s\n", qPrintable(ligne));
        return ligne;
    }

    QString rapport(const QString &extension) const
    {
        return support + QStringLiteral("/campagnes-produit/campagne-produit-local-1.") + extension;
    }

    // The reports, where the lead's summary looks for them.
    void garder(const QString &prefixe)
    {
        for (const QString &ext : {QStringLiteral("md"), QStringLiteral("jsonl")}) {
            const QString cible = artefactsCampagne() + u'/' + prefixe + QStringLiteral("campagne-produit-local-1.") + ext;
            QFile::remove(cible);
            EXPECT_TRUE(QFile::copy(rapport(ext), cible)) << cible.toStdString();
        }
    }

    // The home a plan's fixtures expect: the fake claude and codex, a brain on this machine that
    // routes nothing on its own (the grammar does the work), these skills (enabled) in the
    // user's folder, a hold folder with one workbook, and a corpus holding the recording of
    // every `wav` scenario, spoken by espeak-ng.
    void preparer(const QString &plan, const QStringList &skills)
    {
        installerAgents({"claude", "codex"});
        cerveau = std::make_unique<wxtest::ServeurOpenAIFactice>();
        cerveau->toujours(wxtest::ServeurOpenAIFactice::json(QStringLiteral("{}")));
        wxtest::ecrireFichier(maison + QStringLiteral("/brelvo/.env"),
                              "BRAIN_ROUTING=groq\nBRAIN_SUMMARY=groq\nBRAIN_WARM=0\nGROQ_API_KEY=cle-campagne\nGROQ_BASE_URL=" +
                                  cerveau->base().toUtf8() + "\n");
        for (const QString &nom : skills)
            wxtest::ecrireFichier(maison + QStringLiteral("/brelvo/Skills/") + nom.toLower() + QStringLiteral("/SKILL.md"),
                                  "---\nname: " + nom.toUtf8() + "\ndescription: Une procédure\norigin: humain\nenabled: true\n"
                                  "---\n\n1. Faire.\n");
        wxtest::ecrireFichier(maison + QStringLiteral("/brelvo/SeedData/commandes.csv"),
                              "commande,client,montant,statut\n1042,Léa Martin,120.50,livrée\n1043,Bob Durand,80,en cours\n");
        const QString corpus = racine.path() + QStringLiteral("/corpus");
        wxtest::ecrireFichier(corpus + QStringLiteral("/VOIX.txt"), "fr (espeak-ng)\n");
        for (const QByteArray &ligne : wxtest::lireFichier(plan).split('\n')) {
            const QJsonObject o = QJsonDocument::fromJson(ligne).object();
            if (o.value(QStringLiteral("canal")).toString() != u"wav")
                continue;
            ASSERT_FALSE(wxtest::phraseWav(corpus, o.value(QStringLiteral("id")).toString(), QStringLiteral("fr"),
                                           o.value(QStringLiteral("dit")).toString())
                             .isEmpty());
        }
        env.insert(QStringLiteral("WX_VOIX_PRODUIT_CORPUS"), corpus);
    }

    QString support, lu;
    QJsonObject reglages;
    std::unique_ptr<wxtest::ServeurOpenAIFactice> cerveau;
};

QJsonObject ligneJsonl(const QList<QByteArray> &lignes, const QString &id)
{
    for (const QByteArray &l : lignes) {
        const QJsonObject o = QJsonDocument::fromJson(l).object();
        if (o.value(QStringLiteral("id")).toString() == id)
            return o;
    }
    return {};
}

TEST_F(CampagneProduit, AShortPlanPlaysThroughTheCockpitAndEverySubsystemAnswers)
{
    surEcranX();
    const QString plan = wxtest::fixture(QStringLiteral("campagnes/produit-court.jsonl"));
    preparer(plan, {QStringLiteral("Traduction")});
    const QString skill = maison + QStringLiteral("/brelvo/Skills/traduction/SKILL.md");
    const QByteArray skillAvant = wxtest::lireFichier(skill);
    env.insert(QStringLiteral("WX_VOIX_PRODUIT"), QStringLiteral("  ") + plan + QStringLiteral("\t"));
    env.insert(QStringLiteral("WX_VOIX_PRODUIT_QUITTER"), QStringLiteral(" Non "));
    lancer();

    const QString ligne = ligneDuResultat(240000);
    ASSERT_FALSE(ligne.isEmpty()) << "no result line; the cockpit wrote: " << sortie().toStdString();
    // The plan's expected failure is confirmed, the misspelt genre is named, the conversation
    // scenario is left to another pass; everything else did what it said.
    EXPECT_EQ(ligne, QStringLiteral("produit result mode=local stt=injecte joues=13 ok=12 ecarts=[genre-mal-ecrit:"
                                    "genre_inconnu(genre inconnu « plan_fenetre »)]"));

    // The cockpit stays up when told to, and shows where the pass left it.
    ASSERT_EQ(cockpit.state(), QProcess::Running);
    EXPECT_FALSE(photoVers(artefactsCampagne() + QStringLiteral("/apres-produit.png")).isNull());

    ASSERT_TRUE(QFile::exists(rapport(QStringLiteral("md"))));
    const QString md = QString::fromUtf8(wxtest::lireFichier(rapport(QStringLiteral("md"))));
    EXPECT_TRUE(md.startsWith(QStringLiteral("# Campagne produit — passe local\n"))) << md.toStdString();
    EXPECT_TRUE(md.contains(QStringLiteral("- voix du corpus : `fr (espeak-ng)`"))) << md.toStdString();
    EXPECT_TRUE(md.contains(u"- **conversation** (§8, mode `realtime`) — mode realtime — phase H2")) << md.toStdString();
    EXPECT_TRUE(md.endsWith(QStringLiteral("```\n") + ligne + QStringLiteral("\n```\n"))) << md.toStdString();
    const QList<QByteArray> jsonl = wxtest::lignesFinies(rapport(QStringLiteral("jsonl")));
    EXPECT_EQ(jsonl.size(), 14);
    const QJsonObject volume = ligneJsonl(jsonl, QStringLiteral("musique-volume"));
    EXPECT_EQ(volume.value(QStringLiteral("canal")).toString(), QStringLiteral("wav"));
    EXPECT_EQ(volume.value(QStringLiteral("transcription")).toString(), QString()) << "no model: the words were injected";
    EXPECT_EQ(volume.value(QStringLiteral("route")).toString(), QStringLiteral("musique:volume:30"));
    EXPECT_EQ(ligneJsonl(jsonl, QStringLiteral("sans-route")).value(QStringLiteral("verdict")).toString(),
              QStringLiteral("echec_attendu_confirme"));
    garder({});

    // No agent process ever started, and the fixtures left the profile as they found it.
    EXPECT_TRUE(QDir(journal).entryList(QDir::Files).isEmpty()) << QDir(journal).entryList().join(u' ').toStdString();
    EXPECT_EQ(wxtest::lireFichier(skill), skillAvant);
}

// Resuming a cancelled mission sets its task going at once: by the time the turn is over the
// runner has claimed it, run it and left it asking the user for a go. That is a resumption.
TEST_F(CampagneProduit, AResumedMissionCountsAsResumedOnceItsTaskHasMovedOn)
{
    surEcranX();
    const QString plan = racine.path() + QStringLiteral("/reprise.jsonl");
    wxtest::ecrireFichier(plan, R"({"id":"mission-reprise","section":4,"dit":"reprends la mission",)"
                                R"("avant":[{"mission":{"titre":"Migration des tests","tache_annulee":true}}],)"
                                R"("verite":{"genre":"mission_reprise"}})"
                                "\n");
    preparer(plan, {});
    env.insert(QStringLiteral("WX_VOIX_PRODUIT"), plan);
    lancer();

    const QString ligne = ligneDuResultat(120000);
    ASSERT_FALSE(ligne.isEmpty()) << "no result line; the cockpit wrote: " << sortie().toStdString();
    EXPECT_EQ(ligne.toStdString(), "produit result mode=local stt=injecte joues=1 ok=1 ecarts=[]");
    const QList<QByteArray> jsonl = wxtest::lignesFinies(rapport(QStringLiteral("jsonl")));
    EXPECT_EQ(ligneJsonl(jsonl, QStringLiteral("mission-reprise")).value(QStringLiteral("verdict")).toString().toStdString(),
              "ok");
}

// Every subsystem in one pass: for `make campagne`, which runs the disabled cases.
TEST_F(CampagneProduit, DISABLED_TheFullPlanPlaysEverySubsystem)
{
    surEcranX();
    const QString plan = wxtest::fixture(QStringLiteral("campagnes/produit-complet.jsonl"));
    preparer(plan, {QStringLiteral("Revue"), QStringLiteral("Traduction"), QStringLiteral("Publication")});
    env.insert(QStringLiteral("WX_VOIX_PRODUIT"), plan);
    env.insert(QStringLiteral("WX_VOIX_PRODUIT_QUITTER"), QStringLiteral("non"));
    lancer();
    const QString ligne = ligneDuResultat(480000);
    ASSERT_FALSE(ligne.isEmpty()) << "no result line; the cockpit wrote: " << sortie().toStdString();
    EXPECT_TRUE(ligne.endsWith(QStringLiteral(" ecarts=[]"))) << ligne.toStdString();
    EXPECT_FALSE(photoVers(artefactsCampagne() + QStringLiteral("/apres-produit-complet.png")).isNull());
    garder(QStringLiteral("complet-"));
    EXPECT_TRUE(QDir(journal).entryList(QDir::Files).isEmpty()) << "no agent process started";
}

TEST_F(CampagneProduit, AnUnreadablePlanStillGivesItsReportsAndItsLineAndTheCockpitQuits)
{
    const QString absent = racine.path() + QStringLiteral("/nulle-part/plan.jsonl");
    env.insert(QStringLiteral("WX_VOIX_PRODUIT"), absent);
    lancer();
    ASSERT_TRUE(wxtest::attendre([&] { return cockpit.state() == QProcess::NotRunning; }, 90000))
        << "the cockpit did not quit after its pass";
    EXPECT_EQ(cockpit.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(lignesResultat(), QStringList{QStringLiteral("produit result mode=local stt=injecte joues=0 ok=0 ecarts=[]")});
    const QString md = QString::fromUtf8(wxtest::lireFichier(rapport(QStringLiteral("md"))));
    EXPECT_TRUE(md.contains(QStringLiteral("## Plan illisible\n- plan illisible : ") + absent + u'\n')) << md.toStdString();
    EXPECT_EQ(wxtest::lireFichier(rapport(QStringLiteral("jsonl"))), QByteArray("\n"));
    garder(QStringLiteral("illisible-"));
}

} // namespace
