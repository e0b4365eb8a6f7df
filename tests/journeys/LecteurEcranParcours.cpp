#include "journeys/BusPrives.h"
#include "journeys/LecteurBoutons.h"
#include "journeys/Parcours.h"

#include "support/TestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>

#include <memory>

// A user who works with a screen reader comes back after a night away: as the cockpit opens, the
// reader hears the morning report's summary; later a theme typed in the console is read out as its
// toast shows. The desktop's accessibility bus is a private one (at-spi2-core on a private session
// bus), and the reader is a listener of our own on it (python3-pyatspi) that notes each alert.
namespace {

wxtest::LecteurPrive s_lecteur;

bool entendu(const QString &nom)
{
    return s_lecteur.oreille.entendu(nom);
}

class LecteurEcran : public wxtest::Parcours {
protected:
    static void SetUpTestSuite()
    {
        if (!s_lecteur.bureau.ouvrir())
            return;
        ouvrirCockpit({}, [](wxtest::CockpitReel &k) {
            if (!s_lecteur.brancher(k.env, k.racine.path()))
                return;
            // The last quit came during a night that began two hours ago: the launch closes it.
            const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
            const double debut = double(reference.secsTo(QDateTime::currentDateTimeUtc()) - 7200);
            QDir().mkpath(k.support());
            wxtest::ecrireFichier(k.support() + QStringLiteral("/session.json"),
                                  QJsonDocument(QJsonObject{{QStringLiteral("nightLog"),
                                                             QJsonObject{{QStringLiteral("start"), debut}}}})
                                      .toJson());
        });
    }
    static void TearDownTestSuite()
    {
        Parcours::TearDownTestSuite();
        s_lecteur.fermer();
    }
    void SetUp() override
    {
        if (!s_lecteur.pret())
            GTEST_SKIP()
                << "dbus-daemon, at-spi2-core and python3-pyatspi come with scripts/install-deps --tests";
        Parcours::SetUp();
    }
};

TEST_F(LecteurEcran, TheMorningReportIsReadAsTheCockpitOpens)
{
    etape(QStringLiteral("the cockpit opens after a night of two hours"));
    ASSERT_TRUE(attendreQue(
        [] { return c().historique().contains(QStringLiteral("☀ Retour de veille : rien à signaler.")); },
        QStringLiteral("the morning report's line")));
    EXPECT_TRUE(attendreQue([] { return entendu(QStringLiteral("Retour de veille : rien à signaler.")); },
                            QStringLiteral("the report's summary heard on the accessibility bus")))
        << wxtest::lireFichier(s_lecteur.oreille.fichier).toStdString();
    photo(QStringLiteral("LecteurEcran-rapport"));
}

TEST_F(LecteurEcran, AToastIsReadAsItShows)
{
    passerAccueil();
    etape(QStringLiteral("« passe au thème Volerie » typed"));
    c().ctl({QStringLiteral("commande"), QStringLiteral("passe au thème Volerie")});
    ASSERT_TRUE(attendreQue(
        [] { return c().reglage(QStringLiteral("themeNomme")).toString() == QStringLiteral("volerie"); },
        QStringLiteral("themeNomme = volerie")));
    EXPECT_TRUE(attendreQue([] { return entendu(QStringLiteral("Thème — Volerie")); },
                            QStringLiteral("the toast heard on the accessibility bus")))
        << wxtest::lireFichier(s_lecteur.oreille.fichier).toStdString();
    photo(QStringLiteral("LecteurEcran-toast"));
}

} // namespace
