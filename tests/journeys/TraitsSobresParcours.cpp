#include "journeys/Parcours.h"

#include "support/TestSupport.h"

#include <QRegularExpression>

// With the desktop's animations switched off, an order that changes a card draws no comet:
// a still ring fades in and out on the card. The desktop's setting is GNOME's, read through
// GSettings from a key file in the cockpit's home; the traces run ten times slower.
namespace {

class TraitsSobres : public wxtest::Parcours {
protected:
    static void SetUpTestSuite()
    {
        ouvrirCockpit({}, [](wxtest::CockpitReel &k) {
            wxtest::ecrireFichier(k.maison + QStringLiteral("/.config/glib-2.0/settings/keyfile"),
                                  "[org/gnome/desktop/interface]\nenable-animations=false\n");
            k.env.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("keyfile"));
            k.env.insert(QStringLiteral("WX_TRACE_FX"), QStringLiteral("1"));
            k.env.insert(QStringLiteral("WX_FX_RALENTI"), QStringLiteral("10"));
        });
    }
};

TEST_F(TraitsSobres, WithReducedMotionAStillRingShowsOnTheCardAndNoCometFlies)
{
    passerAccueil();
    etape(QStringLiteral("« ouvre la fenetre de Blitz » opens it; its stroke leaves the bus"));
    qint64 depuis = marqueErreurs();
    commander(QStringLiteral("ouvre la fenetre de Blitz"));
    ASSERT_TRUE(attendreLigneErreur(depuis, QStringLiteral("^\\[FX\\] retiré id=[0-9A-F-]{36}$"),
                                    QStringLiteral("the first stroke taken away"), 60000))
        << erreursDepuis(depuis).toStdString();

    etape(QStringLiteral("the same order on the window in place: a still ring round its centre"));
    ASSERT_TRUE(attendreImmobile(QRect(0, 30, 1440, 700), QStringLiteral("the canvas at rest")));
    const QImage avant = photo(QStringLiteral("attente"));
    depuis = marqueErreurs();
    commander(QStringLiteral("ouvre la fenetre de Blitz"));
    const QRegularExpression vol(
        QStringLiteral("^\\[FX\\] vol cible=fen\\.verificateur centre=\\((-?[0-9.]+), (-?[0-9.]+)\\)$"),
        QRegularExpression::MultilineOption);
    ASSERT_TRUE(attendreLigneErreur(depuis, vol.pattern(), QStringLiteral("its flight placed on the window")))
        << erreursDepuis(depuis).toStdString();
    const auto centre = vol.match(erreursDepuis(depuis));
    const QPoint c(int(centre.captured(1).toDouble()), int(centre.captured(2).toDouble()));
    // The ring is 64 points wide round the centre (the canvas may lie up to 30 points lower
    // on the screen); a comet would cross the space between it and the console's bar.
    const QRect autour(c.x() - 40, c.y() - 40, 80, 110);
    const QRect entreDeux(0, c.y() + 90, 1440, std::max(0, 720 - c.y() - 90));
    QImage anneau;
    int passages = 0;
    ASSERT_TRUE(attendreQue(
        [&] {
            anneau = photo(QStringLiteral("attente"));
            passages += pixelsChanges(avant, anneau, entreDeux) > 0;
            return pixelsChanges(avant, anneau, autour) >= 60;
        },
        QStringLiteral("the still ring round the window's centre")))
        << erreursDepuis(depuis).toStdString();
    ASSERT_TRUE(anneau.save(dossierArtefacts() + QStringLiteral("/TraitsSobres-anneau.png")));
    EXPECT_EQ(passages, 0) << "something flew between the bar and the window";
    // Still: the centre of the ring is untouched.
    EXPECT_EQ(pixelsChanges(avant, anneau, QRect(c.x() - 12, c.y() - 12 + 15, 24, 24)), 0);
    ASSERT_TRUE(attendreLigneErreur(depuis, QStringLiteral("^\\[FX\\] retiré id=[0-9A-F-]{36}$"),
                                    QStringLiteral("the stroke taken away once its ring faded"), 60000))
        << erreursDepuis(depuis).toStdString();
    EXPECT_TRUE(attendreQue([&] { return pixelsChanges(avant, photo(QStringLiteral("attente")), autour) == 0; },
                            QStringLiteral("the ring gone")));
}

} // namespace
