#include "journeys/JournalMetrique.h"
#include "journeys/Parcours.h"

#include "support/ServeurOpenAIFactice.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QUrl>

// A card asked for in words is drawn by the brain on the canvas while it writes it, then
// stands ready; the brain is a chat-completions stand-in on 127.0.0.1 that streams its card.
// The desktop's session bus is a private one, where a stand-in file manager journals what it
// is asked to show.
namespace {

std::unique_ptr<wxtest::ServeurOpenAIFactice> s_cerveauCartes;
std::unique_ptr<QProcess> s_bus, s_gestionnaire;
QString s_montres;

// A session bus of the journey's own, with no service that starts on demand; its address, or
// empty when it did not start.
QString ouvrirBus(const QString &dossier)
{
    wxtest::ecrireFichier(dossier + "/bus.conf",
                          "<busconfig><type>session</type><listen>unix:dir=" + dossier.toUtf8() +
                              "</listen><policy context=\"default\"><allow send_destination=\"*\"/>"
                              "<allow receive_sender=\"*\"/><allow own=\"*\"/></policy></busconfig>");
    s_bus = std::make_unique<QProcess>();
    s_bus->start(QStringLiteral("dbus-daemon"),
                 {"--config-file=" + dossier + "/bus.conf", QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    if (!s_bus->waitForStarted(5000) || !s_bus->waitForReadyRead(10000))
        return {};
    return QString::fromUtf8(s_bus->readLine()).trimmed();
}

// The stand-in file manager on that bus; true once it owns its name.
bool ouvrirGestionnaire(const QProcessEnvironment &env)
{
    s_gestionnaire = std::make_unique<QProcess>();
    s_gestionnaire->setProcessEnvironment(env);
    s_gestionnaire->start(QStringLiteral("/usr/bin/python3"),
                          {wxtest::fixture(QStringLiteral("shell/gestionnaire_fichiers.py")), s_montres});
    while (s_gestionnaire->waitForReadyRead(10000))
        if (s_gestionnaire->readAllStandardOutput().contains("prêt"))
            return true;
    return false;
}

const QString carteAgents = QStringLiteral(
    R"({"title":"Tableau des agents","subtitle":"le crew en direct","blocks":[)"
    R"({"kind":"kpis","items":[{"label":"Agents","value":"5"},{"label":"Actifs","value":"0"}]},)"
    R"({"kind":"text","text":"Cinq agents en veille, aucune tâche en cours."}]})");

// Every kind of block on one card.
const QString carteComplete = QStringLiteral(
    R"({"title":"Toutes les sortes","subtitle":"sept blocs","blocks":[)"
    R"({"kind":"kpis","items":[{"label":"En retard","value":"3","tone":"danger"},{"label":"Livrés","value":"12","tone":"ok"}]},)"
    R"({"kind":"table","columns":["Agent","Rôle","État"],"rows":[{"cells":["Forge","Code","en cours"]},)"
    R"({"cells":["Plume","Notes","en veille"]}]},)"
    R"({"kind":"bars","items":[{"label":"codeur","value":14,"max":30,"display":"14 tâches"}]},)"
    R"({"kind":"text","text":"Une semaine calme."},)"
    R"({"kind":"buttons","items":[{"label":"Lancer la mission","intent":"lance une mission : nettoyer les warnings",)"
    R"("tone":"accent","action":{"verb":"mission","text":"nettoyer les warnings"}}]},)"
    R"({"kind":"form","title":"Lancer une mission","submitLabel":"Lancer","intentTemplate":"lance une mission : {but}",)"
    R"("fields":[{"id":"but","label":"Objectif","kind":"text","prefill":"nettoyer les warnings"}]},)"
    R"({"kind":"chart","title":"Tâches 7 jours","type":"line","series":[{"label":"Résolus","spark":{"series":"metric","key":"resolues","window":7}}]}]})");

// A live card on the crew.
const QString carteVivante = QStringLiteral(
    R"({"title":"Crew en direct","blocks":[{"kind":"kpis","items":[{"label":"Agents","value":"0",)"
    R"("binding":{"source":"crew","agg":"count"}}]}]})");

wxtest::ReponseScriptee enMorceaux(const QString &carte, int pause)
{
    QStringList morceaux;
    for (qsizetype i = 0; i < carte.size(); i += 24)
        morceaux << carte.mid(i, 24);
    auto r = wxtest::ServeurOpenAIFactice::flux(morceaux);
    r.pauseMs = pause;
    return r;
}

class CartesGenerees : public wxtest::Parcours {
protected:
    static void SetUpTestSuite()
    {
        s_cerveauCartes = std::make_unique<wxtest::ServeurOpenAIFactice>();
        s_cerveauCartes->selon =
            [](const wxtest::RequeteOpenAI &r) -> std::optional<wxtest::ReponseScriptee> {
            const QString prompt = r.json()["messages"].toArray().last()["content"].toString();
            if (prompt.contains(QStringLiteral("toutes les sortes")))
                return enMorceaux(carteComplete, 5);
            if (prompt.contains(QStringLiteral("tableau de bord impossible")))
                return wxtest::ServeurOpenAIFactice::flux({QStringLiteral("je ne sais pas dessiner ça")});
            if (prompt.contains(QStringLiteral("tiens-le à jour")))
                return enMorceaux(carteVivante, 5);
            // Written in small pieces, a pause apart: the card fills in before the eyes.
            return enMorceaux(carteAgents, 120);
        };
        ouvrirCockpit({}, [](wxtest::CockpitReel &k) {
            ASSERT_TRUE(QDir().mkpath(k.maison + "/brelvo"));
            const QString adresse = ouvrirBus(k.racine.path());
            ASSERT_FALSE(adresse.isEmpty()) << "dbus-daemon comes with scripts/install-deps --tests";
            k.env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), adresse);
            s_montres = k.racine.filePath("montres.jsonl");
            ASSERT_TRUE(ouvrirGestionnaire(k.env)) << "python3-dbus comes with scripts/install-deps --tests";
            // A stand-in Slack server; every line the cockpit writes to it is journalled.
            const QJsonObject slack{{"command", "python3"},
                                    {"args", QJsonArray{wxtest::fixture("mcp/serveur_factice.py"), "slack"}},
                                    {"env", QJsonObject{{"FACTICE_JOURNAL", k.racine.filePath("slack.log")}}}};
            wxtest::ecrireFichier(k.maison + "/brelvo/mcp.json",
                                  QJsonDocument(QJsonObject{{"servers", QJsonObject{{"slack", slack}}}}).toJson());
            wxtest::ecrireFichier(
                k.maison + "/brelvo/.env",
                "BRAIN_ROUTING=groq\nBRAIN_COMPOSER=groq\nBRAIN_WARM=0\nGROQ_API_KEY=cle-parcours\n"
                "GROQ_BASE_URL=" +
                    s_cerveauCartes->base().toUtf8() + "\n");
            wxtest::ecrireJournalMetrique(k.maison, QStringLiteral("resolues"));
        });
    }
    static void TearDownTestSuite()
    {
        Parcours::TearDownTestSuite();
        s_cerveauCartes.reset();
        for (auto *p : {s_gestionnaire.get(), s_bus.get()})
            if (p) {
                p->kill();
                p->waitForFinished(5000);
            }
        s_gestionnaire.reset();
        s_bus.reset();
    }

    // The cockpit started again (it was quit before), then the agents' card copied: it is
    // there and ready when the copy is written the n-th time.
    bool redemarreEtCopie(int fois, const QString &quoi)
    {
        c().demarrer();
        passerAccueil();
        c().ctl({"commande", "copie la carte des agents"});
        return attendreQue(
            [&] { return c().historique().count(QStringLiteral("✓ Carte copiée en texte : Tableau des agents")) == fois; },
            quoi);
    }
};

TEST_F(CartesGenerees, ACardAskedForInWordsFillsInThenStandsReady)
{
    passerAccueil();
    etape(QStringLiteral("« fais-moi un tableau de bord des agents » through the door"));
    c().ctl({"commande", "fais-moi un tableau de bord des agents"});
    ASSERT_TRUE(attendreQue(
        [&] { return c().historique().contains(QStringLiteral("✻ Atelier : « fais-moi un tableau de bord des agents »")); },
        QStringLiteral("the workshop starting the card")));
    ASSERT_TRUE(attendreQue([&] { return s_cerveauCartes->requetes().size() >= 1; },
                            QStringLiteral("the composer asked")));
    photo(QStringLiteral("CartesGenerees-en-construction"));
    etape(QStringLiteral("the card drawn"));
    ASSERT_TRUE(attendreQue(
        [&] { return c().historique().contains(QStringLiteral("✓ Carte dessinée : Tableau des agents")); },
        QStringLiteral("the card ready"), 30000));
    const QString prompt =
        s_cerveauCartes->requetes().first().json()["messages"].toArray().last()["content"].toString();
    EXPECT_TRUE(prompt.contains(QStringLiteral("fais-moi un tableau de bord des agents")));
    EXPECT_TRUE(s_cerveauCartes->requetes().first().json()["stream"].toBool());
    photo(QStringLiteral("CartesGenerees-prete"));
}

TEST_F(CartesGenerees, TheCardIsCopiedAsTextAndExportedAsAPictureOverTheCanvasBackground)
{
    etape(QStringLiteral("« copie la carte des agents »"));
    c().ctl({"commande", "copie la carte des agents"});
    ASSERT_TRUE(attendreQue(
        [&] { return c().historique().contains(QStringLiteral("✓ Carte copiée en texte : Tableau des agents")); },
        QStringLiteral("the card copied")));
    const QString copie = c().lancer(QStringLiteral("xclip"), {"-o", "-selection", "clipboard"});
    EXPECT_TRUE(copie.contains(QStringLiteral("Tableau des agents"))) << copie.toStdString();
    EXPECT_TRUE(copie.contains(QStringLiteral("Cinq agents en veille"))) << copie.toStdString();

    etape(QStringLiteral("« exporte la carte en image » without a downloads folder"));
    const QDir telechargements(c().maison + "/Downloads");
    c().ctl({"commande", "exporte la carte en image"});
    ASSERT_TRUE(attendreQue(
        [&] { return !c().historique().filter(QStringLiteral("✕ Enregistrement image : ")).isEmpty(); },
        QStringLiteral("the missing folder said")))
        << c().historique().mid(0, 8).join('\n').toStdString();
    EXPECT_EQ(wxtest::lireFichier(s_montres), QByteArray()) << "nothing saved, nothing to show";

    etape(QStringLiteral("« exporte la carte en image » with one"));
    ASSERT_TRUE(QDir().mkpath(telechargements.path()));
    c().ctl({"commande", "exporte la carte en image"});
    QStringList images;
    ASSERT_TRUE(attendreQue(
        [&] {
            images = telechargements.entryList({"Carte-tableau-des-agents-*.png"}, QDir::Files);
            return !images.isEmpty();
        },
        QStringLiteral("the picture written")));
    EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(^Carte-tableau-des-agents-\d{8}-\d{4}\.png$)"))
                    .match(images.first())
                    .hasMatch())
        << images.first().toStdString();
    const QString chemin = telechargements.filePath(images.first());
    const QImage image(chemin);
    ASSERT_FALSE(image.isNull());
    QFile::copy(chemin, dossierArtefacts() + "/CartesGenerees-export.png");
    // Twice the node's size, as the canvas lays it out.
    EXPECT_EQ(image.width() % 2, 0);
    EXPECT_EQ(image.height() % 2, 0);
    // The night theme's background, which the canvas shows too.
    const QColor attendu = QColor::fromRgbF(0.043f, 0.043f, 0.059f);
    for (const QPoint coin : {QPoint(0, 0), QPoint(image.width() - 1, 0), QPoint(0, image.height() - 1),
                              QPoint(image.width() - 1, image.height() - 1)}) {
        const QColor p = image.pixelColor(coin);
        EXPECT_LE(qAbs(p.red() - attendu.red()) + qAbs(p.green() - attendu.green()) + qAbs(p.blue() - attendu.blue()), 6)
            << coin.x() << "," << coin.y() << " " << p.name().toStdString();
    }
    // One thread: tesseract's spinning worker threads crawl on a machine whose cores are all busy.
    const QString lu =
        c().lancer(QStringLiteral("env"), {"OMP_THREAD_LIMIT=1", "tesseract", chemin, "stdout", "-l", "fra"}, 60000);
    EXPECT_TRUE(lu.contains(QStringLiteral("Tableau des agents"))) << lu.toStdString();

    etape(QStringLiteral("the picture shown in the file manager"));
    const QJsonArray attendus{QUrl::fromLocalFile(chemin).toString(QUrl::FullyEncoded)};
    QJsonArray montres;
    EXPECT_TRUE(attendreQue(
        [&] {
            const QList<QByteArray> lignes = wxtest::lireFichier(s_montres).split('\n');
            montres = QJsonDocument::fromJson(lignes.value(0)).object().value("uris").toArray();
            return !montres.isEmpty();
        },
        QStringLiteral("ShowItems received")));
    EXPECT_EQ(montres, attendus) << wxtest::lireFichier(s_montres).toStdString();
}

TEST_F(CartesGenerees, ACardGoesToSlackOnlyAfterTheGoAhead)
{
    const auto postes = [&] {
        return wxtest::lireFichier(c().racine.filePath("slack.log")).count(R"("name": "slack_post_message")")
               + wxtest::lireFichier(c().racine.filePath("slack.log")).count(R"("name":"slack_post_message")");
    };
    ASSERT_TRUE(attendreQue([&] { return !c().historique().filter(QStringLiteral("✓ MCP slack")).isEmpty(); },
                            QStringLiteral("the Slack stand-in connected"), 30000));
    etape(QStringLiteral("« envoie la carte des agents sur slack »"));
    c().ctl({"commande", "envoie la carte des agents sur slack"});
    ASSERT_TRUE(attendreQue(
        [&] { return c().historique().contains(QStringLiteral("✻ Feu vert demandé : slack.slack_post_message")); },
        QStringLiteral("the post waiting for its green light")))
        << c().historique().mid(0, 8).join('\n').toStdString();
    photo(QStringLiteral("CartesGenerees-slack-attente"));
    EXPECT_EQ(postes(), 0);
    etape(QStringLiteral("« vas-y »"));
    c().ctl({"commande", "vas-y"});
    ASSERT_TRUE(attendreQue([&] { return postes() == 1; }, QStringLiteral("the card posted once")));
}

TEST_F(CartesGenerees, CardsComeBackAfterARestart)
{
    etape(QStringLiteral("the cockpit quit and started again"));
    ASSERT_TRUE(c().arreter());
    ASSERT_TRUE(redemarreEtCopie(2, QStringLiteral("the card back and copied again")));
    photo(QStringLiteral("CartesGenerees-apres-redemarrage"));
}

TEST_F(CartesGenerees, EveryBlockKindAFailedCardAndAPausedInstrumentShow)
{
    const auto demander = [&](const char *phrase, const QString &ligne) {
        c().ctl({"commande", phrase});
        const bool vu = attendreQue([&] { return c().historique().contains(ligne); }, ligne, 30000);
        if (!vu)
            ADD_FAILURE() << c().historique().mid(0, 10).join('\n').toStdString();
        return vu;
    };
    etape(QStringLiteral("a card of every kind"));
    ASSERT_TRUE(demander("fais-moi un tableau de bord de toutes les sortes", QStringLiteral("✓ Carte dessinée : Toutes les sortes")));
    photo(QStringLiteral("CartesGenerees-sept-blocs"));

    etape(QStringLiteral("a card the brain cannot draw"));
    ASSERT_TRUE(demander("fais-moi un tableau de bord impossible", QStringLiteral("✕ Atelier : échec (réponse illisible)")));
    photo(QStringLiteral("CartesGenerees-echec"));

    etape(QStringLiteral("a live instrument, paused"));
    ASSERT_TRUE(demander("fais-moi un tableau de bord du crew et tiens-le à jour", QStringLiteral("✓ Carte dessinée : Crew en direct")));
    ASSERT_TRUE(demander("mets la carte du crew en direct en pause", QStringLiteral("• Instrument en pause : Crew en direct")));
    photo(QStringLiteral("CartesGenerees-instrument-en-pause"));
}

TEST_F(CartesGenerees, ACardQuitDuringItsRedrawComesBackReadyAndThePreviewLeavesTheSavedCardsAlone)
{
    etape(QStringLiteral("a redraw whose answer never comes, then quit"));
    s_cerveauCartes->retenir = [](const wxtest::RequeteOpenAI &) { return true; };
    c().ctl({"commande", "redessine la carte des agents"});
    ASSERT_TRUE(attendreQue([&] { return s_cerveauCartes->retenues() == 1; },
                            QStringLiteral("the redraw asking the brain")));
    ASSERT_TRUE(attendreQue(
        [&] { return c().historique().contains(QStringLiteral("✻ Atelier (redessine) : « fais-moi un tableau de bord des agents »")); },
        QStringLiteral("the redraw saved in the history")));
    ASSERT_TRUE(c().arreter());
    s_cerveauCartes->retenir = nullptr;
    s_cerveauCartes->relacher();

    etape(QStringLiteral("started again: the card is there, ready"));
    ASSERT_TRUE(redemarreEtCopie(3, QStringLiteral("the card back ready and copied")));

    etape(QStringLiteral("the preview switch on: the saved cards stay as they were"));
    const QString session = c().support() + "/session.json";
    const auto cartesSauvees = [&] {
        return QJsonDocument::fromJson(wxtest::lireFichier(session)).object().value("genCards");
    };
    ASSERT_TRUE(attendreQue([&] { return cartesSauvees().toArray().size() >= 3; }, QStringLiteral("the cards saved")));
    const QJsonValue avant = cartesSauvees();
    ASSERT_TRUE(c().arreter());
    c().env.insert("WX_GEN_PREVIEW", "1");
    c().demarrer();
    passerAccueil();
    c().ctl({"commande", "note : une note pour que la session s'écrive"});
    ASSERT_TRUE(attendreQue(
        [&] { return c().historique().contains(QStringLiteral("• Demande : « note : une note pour que la session s'écrive »")); },
        QStringLiteral("a save after the preview")));
    photo(QStringLiteral("CartesGenerees-apercu"));
    EXPECT_EQ(cartesSauvees(), avant);
    c().env.remove("WX_GEN_PREVIEW");
}

} // namespace
