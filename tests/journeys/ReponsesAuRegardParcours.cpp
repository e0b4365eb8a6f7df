#include "journeys/Parcours.h"

#include "support/TestSupport.h"

#include <QDir>

// A user with many cards on the canvas asks the hold about an order: its workbook card comes
// where the user sees it, not past the screen's edge. A card laid in the bottom-right place
// keeps that corner: the minimap steps aside.
namespace {

class ReponsesAuRegard : public wxtest::Parcours {
protected:
    static void SetUpTestSuite()
    {
        ouvrirCockpit({}, [](wxtest::CockpitReel &k) {
            const QString soute = k.maison + QStringLiteral("/brelvo/SeedData");
            QDir().mkpath(soute);
            wxtest::ecrireFichier(soute + QStringLiteral("/commandes.csv"),
                                  "Commande;Client;Montant;Statut\nCMD-1042;Dupont;89,90;Livree\n"
                                  "CMD-1043;Martin;12,00;En cours\n");
        });
    }

    QString historique() const { return c().historique().mid(0, 12).join(u'\n'); }
    // The canvas between the toolbar and the console bar.
    static QRect canvas() { return QRect(0, 30, 1440, 750); }
    static QRect minimap() { return QRect(1300, 740, 140, 80); }
    static bool vert(QRgb p) { return qGreen(p) > 150 && qRed(p) < 120 && qBlue(p) > 90 && qBlue(p) < 200; }
    // The lines of green text on screen: a workbook card's answer and its row's link.
    static QList<QRect> lignesVertes(const QImage &ecran)
    {
        QList<QRect> l;
        for (const QRect &t : taches(ecran, canvas(), vert, 30))
            if (t.height() < 20 && t.width() > 30 && !minimap().intersects(t))
                l.append(t);
        return l;
    }
};

// Pixels of the minimap's teal (its frame of the visible canvas, the focused window) inside
// its corner, above the bottom edge of a card laid there.
int sarcelles(const QImage &ecran)
{
    int n = 0;
    for (int y = 762; y < 790; ++y)
        for (int x = 1316; x < 1420; ++x) {
            const QRgb p = ecran.pixel(x, y);
            n += qGreen(p) > 100 && qGreen(p) > qRed(p) + 40 && qBlue(p) > qRed(p) + 40;
        }
    return n;
}

TEST_F(ReponsesAuRegard, TheMinimapStepsAsideFromACardInItsCorner)
{
    passerAccueil();
    etape(QStringLiteral("four post-its: the fourth takes the bottom-right place"));
    for (int i = 1; i <= 4; ++i)
        ASSERT_EQ(c().appel({QStringLiteral("postit"), QStringLiteral("coin %1").arg(i)}).code, 0);
    ASSERT_TRUE(attendreImmobile(canvas(), QStringLiteral("the post-its laid out")));

    etape(QStringLiteral(
        "the pointer rests on the minimap's corner: nothing of the minimap is drawn over the card"));
    c().xdo({QStringLiteral("mousemove"), QStringLiteral("1368"), QStringLiteral("780")});
    c().xdo({QStringLiteral("mousemove"), QStringLiteral("1370"), QStringLiteral("782")});
    ASSERT_TRUE(attendreImmobile(QRect(1250, 700, 190, 140), QStringLiteral("the corner at rest")));
    const QImage coin = photo(QStringLiteral("ReponsesAuRegard-coin"));
    EXPECT_EQ(sarcelles(coin), 0) << "the minimap lies over the card in the bottom-right place";
}

TEST_F(ReponsesAuRegard, AnAnswerAmongManyCardsComesIntoView)
{
    etape(QStringLiteral("twelve more post-its laid on the canvas through the door"));
    for (int i = 1; i <= 12; ++i)
        ASSERT_EQ(c().appel({QStringLiteral("postit"), QStringLiteral("note %1").arg(i)}).code, 0);
    ASSERT_TRUE(attendreImmobile(canvas(), QStringLiteral("the post-its laid out")));
    const QImage avant = photo(QStringLiteral("ReponsesAuRegard-postits"));
    ASSERT_TRUE(lignesVertes(avant).isEmpty());

    etape(QStringLiteral("« commande 1042 » typed in the console"));
    commander(QStringLiteral("commande 1042"));
    ASSERT_TRUE(attendreQue(
        [&] { return c().historique().contains(QStringLiteral("✓ Commande 1042 — 89,90, Livree")); },
        QStringLiteral("the hold's answer")))
        << historique().toStdString();
    EXPECT_TRUE(attendreQue([&] { return lignesVertes(photo(QStringLiteral("attente"))).size() >= 2; },
                            QStringLiteral("the workbook card's answer and row link on screen")));
    ASSERT_TRUE(attendreImmobile(canvas(), QStringLiteral("the canvas at rest")));
    photo(QStringLiteral("ReponsesAuRegard-reponse"));
}

} // namespace
