#include "journeys/Parcours.h"

#include "support/TestSupport.h"

#include <QDir>

// A claude working in a folder that is no git repository: its review says so rather than
// showing the file it wrote as created, every line added.
namespace {

class RevueHorsDepot : public wxtest::Parcours {
protected:
    static void SetUpTestSuite() { ouvrirCockpit({"claude"}); }
};

TEST_F(RevueHorsDepot, TheReviewOfAFolderOutsideGitSaysWhy)
{
    passerAccueil();
    etape(QStringLiteral("a claude opened through the door in a plain folder"));
    const QString d = c().racine.path() + QStringLiteral("/projets/brouillons");
    QDir().mkpath(d);
    const auto ouvert = c().appel({QStringLiteral("ouvrir_agent"), QStringLiteral("--cli"), QStringLiteral("claude"),
                                   QStringLiteral("--dossier"), d});
    ASSERT_EQ(ouvert.code, 0) << ouvert.texte.toStdString();
    const QString nom = premierAgentPret(QStringLiteral("the agent's prompt in its pane"));
    ASSERT_FALSE(nom.isEmpty());

    etape(QStringLiteral("the agent writes NOTES.md through its hooks"));
    ASSERT_EQ(c().appel({QStringLiteral("dicter"), QStringLiteral("édite NOTES.md"), QStringLiteral("--agent"), nom}).code, 0);
    ASSERT_TRUE(attendreQue([&] { return ecranDe(nom).contains(QStringLiteral("Édité : NOTES.md")); },
                            QStringLiteral("%1's pane saying the file was edited").arg(nom)));

    etape(QStringLiteral("« montre les fichiers de %1 », then « ouvre NOTES.md »").arg(nom));
    const QRect droite(760, 120, 640, 600);
    const QImage avant = photo(QStringLiteral("RevueHorsDepot-avant"));
    commander(QStringLiteral("montre les fichiers de ") + nom);
    ASSERT_TRUE(attendreDessin(avant, droite, QStringLiteral("the Files window beside the agent's")));
    // The new window at rest; the agent's card keeps its working light turning meanwhile.
    ASSERT_TRUE(attendreImmobile(droite, QStringLiteral("the windows at rest")));
    const QImage fenetre = photo(QStringLiteral("RevueHorsDepot-fenetre"));
    commander(QStringLiteral("ouvre NOTES.md"));
    ASSERT_TRUE(attendreDessin(fenetre, droite, QStringLiteral("NOTES.md previewed")));
    ASSERT_TRUE(attendreImmobile(droite, QStringLiteral("the preview at rest")));
    const QImage apercu = photo(QStringLiteral("RevueHorsDepot-apercu"));

    etape(QStringLiteral("the preview's « Revue » button: the body says the folder is no repository"));
    const QRect inspecteur(990, 190, 440, 560);
    // The first of the preview bar's four buttons, shown by its symbol alone at this width.
    cliquer(1324, 180);
    ASSERT_TRUE(attendreDessin(apercu, inspecteur, QStringLiteral("the review in the preview's place")));
    ASSERT_TRUE(attendreImmobile(inspecteur, QStringLiteral("the review at rest")));
    photo(QStringLiteral("RevueHorsDepot-revue"));
}

} // namespace
