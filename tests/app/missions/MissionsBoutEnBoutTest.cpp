// Crew missions on the real cockpit, off screen in a throw-away home, driven by `harlunectl
// commande`: the scripted chat-completions stand-in is the only brain and answers the
// decomposition and the goal pass, and ~/.local/bin/claude is the fake of the headless runs.
#include "FluxQt.h"
#include "mainwindow/OutilsVues.h"

#include "support/Attente.h"
#include "support/CockpitHorsEcran.h"
#include "support/ElementsQuick.h"
#include "support/EnFrancais.h"
#include "support/ServeurOpenAIFactice.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

namespace {

using wxtest::ReponseScriptee;
using wxtest::RequeteOpenAI;
using wxtest::ServeurOpenAIFactice;

using wxtest::u8;

// The approvals card holding the verifier's « git push origin main », drawn in this process by
// the cockpit's own view at the size the waiting stack gives one action: what the cockpit's
// screenshot must show. `regarde` is the part worth comparing: inside the chrome's glow, without
// the attention point's halo.
struct CarteAttendue {
    QImage image;
    QRect regarde;
};
CarteAttendue carteApprobationsAttendue()
{
    wxtest::EnFrancais fr;
    TypesQml::enregistrer();
    QQmlEngine moteur;
    TypesQml::equiper(moteur);
    QQmlComponent composant(&moteur);
    composant.setData(QStringLiteral(R"(import QtQuick
import "qrc:/wexmoor/missions"
ApprobationsCard {
    taille: Qt.size(380, 142)
    modele: ListModel {
        property int nombre: count
        function decider(id, oui) {}
        function lot(oui) {}
        ListElement {
            identifiant: "a"; titre: "Commande shell"; cible: "git push origin main"
            symbole: "bolt.fill"; agent: "verificateur"; ligne: "Commande shell — git push origin main"
        }
    }
})").toUtf8(), QUrl(QStringLiteral("qrc:/wexmoor/missions/reference.qml")));
    std::unique_ptr<QObject> objet(composant.create());
    auto *carte = qobject_cast<QQuickItem *>(objet.get());
    EXPECT_NE(carte, nullptr) << composant.errorString().toStdString();
    if (!carte)
        return {};
    QQuickWindow fenetre;
    fenetre.setColor(Qt::black);
    fenetre.resize(420, 182);
    carte->setParentItem(fenetre.contentItem());
    carte->setPosition(QPointF(20, 20));
    fenetre.show();
    QQuickItem *point = nullptr;
    wxtest::attendre([&] {
        point = wxtest::trouver(carte, QStringLiteral("pointAttention"));
        return point && wxtest::trouver(carte, QStringLiteral("approbation.a")) && fenetre.isExposed();
    }, 5000);
    QTest::qWait(300);
    CarteAttendue attendue;
    attendue.image = fenetre.grabWindow().convertToFormat(QImage::Format_RGB32).copy(20, 20, 380, 142);
    attendue.regarde = QRect(6, 6, 380 - 12, 142 - 12);
    if (point)
        attendue.regarde.setRight(int(point->mapToItem(carte, QPointF(0, 0)).x()) - 8);
    return attendue;
}

// Where `motif` stands in `image`, every pixel within a small tolerance (the two renderings
// differ by a few levels at most); its brightest pixels are compared first, so that a wrong
// place is given up at once.
std::optional<QPoint> chercher(const QImage &image, const QImage &motif)
{
    QList<QPoint> ordre;
    for (int y = 0; y < motif.height(); ++y)
        for (int x = 0; x < motif.width(); ++x)
            ordre << QPoint(x, y);
    std::stable_sort(ordre.begin(), ordre.end(), [&](QPoint a, QPoint b) {
        return qGray(motif.pixel(a)) > qGray(motif.pixel(b));
    });
    const auto proche = [](QRgb a, QRgb b) {
        return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) <= 24;
    };
    for (int y = 0; y + motif.height() <= image.height(); ++y)
        for (int x = 0; x + motif.width() <= image.width(); ++x)
            if (std::all_of(ordre.cbegin(), ordre.cend(),
                            [&](QPoint p) { return proche(image.pixel(x + p.x(), y + p.y()), motif.pixel(p)); }))
                return QPoint(x, y);
    return std::nullopt;
}

class MissionsBoutEnBout : public wxtest::CockpitHorsEcran {
protected:
    void SetUp() override
    {
        CockpitHorsEcran::SetUp();
        ASSERT_TRUE(QDir().mkpath(maison + QStringLiteral("/brelvo")));
        // No memory database here: finished tasks are not distilled by the fake.
        ASSERT_TRUE(QDir().mkpath(maison + QStringLiteral("/.local/share/Wexmoor/memoire.db")));
        wxtest::ecrireFichier(maison + QStringLiteral("/brelvo/.env"),
                              "BRAIN_ROUTING=groq\nBRAIN_SUMMARY=groq\nBRAIN_EXTRACTION=groq\nBRAIN_WARM=0\n"
                              "GROQ_API_KEY=cle-e2e\nGROQ_BASE_URL="
                                  + serveur.base().toUtf8() + "\n");
        serveur.selon = [this](const RequeteOpenAI &r) { return repondre(r); };
        installerAgents({"claude"}, QStringLiteral("headless/faux-claude.py"));
        fauxJournal = racine.path() + QStringLiteral("/faux-claude.jsonl");
        env.insert(QStringLiteral("FAUX_CLAUDE_JOURNAL"), fauxJournal);
        env.insert(QStringLiteral("FAUX_CLAUDE_RDV"), racine.path() + QStringLiteral("/rdv"));
        env.insert(QStringLiteral("FAUX_CLAUDE_INTERACTIF"), wxtest::fixture(QStringLiteral("terminals/faux-agent.py")));
    }

    std::optional<ReponseScriptee> repondre(const RequeteOpenAI &r)
    {
        const QString prompt = r.json()["messages"].toArray().last()["content"].toString();
        if (prompt.startsWith(QStringLiteral("You lead a small crew")))
            return ServeurOpenAIFactice::json(QStringLiteral(
                R"({"titre":"Page de profil","definition_of_done":["La page s'affiche","Les tests passent"],
"taches":[{"id":"t1","role":"chercheur","titre":"%2","depends_on":[]},
{"id":"t2","role":"codeur","titre":"%1","depends_on":[]},
{"id":"t3","role":"verificateur","titre":"Vérifier puis pousse la branche","depends_on":["t1","t2"]}]})")
                                                  .arg(titreForge, titreLongueVue));
        if (prompt.startsWith(QStringLiteral("You are the goal orchestrator"))) {
            objectifs << prompt;
            return ServeurOpenAIFactice::json(QStringLiteral(R"({"satisfaits":[1,2],"taches":[]})"));
        }
        if (prompt.contains(QStringLiteral("Operator request: \"Ajouter la page de profil\"")))
            return ServeurOpenAIFactice::json(QStringLiteral(R"({"agent":"chef","intent":"mission"})"));
        return ServeurOpenAIFactice::json(QStringLiteral("{}"));
    }

    QJsonArray missions() const
    {
        QFile f(maison + QStringLiteral("/.local/share/Wexmoor/session.json"));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(f.readAll()).object().value(QStringLiteral("missions")).toArray();
    }
    QJsonObject tache(const QString &titreDebut) const
    {
        for (const QJsonValue &m : missions())
            for (const QJsonValue &t : m[QStringLiteral("taches")].toArray())
                if (t[QStringLiteral("titre")].toString().startsWith(titreDebut))
                    return t.toObject();
        return {};
    }
    QList<QJsonObject> faux() const
    {
        QList<QJsonObject> l;
        QFile f(fauxJournal);
        if (f.open(QIODevice::ReadOnly))
            for (const QByteArray &b : f.readAll().split('\n'))
                if (!b.isEmpty())
                    l << QJsonDocument::fromJson(b).object();
        return l;
    }
    bool ligne(const QString &texte, int ms = 30000)
    {
        return wxtest::attendre([&] { return historique().contains(texte); }, ms);
    }
    bool etatDe(const QString &titre, const char *etat, int ms = 60000)
    {
        return wxtest::attendre([&] { return tache(titre)[QStringLiteral("etat")].toString() == QLatin1String(etat); }, ms);
    }

    // The cockpit's window as the door photographs it, also kept for a person to look at (in
    // $WX_CAPTURES, else the build's artefacts).
    QImage photo(const QString &nom)
    {
        const QString fichier = maison + QStringLiteral("/captures/") + nom + QStringLiteral(".png");
        const Sortie s = appel({"capture", "--chemin", fichier});
        EXPECT_EQ(s.code, 0) << s.texte;
        QString dossier = qEnvironmentVariable("WX_CAPTURES");
        if (dossier.isEmpty())
            dossier = wxtest::buildDir() + QStringLiteral("/artefacts");
        QDir().mkpath(dossier);
        QFile::remove(dossier + u'/' + nom + QStringLiteral(".png"));
        QFile::copy(fichier, dossier + u'/' + nom + QStringLiteral(".png"));
        return QImage(fichier).convertToFormat(QImage::Format_RGB32);
    }

    ServeurOpenAIFactice serveur;
    QString fauxJournal;
    QString titreForge = u8("Écrire la page rendez-vous");
    QString titreLongueVue = u8("Lire le code du compte rendez-vous");
    QStringList objectifs;
};

TEST_F(MissionsBoutEnBout, AProposedPlanRunsInWavesWaitsForApprovalAndIsClosedByTheGoalPass)
{
    demarrer();
    ctl({"commande", u8("lance une mission : Ajouter la page de profil")});
    const QString propose = u8("✻ Plan proposé — 3 étapes : Lire le code du compte rendez-vous, Écrire la page rendez-vous, "
                               "Vérifier puis pousse la branche, et 2 critères de fin. Je pars ?");
    ASSERT_TRUE(ligne(propose)) << historique();
    ASSERT_TRUE(wxtest::attendre([&] { return missions().size() == 1 && missions().at(0)[QStringLiteral("attenteValidation")].toBool(); }));
    EXPECT_FALSE(QFile::exists(fauxJournal)) << "nothing runs before the go-ahead";

    ctl({"commande", "pars"});
    ASSERT_TRUE(ligne(u8("✓ Plan validé — le crew part seul sur « Page de profil »."))) << historique();

    // The push waits for the user; the first wave met in one work site under the state folder.
    ASSERT_TRUE(etatDe(u8("Vérifier"), "besoin_humain")) << historique();
    const QString chantier = tache(u8("Lire")).value("chantierChemin").toString();
    EXPECT_TRUE(chantier.startsWith(maison + QStringLiteral("/.local/share/Wexmoor/forge/"))) << chantier;
    int rdv = 0;
    qsizetype debutBlitz = -1, finsWave = 0;
    const QList<QJsonObject> lignes = faux();
    for (qsizetype i = 0; i < lignes.size(); ++i) {
        const QJsonObject &o = lignes[i];
        rdv += o.value("rdv").toInt() >= 2;
        if (o.contains("fin"))
            ++finsWave;
        if (o.contains("consigne")) {
            EXPECT_TRUE(o.value("consigne").toString().endsWith(u8("Ton dossier de travail : ") + chantier));
            if (o.value("consigne").toString().contains("pousse")) {
                debutBlitz = i;
                EXPECT_EQ(finsWave, 2) << "Blitz starts after both";
            }
        }
    }
    EXPECT_EQ(rdv, 2);
    EXPECT_GE(debutBlitz, 0);
    // The screen shows the held push on the approvals card: its title and target, the count 1
    // and the batch bar, as the card draws them.
    const CarteAttendue attendue = carteApprobationsAttendue();
    ASSERT_FALSE(attendue.image.isNull());
    const QImage ecran = photo(QStringLiteral("mission-approbation"));
    ASSERT_FALSE(ecran.isNull());
    EXPECT_TRUE(chercher(ecran, attendue.image.copy(attendue.regarde)))
        << "the approvals card as expected is not on screen; see mission-approbation.png";

    ctl({"commande", "approuve tout"});
    ASSERT_TRUE(ligne(u8("✓ 1 action(s) approuvée(s)."))) << historique();
    ASSERT_TRUE(ligne(u8("✓ Mission terminée : Page de profil"), 60000)) << historique();
    EXPECT_FALSE(chercher(photo(QStringLiteral("mission-terminee")), attendue.image.copy(attendue.regarde)))
        << "the decided push leaves the card";
    ASSERT_FALSE(objectifs.isEmpty());
    for (const char *bloc : {"Tâche : Lire le code du compte rendez-vous (agent Longue-Vue)",
                             "Tâche : Écrire la page rendez-vous (agent Forge)",
                             "Tâche : Vérifier puis pousse la branche (agent Blitz)"})
        EXPECT_TRUE(objectifs.last().contains(u8(bloc))) << bloc;
}

TEST_F(MissionsBoutEnBout, AFailedRunIsPutUpForReviewAndTheMissionNeverEnds)
{
    titreForge = u8("Écrire la page rendez-vous boom");
    demarrer();
    ctl({"commande", u8("lance une mission : Ajouter la page de profil")});
    ASSERT_TRUE(wxtest::attendre([&] { return missions().size() == 1; }, 30000)) << historique();
    ctl({"commande", "pars"});
    ASSERT_TRUE(etatDe(u8("Écrire"), "en_revue")) << historique();
    EXPECT_EQ(tache(u8("Écrire")).value("raison").toString(), "boom");
    ASSERT_TRUE(wxtest::attendre([&] { return !historique().filter(u8("Écrire la page rendez-vous boom — ")).isEmpty(); }));
    EXPECT_TRUE(historique().filter(u8("Écrire la page rendez-vous boom — ")).first().startsWith(u8("✕")));
    // Whatever the goal pass claims, the mission does not end with a task up for review.
    QTest::qWait(1500);
    EXPECT_EQ(tache(u8("Vérifier")).value("etat").toString(), "en_attente") << "Blitz never starts";
    EXPECT_TRUE(historique().filter(u8("Mission terminée")).isEmpty()) << historique();
}

TEST_F(MissionsBoutEnBout, QuitWhileAnApprovalIsHeldThenResumeOnlyTheWaitingTask)
{
    demarrer();
    // Without « lance une mission »: the stand-in routes the request to the chief, same proposal.
    ctl({"commande", u8("Ajouter la page de profil")});
    ASSERT_TRUE(wxtest::attendre([&] { return missions().size() == 1 && missions().at(0)[QStringLiteral("attenteValidation")].toBool(); }, 30000))
        << historique();
    EXPECT_FALSE(historique().filter(u8("✻ Plan proposé — 3 étapes : Lire le code du compte rendez-vous")).isEmpty());
    ctl({"commande", "pars"});
    ASSERT_TRUE(etatDe(u8("Vérifier"), "besoin_humain")) << historique();
    const QString session = tache(u8("Vérifier")).value("sessionHeadless").toString();
    ASSERT_FALSE(session.isEmpty());

    cockpit.terminate();
    ASSERT_TRUE(wxtest::attendre([&] { return cockpit.state() == QProcess::NotRunning; }, 20000));
    EXPECT_EQ(tache(u8("Lire")).value("etat").toString(), "terminee");
    EXPECT_EQ(tache(u8("Écrire")).value("etat").toString(), "terminee");
    EXPECT_EQ(tache(u8("Vérifier")).value("etat").toString(), "besoin_humain");

    const qsizetype avant = faux().size();
    demarrer();
    ctl({"commande", "reprends la mission"});
    ASSERT_TRUE(ligne(u8("⟳ Reprise de la mission : Page de profil"))) << historique();
    ASSERT_TRUE(etatDe(u8("Vérifier"), "terminee")) << historique();
    QStringList relances;
    const QList<QJsonObject> apres = faux().mid(avant);
    for (const QJsonObject &o : apres)
        if (o.contains("consigne")) {
            relances << o.value("consigne").toString();
            const QJsonArray argv = o.value("argv").toArray();
            EXPECT_TRUE(argv.contains("--resume")) << o.value("consigne").toString();
            EXPECT_TRUE(argv.contains(session));
        }
    ASSERT_EQ(relances.size(), 1) << "only Blitz runs again";
    EXPECT_TRUE(relances[0].startsWith(u8("Reprends là où tu en étais et va au bout de la tâche."))) << relances[0];
}

// The eye of a running task: its headless run stops and the same session goes on in a tmux
// window of the workspace; asked again, the window comes forward and nothing runs twice.
TEST_F(MissionsBoutEnBout, ARunningTaskHandedOverToAWindowIsNotResumedHeadlessWhileTheWindowLives)
{
    titreForge = u8("Écrire la page en silence");
    titreLongueVue = u8("Lire le code du compte");
    demarrer();
    ctl({"commande", u8("lance une mission : Ajouter la page de profil")});
    ASSERT_TRUE(wxtest::attendre([&] { return missions().size() == 1; }, 30000)) << historique();
    ctl({"commande", "pars"});
    ASSERT_TRUE(wxtest::attendre([&] {
        for (const QJsonObject &o : faux())
            if (o.value("consigne").toString().contains("silence"))
                return true;
        return false;
    }, 30000)) << historique();
    ASSERT_TRUE(etatDe(u8("Écrire"), "active"));
    // The live task is the first running one: the reading task, quick as it is, must be over
    // before the order, or the window would open on it.
    ASSERT_TRUE(etatDe(u8("Lire"), "terminee")) << historique();

    ctl({"commande", "montre la tache en direct"});
    const QString sid = QStringLiteral("5e55104a-0000-4000-8000-000000000001");
    ASSERT_TRUE(wxtest::attendre([&] { return tmux({"list-panes", "-a", "-F", "#{pane_start_command}"}).contains("--resume " + sid); }, 30000))
        << tmux({"list-panes", "-a", "-F", "#{pane_start_command} | #{pane_dead} | #{session_name}"})
        << tmux({"list-sessions"}) << historique();
    ASSERT_TRUE(wxtest::attendre([&] {
        return tache(u8("Écrire")).value("raison").toString() == u8("session ouverte en fenêtre — reprenable");
    }, 30000)) << historique();
    const QString chantier = tache(u8("Écrire")).value("chantierChemin").toString();
    EXPECT_TRUE(tmux({"list-panes", "-a", "-F", "#{pane_current_path}"}).contains(chantier));
    EXPECT_TRUE(historique().contains(u8("• Session headless interrompue — elle continue en fenêtre.")));
    const int panes = int(tmux({"list-panes", "-a"}).count('\n'));

    ctl({"commande", "montre la tache en direct"});
    QTest::qWait(500);
    EXPECT_EQ(int(tmux({"list-panes", "-a"}).count('\n')), panes) << "the live window comes forward, nothing new";

    const qsizetype avant = faux().size();
    ctl({"commande", "reprends la mission"});
    ASSERT_TRUE(ligne(u8("⟳ Reprise de la mission : Page de profil"))) << historique();
    QTest::qWait(1500);
    for (const QJsonObject &o : faux().mid(avant))
        EXPECT_FALSE(o.contains("consigne")) << "no headless run while the window lives";
    EXPECT_EQ(tache(u8("Écrire")).value("raison").toString(), u8("session ouverte en fenêtre — reprenable"));
}

} // namespace

// Stopping a mission while two headless runs wait (the card's « Tout arrêter » and the spoken
// order do the same): both runs get SIGINT and both tasks end cancelled by the user.
TEST_F(MissionsBoutEnBout, StoppingTheMissionInterruptsBothRunningTasks)
{
    titreForge = u8("Écrire la page en silence");
    titreLongueVue = u8("Lire le code du compte en silence");
    demarrer();
    ctl({"commande", u8("lance une mission : Ajouter la page de profil")});
    ASSERT_TRUE(wxtest::attendre([&] { return missions().size() == 1; }, 30000)) << historique();
    ctl({"commande", "pars"});
    ASSERT_TRUE(wxtest::attendre([&] {
        int n = 0;
        for (const QJsonObject &o : faux())
            n += o.value("consigne").toString().contains("silence");
        return n == 2;
    }, 30000)) << historique();
    ASSERT_TRUE(etatDe(u8("Lire"), "active") && etatDe(u8("Écrire"), "active"));

    ctl({"commande", u8("arrête la mission")});
    ASSERT_TRUE(ligne(u8("✕ Mission annulée : Page de profil"))) << historique();
    for (const char *titre : {"Lire", "Écrire"}) {
        ASSERT_TRUE(etatDe(u8(titre), "annulee")) << titre << historique();
        EXPECT_EQ(tache(u8(titre)).value("raison").toString(), u8("annulée par l'humain")) << titre;
    }
    ASSERT_TRUE(wxtest::attendre([&] {
        QStringList interrompues;
        for (const QJsonObject &o : faux())
            if (o.value("signal") == "SIGINT")
                interrompues << o.value("instruction").toString();
        return interrompues.size() == 2 && interrompues.filter(titreForge).size() == 1
               && interrompues.filter(titreLongueVue).size() == 1;
    }, 20000)) << "both runs get SIGINT";
    QTest::qWait(1000);
    EXPECT_EQ(tache(u8("Vérifier")).value("etat").toString(), "annulee");
    for (const QJsonObject &o : faux())
        EXPECT_FALSE(o.value("consigne").toString().contains("pousse")) << "nothing starts after the stop";
    EXPECT_TRUE(historique().filter(u8("Mission terminée")).isEmpty()) << historique();
}
