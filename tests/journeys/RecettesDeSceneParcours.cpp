#include "journeys/Parcours.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

// A user keeps scenes as recipes: « sauvegarde cette scène comme recette Sources » writes
// ~/.config/harlune/recettes.json, « ouvre la recette atelier » builds a new scene, reopens the
// recipe's terminal in its folder and puts its pinned window back, « supprime la recette
// sources » waits on the approvals card, and back on the main scene (its windows whole) the zoom
// dial's recipe button opens the editor, where a row is dropped and a blank name is refused
// before the recipe is saved.
//
// The cockpit starts on a main scene whose record lists the lead's and the coder's windows, and
// with one recipe already saved: "Atelier", a claude terminal in ~/projets/alpha and the lead's
// window pinned at (1100, 260).
namespace {

class RecettesDeScene : public wxtest::Parcours {
protected:
    static void SetUpTestSuite()
    {
        ouvrirCockpit({"claude"}, [](wxtest::CockpitReel &k) {
            QDir().mkpath(k.maison + "/projets/alpha");
            wxtest::ecrireFichier(k.maison + "/.config/harlune/recettes.json",
                                  wxtest::lireFichier(wxtest::fixture("scenes/recettes-atelier.json")));
            const QJsonObject principale{{"id", "principale"}, {"nom", "Scène principale"},
                                         {"agents", QJsonArray{"chef", "codeur"}}};
            wxtest::ecrireFichier(k.support() + "/session.json",
                                  QJsonDocument(QJsonObject{{"history", QJsonArray{}},
                                                            {"scenes", QJsonArray{principale}},
                                                            {"sceneActive", "principale"}})
                                      .toJson());
        });
    }

    QString fichier() { return c().maison + "/.config/harlune/recettes.json"; }
    QByteArray octets() { return wxtest::lireFichier(fichier()); }
    QJsonArray recettes() { return QJsonDocument::fromJson(octets()).object().value("recettes").toArray(); }
    QStringList noms()
    {
        QStringList n;
        for (const QJsonValue &r : recettes())
            n << r["nom"].toString();
        return n;
    }
    QJsonObject recette(const QString &nom)
    {
        for (const QJsonValue &r : recettes())
            if (r["nom"].toString() == nom)
                return r.toObject();
        return {};
    }
    bool dansLHistorique(const QString &ligne) { return c().historique().contains(ligne); }
    // The main window's title as the window manager reads it.
    QString titre() { return c().lancer(c().xdotool, {"getwindowname", c().fenetre()}).trimmed(); }
};

TEST_F(RecettesDeScene, SavingTheSceneByVoiceWritesTheRecipeFile)
{
    passerAccueil();
    etape("« sauvegarde cette scène comme recette Sources » typed in the console");
    commander("sauvegarde cette scene comme recette Sources");
    ASSERT_TRUE(attendreQue([&] { return noms().contains("Sources"); }, "the recipe Sources in recettes.json"));
    photo("RecettesDeScene-sauvee");
    EXPECT_TRUE(attendreQue([&] { return dansLHistorique("✓ Recette enregistrée : Sources"); }, "the history line"));

    // Byte for byte the layout of the file, the new recipe's drawn id and date aside.
    const QByteArray ecrit = octets();
    const QRegularExpressionMatch id =
        QRegularExpression(R"re("id" : "([0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12})",\n    "nom" : "Sources")re")
            .match(QString::fromUtf8(ecrit));
    const QRegularExpressionMatch date =
        QRegularExpression(R"re("creeeA" : "(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ)")re").match(QString::fromUtf8(ecrit), 400);
    ASSERT_TRUE(id.hasMatch() && date.hasMatch()) << ecrit.toStdString();
    QByteArray attendu = wxtest::lireFichier(wxtest::fixture("scenes/recettes-atelier-sources.json"));
    attendu.replace("@ID@", id.captured(1).toUtf8()).replace("@DATE@", date.captured(1).toUtf8());
    EXPECT_EQ(ecrit.toStdString(), attendu.toStdString());
}

TEST_F(RecettesDeScene, OpeningARecipeReopensItsTerminalAndPutsItsPinBack)
{
    etape("« ouvre la recette atelier » typed: a scene of its own");
    commander("ouvre la recette atelier");
    ASSERT_TRUE(attendreQue([&] { return etat().value("scene").toString() == "Atelier"; }, "the scene Atelier"));
    const QString nom = nouvelAgent({});
    ASSERT_FALSE(nom.isEmpty());
    EXPECT_EQ(c().tmux({"display-message", "-p", "-t", tmuxDe(nom), "#{pane_current_path}"}).trimmed(),
              QDir(c().maison + "/projets/alpha").canonicalPath())
        << "the terminal opens in the recipe's folder";
    attendreImmobile(QRect(0, 0, 1440, 900), "the canvas at rest");
    photo("RecettesDeScene-rejouee");

    // The pin as the canvas now holds it, read back through a new recipe of the same windows.
    etape("the scene saved again as « Copie »: the lead's window is still pinned where the recipe put it");
    commander("sauvegarde cette scene comme recette Copie");
    ASSERT_TRUE(attendreQue([&] { return noms().contains("Copie"); }, "the recipe Copie"));
    QJsonObject chef;
    for (const QJsonValue &f : recette("Copie")["fenetres"].toArray())
        if (f["agent"].toString() == "chef")
            chef = f.toObject();
    EXPECT_TRUE(chef["epingle"].toBool());
    EXPECT_EQ(chef["position"].toArray(), (QJsonArray{1100, 260}));
    EXPECT_EQ(chef["taille"].toArray(), (QJsonArray{420, 300}));

    etape("« va a la scene principale » typed: the main scene, its two windows back");
    const QImage atelier = photo("RecettesDeScene-copie");
    commander("va a la scene principale");
    ASSERT_TRUE(attendreQue([&] { return etat().value("scene").toString() == "Scène principale"; },
                            "the main scene"));
    ASSERT_TRUE(attendreQue([&] { return agents().isEmpty(); }, "the recipe's terminal hidden"));
    ASSERT_TRUE(attendreDessin(atelier, QRect(0, 40, 880, 660), "the recipe's terminal gone from the canvas"));
    attendreImmobile(QRect(0, 40, 1440, 660), "the main scene's windows at rest");
    photo("RecettesDeScene-principale");
    commander("sauvegarde cette scene comme recette Retour");
    ASSERT_TRUE(attendreQue([&] { return noms().contains("Retour"); }, "the recipe Retour"));
    QStringList agents;
    for (const QJsonValue &f : recette("Retour")["fenetres"].toArray())
        agents << f["agent"].toString();
    EXPECT_EQ(agents, (QStringList{"chef", "codeur"})) << "the scene left for the recipe's is whole";
}

TEST_F(RecettesDeScene, DeletingARecipeWaitsOnTheApprovalsCard)
{
    etape("« supprime la recette sources » typed: the deletion waits for the user");
    commander("supprime la recette sources");
    ASSERT_TRUE(attendreQue([&] { return dansLHistorique("✻ À approuver : Supprimer la recette « Sources »"); },
                            "the deletion held for approval"));
    attendreImmobile(QRect(0, 0, 1440, 900), "the approvals card in place");
    photo("RecettesDeScene-approbation");
    EXPECT_TRUE(noms().contains("Sources")) << "nothing goes before the user's word";
    // The one thing waiting shows in the title, and the title says nothing else.
    EXPECT_TRUE(attendreQue([&] { return titre() == "Harlune — 1"; }, "the title « Harlune — 1 »"))
        << titre().toStdString();

    etape("« approuve tout »: the recipe goes");
    commander("approuve tout");
    EXPECT_TRUE(attendreQue([&] { return !noms().contains("Sources"); }, "Sources gone from recettes.json"));
    EXPECT_TRUE(noms().contains("Atelier"));
    EXPECT_TRUE(attendreQue([&] { return titre() == "Harlune"; }, "the title back to « Harlune »"))
        << titre().toStdString();
    photo("RecettesDeScene-supprimee");
}

TEST_F(RecettesDeScene, TheEditorDropsARowRefusesABlankNameAndSaves)
{
    // On the main scene, whose windows are the lead's and the coder's.
    etape("Ctrl+= brings the zoom dial up; its recipe button opens the editor");
    const QImage sansCadran = photo("attente");
    touches("ctrl+equal");
    // The dial fades 1.6 s after the camera's last move, whatever the machine's load: the click
    // goes as soon as it shows, and the pointer entering it keeps it up.
    ASSERT_TRUE(attendreDessin(sansCadran, QRect(18, 764, 160, 40), "the zoom dial up"));
    cliquer(158, 788);
    // The editor's name field, a grey band where the zoomed canvas is dark.
    ASSERT_TRUE(attendreQue([&] { return clairs(photo("attente"), QRect(490, 403, 440, 20), 60) > 4000; },
                            "the recipe editor"));
    ASSERT_TRUE(attendreImmobile(QRect(440, 200, 560, 500), "the editor at rest"));
    const QImage fiche = photo("RecettesDeScene-fiche");
    const QByteArray fichierAvant = octets();

    // The card: its rows from y ≈ 445, one every 46 points; each ends on its remove button.
    etape("the first row (the lead's window) dropped");
    cliquer(944, 462);
    ASSERT_TRUE(attendreDessin(fiche, QRect(470, 440, 500, 100), "the rows redrawn without the first"));
    ASSERT_TRUE(attendreImmobile(QRect(440, 200, 560, 500), "the editor at rest"));
    const QImage uneLigne = photo("RecettesDeScene-fiche-une-ligne");

    etape("the name emptied and Return pressed: the save is refused and the editor stays");
    cliquer(719, 413);
    touches("ctrl+a BackSpace Return");
    ASSERT_TRUE(attendreDessin(uneLigne, QRect(260, 845, 600, 30), "the refusal in the console bar"));
    photo("RecettesDeScene-fiche-sans-nom");
    EXPECT_TRUE(attendreImmobile(QRect(460, 330, 520, 250), "the editor still open"));
    EXPECT_GT(clairs(photo("RecettesDeScene-attente"), QRect(470, 400, 500, 120)), 50) << "the editor stays open";
    EXPECT_EQ(octets(), fichierAvant) << "nothing saved";

    etape("a name typed and Return: the recipe is saved and the editor closes");
    taper("Forge seule");
    touches("Return");
    ASSERT_TRUE(attendreQue([&] { return noms().contains("Forge seule"); }, "the recipe Forge seule"));
    const QJsonArray fenetres = recette("Forge seule")["fenetres"].toArray();
    ASSERT_EQ(fenetres.size(), 1);
    EXPECT_EQ(fenetres[0]["agent"].toString(), "codeur");
    ASSERT_TRUE(attendreImmobile(QRect(440, 200, 560, 500), "the canvas at rest"));
    const QImage fermee = photo("RecettesDeScene-fiche-enregistree");
    // Where the editor's first row stood, left of the coder window's border.
    EXPECT_LT(clairs(fermee, QRect(470, 430, 240, 40)), 20) << "the editor closed";

    etape("opened again and Escape: it closes, nothing saved");
    const QImage sansCadranEncore = photo("attente");
    touches("ctrl+minus");
    ASSERT_TRUE(attendreDessin(sansCadranEncore, QRect(18, 764, 160, 40), "the zoom dial up"));
    cliquer(158, 788);
    ASSERT_TRUE(attendreQue([&] { return clairs(photo("attente"), QRect(490, 403, 440, 20), 60) > 4000; },
                            "the recipe editor again"));
    const QByteArray apresSauvegarde = octets();
    const QImage rouverte = photo("RecettesDeScene-fiche-rouverte");
    touches("Escape");
    ASSERT_TRUE(attendreDessin(rouverte, QRect(470, 430, 420, 40), "the editor gone"));
    EXPECT_EQ(octets(), apresSauvegarde);
    photo("RecettesDeScene-fiche-echap");
}

} // namespace
