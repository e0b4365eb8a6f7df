#include "journeys/Parcours.h"

#include "support/TestSupport.h"

#include <QDir>

// A user asks what Ada touched: her terminal works in a repository where she changed one file
// by 3 added lines and 1 removed. Her header shows +3 −1, the cockpit says what she modified,
// « montre les fichiers de Ada » answers for her, and the file she names in her terminal opens
// with the desktop's opener, a stand-in that notes what it is given.
namespace {

class CeQueAdaATouche : public wxtest::Parcours {
protected:
    static void SetUpTestSuite()
    {
        ouvrirCockpit({"claude"}, [](wxtest::CockpitReel &k) {
            k.enregistrerLaVoix();
            const QString chantier = k.maison + QStringLiteral("/chantier");
            QByteArray dix;
            for (int i = 0; i < 10; ++i)
                dix += "ligne " + QByteArray::number(i) + "\n";
            wxtest::depotGit(chantier, {{QStringLiteral("src/main.cpp"), dix}});
            wxtest::ecrireFichier(chantier + QStringLiteral("/src/main.cpp"), dix.mid(8) + "a\nb\nc\n");
            wxtest::ecrireFichier(k.maison + QStringLiteral("/rapport.pdf"), "%PDF-1.4\n");
            ouvreurQuiNote(k);
        });
    }

    static QString chantier() { return c().maison + QStringLiteral("/chantier"); }
    QStringList ouverts() const
    {
        return QString::fromUtf8(wxtest::lireFichier(c().journal + QStringLiteral("/ouverts.txt")))
            .split(u'\n', Qt::SkipEmptyParts);
    }
    bool ditEtEcrit(const QString &phrase)
    {
        return c().ditsParLaVoix().contains(phrase) && c().historique().join(u'\n').contains(phrase);
    }
    // The order as typed in the console, through the door.
    void ordonner(const QString &ordre)
    {
        etape(QStringLiteral("« %1 » given as a typed order").arg(ordre));
        const auto sortie = c().appel({QStringLiteral("commande"), ordre});
        ASSERT_EQ(sortie.code, 0) << sortie.texte.toStdString();
    }
};

TEST_F(CeQueAdaATouche, HerHeaderShowsHerLinesAndTheCockpitSaysWhatSheModified)
{
    passerAccueil();
    ASSERT_TRUE(ouvrirAdaDans(chantier()));
    attendreImmobile(QRect(0, 30, 1440, 750), QStringLiteral("Ada's card at rest"));
    const QImage badge = photo(QStringLiteral("CeQueAdaATouche-badge"));

    etape(QStringLiteral("her header band keeps to the card's rounded top corner"));
    // The card's leading edge along its header, then its top edge a little further in: the
    // first pixels, coming from the canvas, that are no longer the canvas.
    const auto clarte = [&](int x, int y) { return badge.pixelColor(x, y).lightness(); };
    const int ligne = 74;
    const int canvas = clarte(2, ligne);
    int gauche = 2;
    while (gauche < 100 && std::abs(clarte(gauche, ligne) - canvas) <= 6)
        ++gauche;
    ASSERT_LT(gauche, 100) << "no card edge along row " << ligne;
    int haut = 40;
    while (haut < ligne && std::abs(clarte(gauche + 30, haut) - clarte(gauche + 30, 40)) <= 6)
        ++haut;
    ASSERT_LT(haut, ligne) << "no card top above row " << ligne;
    // Just inside the corner, outside its curve: the canvas, as just above the card.
    EXPECT_LE(std::abs(clarte(gauche + 1, haut + 1) - clarte(gauche + 1, haut - 3)), 3)
        << "corner at " << gauche << "," << haut << ": " << clarte(gauche + 1, haut + 1) << " inside, "
        << clarte(gauche + 1, haut - 3) << " above";

    ordonner(QStringLiteral("qu'est-ce que Ada a touché"));
    const QString phrase = QStringLiteral("Ada a modifié un fichier, un mérite vos yeux.");
    ASSERT_TRUE(attendreQue([&] { return ditEtEcrit(phrase); },
                            QStringLiteral("« %1 » said and written").arg(phrase)))
        << c().ditsParLaVoix().join(u'|').toStdString();
}

TEST_F(CeQueAdaATouche, TheFileSheNamesOpensWithTheDesktopsOpener)
{
    etape(QStringLiteral("Ada prints the path of her report"));
    // Her header's "working" pill comes and goes with each answer: both photos are taken idle.
    const auto auRepos = [&] {
        return attendreQue([&] { return activiteDe(QStringLiteral("Ada")) == QStringLiteral("idle"); },
                           QStringLiteral("Ada idle"));
    };
    ASSERT_TRUE(auRepos());
    attendreImmobile(QRect(0, 30, 1440, 750), QStringLiteral("Ada's card at rest"));
    const QImage avant = photo(QStringLiteral("CeQueAdaATouche-avant-produit"));
    const QString rapport = c().maison + QStringLiteral("/rapport.pdf");
    ASSERT_EQ(
        c().appel({QStringLiteral("souffler"), rapport, QStringLiteral("--agent"), QStringLiteral("Ada")})
            .code,
        0);
    ASSERT_TRUE(
        attendreQue([&] { return ecranDe(QStringLiteral("Ada")).contains(QStringLiteral("rapport.pdf")); },
                    QStringLiteral("the path in Ada's pane")));
    // The trailing half of the header, where its controls are (the title may change meanwhile).
    const QRect entete(720, 62, 720, 24);
    ASSERT_TRUE(auRepos());
    ASSERT_TRUE(attendreDessin(avant, entete, QStringLiteral("the produced-file button in Ada's header")));
    attendreImmobile(entete, QStringLiteral("Ada's header at rest"));
    const QImage apres = photo(QStringLiteral("CeQueAdaATouche-produit"));

    etape(QStringLiteral("the header's produced-file button clicked"));
    // The button comes in among the header's trailing controls, pushing those before it to the
    // left: the rightmost column of the header row that changed is its glyph's right edge.
    const int droite = droiteChangee(avant, apres, entete);
    ASSERT_GE(droite, entete.left()) << "no button came into the header";
    cliquer(droite - 6, 74);
    ASSERT_TRUE(attendreQue([&] { return ouverts().contains(rapport); },
                            QStringLiteral("the report given to the opener")))
        << ouverts().join(u'|').toStdString() << c().historique().mid(0, 8).join(u'\n').toStdString();
    ASSERT_TRUE(
        attendreQue([&] { return c().historique().contains(QStringLiteral("✓ Retour ← Ada · rapport.pdf")); },
                    QStringLiteral("the history line of the report")));
    photo(QStringLiteral("CeQueAdaATouche-ouvert"));
}

TEST_F(CeQueAdaATouche, HerFilesAreShownWhenAsked)
{
    ordonner(QStringLiteral("montre les fichiers de Ada"));
    ASSERT_TRUE(
        attendreQue([&] { return c().ditsParLaVoix().contains(QStringLiteral("Les fichiers de Ada.")); },
                    QStringLiteral("« Les fichiers de Ada. » said")));
    attendreImmobile(QRect(0, 30, 1440, 750), QStringLiteral("the Files window at rest"));
    const QImage fenetre = photo(QStringLiteral("CeQueAdaATouche-fichiers"));

    etape(QStringLiteral("the folder src opened in the Files window"));
    // The Files window stands beside Ada's card: its tree's first row is the folder src.
    const QRect arbre(725, 170, 300, 100);
    cliquer(765, 199);
    ASSERT_TRUE(attendreDessin(fenetre, arbre, QStringLiteral("the folder's file under it")));
    attendreImmobile(arbre, QStringLiteral("the tree at rest"));
    const QImage deplie = photo(QStringLiteral("CeQueAdaATouche-deplie"));

    ordonner(QStringLiteral("ouvre main"));
    ASSERT_TRUE(attendreQue([&] { return c().ditsParLaVoix().contains(QStringLiteral("main.cpp.")); },
                            QStringLiteral("« main.cpp. » said")));
    ASSERT_TRUE(
        attendreDessin(deplie, QRect(1000, 170, 420, 300), QStringLiteral("the preview of main.cpp")));
    attendreImmobile(QRect(725, 90, 700, 600), QStringLiteral("the preview at rest"));
    const QImage apercu = photo(QStringLiteral("CeQueAdaATouche-apercu"));

    ordonner(QStringLiteral("épingle le fichier"));
    ASSERT_TRUE(attendreQue([&] { return c().historique().contains(QStringLiteral("✓ Épinglé · main.cpp")); },
                            QStringLiteral("main.cpp pinned")));
    ASSERT_TRUE(
        attendreDessin(apercu, QRect(0, 30, 1440, 750), QStringLiteral("the pinned card on the canvas")));
    attendreImmobile(QRect(0, 30, 1440, 750), QStringLiteral("the canvas at rest"));
    photo(QStringLiteral("CeQueAdaATouche-epingle"));
}

} // namespace
