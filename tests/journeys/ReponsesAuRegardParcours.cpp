#include "journeys/Parcours.h"

#include "support/TestSupport.h"

#include <QDir>

// A user with many cards on the canvas asks the hold about an order: its workbook card comes
// where the user sees it, not past the screen's edge, and the tidy key keeps every card within
// the screen.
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

TEST_F(ReponsesAuRegard, AnAnswerAmongManyCardsComesIntoView)
{
    passerAccueil();
    etape(QStringLiteral("sixteen post-its laid on the canvas through the door"));
    for (int i = 1; i <= 16; ++i)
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

    etape(QStringLiteral("Ctrl+L tidies the canvas: the card stays on screen"));
    touches(QStringLiteral("ctrl+l"));
    ASSERT_TRUE(attendreImmobile(canvas(), QStringLiteral("the tidied canvas at rest")));
    EXPECT_GE(lignesVertes(photo(QStringLiteral("ReponsesAuRegard-range"))).size(), 2);
}

} // namespace
