#include "journeys/Parcours.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

// The welcome card of a launch after a day's work: its ways to start and the recent scenes.
// A recent row goes back to its scene, « Distant » lists the known hosts and opens a scene on
// the one chosen, the microphone starts listening; each closes the card first.
namespace {

class AccueilDeLancement : public wxtest::Parcours {
protected:
    static void SetUpTestSuite()
    {
        ouvrirCockpit({"claude"}, [](wxtest::CockpitReel &k) {
            const QJsonArray hotes{QJsonObject{{QStringLiteral("nom"), QStringLiteral("banc")},
                                               {QStringLiteral("destination"), QStringLiteral("127.0.0.1")}}};
            wxtest::ecrireFichier(k.maison + QStringLiteral("/.config/harlune/hotes.json"),
                                  QJsonDocument(QJsonObject{{QStringLiteral("hotes"), hotes}}).toJson());
            QDir().mkpath(k.maison + QStringLiteral("/projets/alpha"));
        });
    }

    // The card's column at the left of the window.
    static QRect carte() { return QRect(60, 120, 440, 660); }

    // Quit and start again: a launch opens on the welcome card.
    bool relancer()
    {
        if (!c().arreter())
            return false;
        c().demarrer();
        c().fenetre();
        return attendreQue([&] { return !lireMots(carte(), {QStringLiteral("HARLUNE")}).isEmpty(); },
                           QStringLiteral("the welcome card after the start"), 30000);
    }
    void cliquerSur(const QRect &mots) { cliquer(mots.center().x(), mots.center().y()); }
};

TEST_F(AccueilDeLancement, ARecentSceneOnTheCardTakesTheUserBackToIt)
{
    passerAccueil();
    etape(QStringLiteral("a day's work: an agent in ~/projets/alpha, then the main scene"));
    const auto ouverture =
        c().appel({QStringLiteral("ouvrir_agent"), QStringLiteral("--cli"), QStringLiteral("claude"),
                   QStringLiteral("--dossier"), QStringLiteral("~/projets/alpha")});
    ASSERT_EQ(ouverture.code, 0) << ouverture.texte.toStdString();
    ASSERT_FALSE(premierAgentPret(QStringLiteral("the agent of alpha")).isEmpty());
    c().appel({QStringLiteral("aller_scene"), QStringLiteral("principale")});

    etape(QStringLiteral("quit, start again: the card offers its actions and the recent scene"));
    ASSERT_TRUE(relancer());
    photo(QStringLiteral("Accueil-recents"));
    EXPECT_FALSE(lireMots(carte(), {QStringLiteral("Nouvelle"), QStringLiteral("scène")}).isEmpty());
    EXPECT_FALSE(lireMots(carte(), {QStringLiteral("Distant")}).isEmpty());
    const QRect alpha = lireMots(carte(), {QStringLiteral("alpha")});
    ASSERT_FALSE(alpha.isEmpty()) << "no recent row for alpha";

    etape(QStringLiteral("the row clicked: the card goes and the scene comes back"));
    cliquerSur(alpha);
    EXPECT_TRUE(attendreQue(
        [&] { return etat().value(QStringLiteral("scene")).toString() == QStringLiteral("alpha"); },
        QStringLiteral("the scene alpha active")));
    EXPECT_TRUE(attendreQue([&] { return lireMots(carte(), {QStringLiteral("HARLUNE")}).isEmpty(); },
                            QStringLiteral("the welcome card gone")));
    photo(QStringLiteral("Accueil-recent-ouvert"));
}

TEST_F(AccueilDeLancement, TheRemoteMenuOpensASceneOnTheHostChosen)
{
    ASSERT_TRUE(relancer());
    etape(QStringLiteral("« Distant » clicked: the known host in its menu"));
    const QRect distant = lireMots(carte(), {QStringLiteral("Distant")});
    ASSERT_FALSE(distant.isEmpty());
    const QImage avant = photo(QStringLiteral("attente"));
    cliquerSur(distant);
    ASSERT_TRUE(attendreDessin(avant, QRect(distant.left(), distant.bottom(), 300, 120),
                               QStringLiteral("the hosts' menu under « Distant »")));
    photo(QStringLiteral("Accueil-distant"));
    etape(QStringLiteral("its first host chosen by the keyboard"));
    touches(QStringLiteral("Down Return"));
    EXPECT_TRUE(attendreQue(
        [&] {
            return etat()
                .value(QStringLiteral("scene"))
                .toString()
                .contains(QStringLiteral("banc"), Qt::CaseInsensitive);
        },
        QStringLiteral("a scene on banc active")));
    EXPECT_TRUE(attendreQue([&] { return lireMots(carte(), {QStringLiteral("HARLUNE")}).isEmpty(); },
                            QStringLiteral("the welcome card gone")));
}

TEST_F(AccueilDeLancement, TheMicrophoneClosesTheCardAndListens)
{
    ASSERT_TRUE(relancer());
    etape(QStringLiteral("the microphone button at the end of the actions"));
    const QRect distant = lireMots(carte(), {QStringLiteral("Distant")});
    ASSERT_FALSE(distant.isEmpty());
    // The round button stands at the card's right end, on the actions' row. With or without a
    // microphone on this screen, the voice engine answers the press in its journal.
    const qsizetype journal = journalVoixLocale().size();
    cliquer(72 + 400 - 32 - 20, distant.center().y());
    EXPECT_TRUE(attendreQue([&] { return lireMots(carte(), {QStringLiteral("HARLUNE")}).isEmpty(); },
                            QStringLiteral("the welcome card gone")));
    EXPECT_TRUE(attendreQue([&] { return journalVoixLocale().size() > journal; },
                            QStringLiteral("the voice engine answering the press")));
    photo(QStringLiteral("Accueil-micro"));
}

} // namespace
