#include "journeys/Parcours.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

// A user with three scenes (the main one, a project folder, a folder on an SSH host) opens the
// console's scene menu, then the gallery of every scene with its miniature and the current one
// marked "ICI", closes it with its button and with Escape, enters a scene from its card, and
// makes a scene of a folder chosen in the folder panel of the gallery's last card.
namespace {

QJsonObject scene(const QString &id, const QString &nom, const QJsonObject &plus)
{
    QJsonObject s{{QStringLiteral("id"), id},       {QStringLiteral("nom"), nom},
                  {QStringLiteral("agents"), QJsonArray{}}, {QStringLiteral("terminaux"), QJsonArray{}},
                  {QStringLiteral("epingles"), QJsonArray{}}, {QStringLiteral("positions"), QJsonObject{}},
                  {QStringLiteral("tailles"), QJsonObject{}}, {QStringLiteral("plan"), QStringLiteral("grille")},
                  {QStringLiteral("planAuto"), false}};
    for (auto it = plus.begin(); it != plus.end(); ++it)
        s.insert(it.key(), it.value());
    return s;
}

class ParcourirLesScenes : public wxtest::Parcours {
protected:
    static void SetUpTestSuite()
    {
        ouvrirCockpit({"claude"}, [](wxtest::CockpitReel &k) {
            const double ilYaDeuxHeures = QDateTime::currentSecsSinceEpoch() - 7200.0;
            const QJsonArray scenes{
                scene(QStringLiteral("principale"), QStringLiteral("Principale"), {}),
                scene(QStringLiteral("A1B2C3D4-0000-4000-8000-000000000001"), QStringLiteral("alpha"),
                      {{QStringLiteral("dossier"), QStringLiteral("~/projets/alpha")},
                       {QStringLiteral("agents"), QJsonArray{"codeur", "chercheur", "scribe"}},
                       {QStringLiteral("vueLe"), ilYaDeuxHeures}}),
                scene(QStringLiteral("A1B2C3D4-0000-4000-8000-000000000002"), QStringLiteral("web"),
                      {{QStringLiteral("dossier"), QStringLiteral("~/web")},
                       {QStringLiteral("hote"), QStringLiteral("banc")},
                       {QStringLiteral("agents"), QJsonArray{"chef", "codeur", "verificateur"}},
                       {QStringLiteral("plan"), QStringLiteral("scene")}}),
            };
            QDir().mkpath(k.support());
            QFile f(k.support() + QStringLiteral("/session.json"));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(QJsonDocument(QJsonObject{{QStringLiteral("history"), QJsonArray{}},
                                              {QStringLiteral("scenes"), scenes},
                                              {QStringLiteral("sceneActive"), QStringLiteral("principale")}})
                        .toJson(QJsonDocument::Compact));
        });
    }

    // The scene selector's name in the console's input row.
    const QPoint selecteur{920, 861};

    // The current scene's miniature, top left: the teal frame of its one terminal, which the
    // canvas never draws there.
    bool galerieAffichee()
    {
        const QImage ecran = photo(QStringLiteral("attente"));
        int teal = 0;
        for (int y = 120; y < 240; y += 4)
            for (int x = 110; x < 330; x += 4) {
                const QColor p = ecran.pixelColor(x, y);
                teal += p.green() - p.red() > 30 && p.blue() - p.red() > 30;
            }
        return teal > 500;
    }
};

TEST_F(ParcourirLesScenes, TheSceneMenuAndTheGalleryOfEveryScene)
{
    passerAccueil();
    etape(QStringLiteral("an agent opened in the main scene"));
    ASSERT_EQ(c().appel({QStringLiteral("ouvrir_agent"), QStringLiteral("--cli"), QStringLiteral("claude")}).code, 0);
    ASSERT_FALSE(premierAgentPret(QStringLiteral("the agent's prompt")).isEmpty());
    ASSERT_TRUE(attendreImmobile(QRect(0, 0, 1440, 900), QStringLiteral("the canvas at rest")));
    EXPECT_EQ(etat().value(QStringLiteral("scene")).toString(), QStringLiteral("Principale"));

    etape(QStringLiteral("the console's scene selector opens its menu"));
    const QRect zoneMenu(selecteur.x() - 260, 480, 520, selecteur.y() - 490);
    QImage avant = photo(QStringLiteral("ParcourirLesScenes-avant"));
    cliquer(selecteur.x(), selecteur.y());
    ASSERT_TRUE(attendreDessin(avant, zoneMenu, QStringLiteral("the scene menu above the console")));
    ASSERT_TRUE(attendreImmobile(zoneMenu, QStringLiteral("the scene menu at rest")));
    photo(QStringLiteral("ParcourirLesScenes-menu"));

    etape(QStringLiteral("« Toutes les scènes… » shows the gallery"));
    cliquer(992, 807);
    ASSERT_TRUE(attendreQue([&] { return galerieAffichee(); }, QStringLiteral("the gallery")));
    ASSERT_TRUE(attendreImmobile(QRect(0, 0, 1440, 900), QStringLiteral("the gallery at rest")));
    const QImage galerie = photo(QStringLiteral("ParcourirLesScenes-galerie"));
    // Four cards in a row: the three scenes, then the new-scene card, each with its texts.
    for (int i = 0; i < 4; ++i)
        EXPECT_GT(clairs(galerie, QRect(60 + i * 336, 255, 300, 40), 60), 30) << "card " << i;

    etape(QStringLiteral("its close button hides it"));
    cliquer(1339, 69);
    ASSERT_TRUE(attendreQue([&] { return !galerieAffichee(); }, QStringLiteral("the gallery gone")));

    etape(QStringLiteral("Ctrl+Shift+O shows it again, Escape closes it"));
    touches(QStringLiteral("ctrl+shift+o"));
    ASSERT_TRUE(attendreQue([&] { return galerieAffichee(); }, QStringLiteral("the gallery back")));
    touches(QStringLiteral("Escape"));
    ASSERT_TRUE(attendreQue([&] { return !galerieAffichee(); }, QStringLiteral("the gallery gone")));
    ASSERT_TRUE(attendreImmobile(QRect(0, 0, 1440, 900), QStringLiteral("the canvas at rest")));
    photo(QStringLiteral("ParcourirLesScenes-sans-galerie"));
    EXPECT_FALSE(ecranDe(agents().first().first).contains(QStringLiteral("^[")))
        << "Escape went to the gallery, not to the terminal";

    etape(QStringLiteral("a click on the board beside the cards keeps the gallery; a card's click closes it"));
    touches(QStringLiteral("ctrl+shift+o"));
    ASSERT_TRUE(attendreQue([&] { return galerieAffichee(); }, QStringLiteral("the gallery back")));
    cliquer(700, 600);
    ASSERT_TRUE(attendreImmobile(QRect(0, 0, 1440, 900), QStringLiteral("the gallery after the click")));
    EXPECT_TRUE(galerieAffichee()) << "the board's background closes nothing";
    cliquer(550, 180);
    ASSERT_TRUE(attendreQue([&] { return !galerieAffichee(); }, QStringLiteral("the gallery gone after alpha's card")));
    ASSERT_TRUE(attendreQue([&] { return etat().value(QStringLiteral("scene")).toString() == QStringLiteral("alpha"); },
                            QStringLiteral("alpha entered from its card")));
    EXPECT_TRUE(attendreQue([&] { return agents().isEmpty(); }, QStringLiteral("the main scene's agent hidden")));
    ASSERT_TRUE(attendreImmobile(QRect(0, 40, 1440, 760), QStringLiteral("alpha's windows at rest")));
    photo(QStringLiteral("ParcourirLesScenes-alpha"));

    QFile erreurs(c().erreurs());
    ASSERT_TRUE(erreurs.open(QIODevice::ReadOnly));
    for (const QByteArray &ligne : erreurs.readAll().split('\n'))
        EXPECT_FALSE(ligne.contains("GalerieScenes.qml") || ligne.contains("SelecteurScene.qml")) << ligne.toStdString();
}

TEST_F(ParcourirLesScenes, TheNewSceneCardAsksForAFolderAndEntersItsScene)
{
    const QString gamma = c().maison + QStringLiteral("/projets/gamma");
    ASSERT_TRUE(QDir().mkpath(gamma));
    etape(QStringLiteral("back on the main scene, the gallery's last card, « Nouvelle scène »: the folder panel"));
    ASSERT_EQ(c().appel({QStringLiteral("aller_scene"), QStringLiteral("principale")}).code, 0);
    ASSERT_TRUE(attendreQue([&] { return agents().size() == 1; }, QStringLiteral("the main scene's agent")));
    touches(QStringLiteral("ctrl+shift+o"));
    ASSERT_TRUE(attendreQue([&] { return galerieAffichee(); }, QStringLiteral("the gallery")));
    ASSERT_TRUE(attendreImmobile(QRect(0, 0, 1440, 900), QStringLiteral("the gallery at rest")));
    const QImage galerie = photo(QStringLiteral("ParcourirLesScenes-galerie-nouvelle"));
    cliquer(1200, 180);
    ASSERT_TRUE(attendreDessin(galerie, QRect(300, 200, 840, 500), QStringLiteral("the folder panel")));
    ASSERT_TRUE(attendreImmobile(QRect(0, 0, 1440, 900), QStringLiteral("the folder panel at rest")));
    const QImage ouvert = photo(QStringLiteral("ParcourirLesScenes-panneau"));

    etape(QStringLiteral("« Annuler »: the panel goes, no scene is made; the card asks again"));
    cliquer(990, 625);
    ASSERT_TRUE(attendreDessin(ouvert, QRect(400, 240, 640, 420), QStringLiteral("the panel gone")));
    EXPECT_EQ(etat().value(QStringLiteral("scene")).toString(), QStringLiteral("Principale"));
    touches(QStringLiteral("ctrl+shift+o"));
    ASSERT_TRUE(attendreQue([&] { return galerieAffichee(); }, QStringLiteral("the gallery again")));
    ASSERT_TRUE(attendreImmobile(QRect(0, 0, 1440, 900), QStringLiteral("the gallery at rest")));
    const QImage encore = photo(QStringLiteral("attente"));
    cliquer(1200, 180);
    ASSERT_TRUE(attendreDessin(encore, QRect(300, 200, 840, 500), QStringLiteral("the folder panel again")));
    ASSERT_TRUE(attendreImmobile(QRect(0, 0, 1440, 900), QStringLiteral("the folder panel at rest")));

    // The panel opens at home, where the last terminal started: its folders one row each.
    etape(QStringLiteral("« projets » opened, « gamma » chosen, then « Ouvrir la scène »"));
    QImage panneau = photo(QStringLiteral("attente"));
    c().xdo({QStringLiteral("mousemove"), QStringLiteral("458"), QStringLiteral("360"), QStringLiteral("click"),
             QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("1")});
    ASSERT_TRUE(attendreDessin(panneau, QRect(410, 300, 620, 80), QStringLiteral("the panel in projets")));
    ASSERT_TRUE(attendreImmobile(QRect(0, 0, 1440, 900), QStringLiteral("the panel in projets at rest")));
    cliquer(458, 320);
    ASSERT_TRUE(attendreImmobile(QRect(0, 0, 1440, 900), QStringLiteral("gamma chosen")));
    photo(QStringLiteral("ParcourirLesScenes-panneau-gamma"));
    cliquer(895, 625);
    ASSERT_TRUE(attendreQue([&] { return etat().value(QStringLiteral("scene")).toString() == QStringLiteral("gamma"); },
                            QStringLiteral("the scene gamma entered")));
    ASSERT_TRUE(attendreImmobile(QRect(0, 0, 1440, 900), QStringLiteral("the canvas at rest")));
    photo(QStringLiteral("ParcourirLesScenes-gamma"));
}

} // namespace
