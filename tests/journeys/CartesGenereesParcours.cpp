#include "journeys/Parcours.h"

#include "support/ServeurOpenAIFactice.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QRegularExpression>

// A card asked for in words is drawn by the brain on the canvas while it writes it, then
// stands ready; the brain is a chat-completions stand-in on 127.0.0.1 that streams its card.
namespace {

std::unique_ptr<wxtest::ServeurOpenAIFactice> s_cerveau;

const QString carteAgents = QStringLiteral(
    R"({"title":"Tableau des agents","subtitle":"le crew en direct","blocks":[)"
    R"({"kind":"kpis","items":[{"label":"Agents","value":"5"},{"label":"Actifs","value":"0"}]},)"
    R"({"kind":"text","text":"Cinq agents en veille, aucune tâche en cours."}]})");

class CartesGenerees : public wxtest::Parcours {
protected:
    static void SetUpTestSuite()
    {
        s_cerveau = std::make_unique<wxtest::ServeurOpenAIFactice>();
        s_cerveau->selon = [](const wxtest::RequeteOpenAI &) -> std::optional<wxtest::ReponseScriptee> {
            // Written in small pieces, a pause apart: the card fills in before the eyes.
            QStringList morceaux;
            for (qsizetype i = 0; i < carteAgents.size(); i += 24)
                morceaux << carteAgents.mid(i, 24);
            auto r = wxtest::ServeurOpenAIFactice::flux(morceaux);
            r.pauseMs = 120;
            return r;
        };
        ouvrirCockpit({}, [](wxtest::CockpitReel &k) {
            ASSERT_TRUE(QDir().mkpath(k.maison + "/brelvo"));
            wxtest::ecrireFichier(k.maison + "/brelvo/.env",
                                  "BRAIN_ROUTING=groq\nBRAIN_COMPOSER=groq\nBRAIN_WARM=0\nGROQ_API_KEY=cle-parcours\n"
                                  "GROQ_BASE_URL="
                                      + s_cerveau->base().toUtf8() + "\n");
        });
    }
    static void TearDownTestSuite()
    {
        Parcours::TearDownTestSuite();
        s_cerveau.reset();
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
    ASSERT_TRUE(attendreQue([&] { return s_cerveau->requetes().size() >= 1; }, QStringLiteral("the composer asked")));
    photo(QStringLiteral("CartesGenerees-en-construction"));
    etape(QStringLiteral("the card drawn"));
    ASSERT_TRUE(attendreQue(
        [&] { return c().historique().contains(QStringLiteral("✓ Carte dessinée : Tableau des agents")); },
        QStringLiteral("the card ready"), 30000));
    const QString prompt = s_cerveau->requetes().first().json()["messages"].toArray().last()["content"].toString();
    EXPECT_TRUE(prompt.contains(QStringLiteral("fais-moi un tableau de bord des agents")));
    EXPECT_TRUE(s_cerveau->requetes().first().json()["stream"].toBool());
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
    const QString lu = c().lancer(QStringLiteral("tesseract"), {chemin, "stdout", "-l", "fra"}, 60000);
    EXPECT_TRUE(lu.contains(QStringLiteral("Tableau des agents"))) << lu.toStdString();
}

TEST_F(CartesGenerees, CardsComeBackAfterARestart)
{
    etape(QStringLiteral("the cockpit quit and started again"));
    ASSERT_TRUE(c().arreter());
    c().demarrer();
    passerAccueil();
    c().ctl({"commande", "copie la carte des agents"});
    ASSERT_TRUE(attendreQue(
        [&] { return c().historique().count(QStringLiteral("✓ Carte copiée en texte : Tableau des agents")) == 2; },
        QStringLiteral("the card back and copied again")));
    photo(QStringLiteral("CartesGenerees-apres-redemarrage"));
}

} // namespace
