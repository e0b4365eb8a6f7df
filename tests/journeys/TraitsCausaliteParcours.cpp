#include "journeys/Parcours.h"

#include "support/TestSupport.h"

#include <QFileInfo>
#include <QRegularExpression>

// An order that changes a card draws a trace to it: a comet from the console to the card,
// then a ring on it; the stroke is taken off the bus once drawn.
namespace {

class TraitsCausalite : public wxtest::Parcours {
protected:
    static void SetUpTestSuite()
    {
        ouvrirCockpit({}, [](wxtest::CockpitReel &k) { k.env.insert(QStringLiteral("WX_TRACE_FX"), QStringLiteral("1")); });
    }
    static QString erreursDepuis(qint64 depuis) { return QString::fromUtf8(wxtest::lireFichier(c().erreurs()).mid(depuis)); }
    bool attendreLigne(qint64 depuis, const QString &motif, const QString &quoi, QRegularExpressionMatch *trouve = nullptr)
    {
        const QRegularExpression re(motif, QRegularExpression::MultilineOption);
        return attendreQue(
            [&] {
                const auto m = re.match(erreursDepuis(depuis));
                if (m.hasMatch() && trouve)
                    *trouve = m;
                return m.hasMatch();
            },
            quoi);
    }
};

TEST_F(TraitsCausalite, OpeningBlitzsWindowDrawsATraceToItThenTakesItsStrokeAway)
{
    passerAccueil();
    qint64 depuis = QFileInfo(c().erreurs()).size();
    // xdotool types no accented letter on this screen's keymap; the grammar folds accents.
    etape(QStringLiteral("« ouvre la fenetre de Blitz » in the console opens it"));
    commander(QStringLiteral("ouvre la fenetre de Blitz"));
    ASSERT_TRUE(attendreLigne(depuis, QStringLiteral("^\\[FX\\] emettre cible=fen\\.verificateur "),
                              QStringLiteral("the stroke posted for Blitz's window")));
    // A newborn window may have no place yet when its stroke arrives: it is then drawn at its
    // second chance, or not at all. Either way the stroke leaves the bus.
    ASSERT_TRUE(attendreLigne(depuis, QStringLiteral("^\\[FX\\] retiré id=[0-9A-F-]{36}$"),
                              QStringLiteral("the first stroke taken away")))
        << erreursDepuis(depuis).toStdString();

    etape(QStringLiteral("the same order again, on the window in place: a comet to its centre"));
    depuis = QFileInfo(c().erreurs()).size();
    commander(QStringLiteral("ouvre la fenetre de Blitz"));
    ASSERT_TRUE(attendreLigne(depuis,
                              QStringLiteral("^\\[FX\\] vol cible=fen\\.verificateur centre=\\(-?[0-9.]+, -?[0-9.]+\\)$"),
                              QStringLiteral("its flight placed on the window")))
        << erreursDepuis(depuis).toStdString();
    photo(QStringLiteral("TraitsCausalite-en-vol"));
    ASSERT_TRUE(attendreLigne(depuis, QStringLiteral("^\\[FX\\] retiré id=[0-9A-F-]{36}$"),
                              QStringLiteral("the stroke taken away once drawn")))
        << erreursDepuis(depuis).toStdString();
    EXPECT_FALSE(erreursDepuis(0).contains(QStringLiteral("CoucheTraitsCausalite.qml")))
        << erreursDepuis(0).toStdString();
}

} // namespace
