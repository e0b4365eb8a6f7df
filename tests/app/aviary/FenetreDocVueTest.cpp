// A document window on the real canvas: its changes of mode and its disk banner come in with
// their ease-out, not at once.
#include "app/cards/RacineDeTest.h"

#include "aviary/OperationsDocuments.h"

#include <QFile>

namespace {

class FenetreDocVue : public wxtest::RacineDeTest {
protected:
    QQuickItem *dans(const QString &nom) const
    {
        QQuickItem *fenetre = element(QStringLiteral("fenetreDoc"));
        return fenetre ? wxtest::trouver(fenetre, nom) : nullptr;
    }
};

TEST_F(FenetreDocVue, SwitchingModeFadesTheBodyIn)
{
    const QString id = OperationsDocuments::ouvrirDocument(*etat, std::nullopt, QStringLiteral("test"));
    QQuickItem *corps = nullptr;
    ASSERT_TRUE(wxtest::attendre([&] { return (corps = dans(QStringLiteral("doc.corps"))); }));
    ASSERT_TRUE(wxtest::attendre([&] { return corps->opacity() == 1; }));

    for (const char *vers : {"reading", "writing"}) {
        OperationsDocuments::basculerEditionDocument(*etat, id);
        EXPECT_LT(corps->opacity(), 1) << "to " << vers << ": the body fades in";
        EXPECT_TRUE(wxtest::attendre([&] { return corps->opacity() == 1; })) << vers;
    }
}

TEST_F(FenetreDocVue, TheDiskBannerOpensAndClosesWithItsEase)
{
    const QString chemin = dossier.filePath(QStringLiteral("plan.md"));
    {
        QFile f(chemin);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("# Plan\n");
    }
    const QString id =
        OperationsDocuments::ouvrirDocument(*etat, QUrl::fromLocalFile(chemin), QStringLiteral("test"));
    QQuickItem *banniere = nullptr;
    ASSERT_TRUE(wxtest::attendre([&] { return (banniere = dans(QStringLiteral("doc.banniere"))); }));
    EXPECT_EQ(banniere->height(), 0);
    EXPECT_FALSE(banniere->isVisible());

    OperationsDocuments::majTexteDocument(*etat, id, QStringLiteral("# Plan\nà moi\n"));
    OperationsDocuments::recharger(*etat, id, QStringLiteral("# Plan\nd'ailleurs\n"));
    EXPECT_EQ(banniere->height(), 0) << "the banner is not there at once";
    ASSERT_TRUE(wxtest::attendre([&] { return banniere->height() > 14 && banniere->isVisible(); }));

    OperationsDocuments::accepterRechargement(*etat, id);
    EXPECT_GT(banniere->height(), 0) << "it closes with the same ease";
    EXPECT_TRUE(wxtest::attendre([&] { return banniere->height() == 0 && !banniere->isVisible(); }));
}

} // namespace
