#include "journeys/BusPrives.h"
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

wxtest::BureauPrive s_bureau;
wxtest::BusAccessible s_accessible;
std::unique_ptr<QProcess> s_oreille;
QString s_entendu;

// The alerts the listener heard, in order: {type, role, nom, app}.
QList<QJsonObject> entendus()
{
    QList<QJsonObject> l;
    for (const QByteArray &ligne : wxtest::lireFichier(s_entendu).split('\n'))
        if (!ligne.isEmpty())
            l << QJsonDocument::fromJson(ligne).object();
    return l;
}

bool entendu(const QString &nom)
{
    for (const QJsonObject &o : entendus())
        if (o.value(QStringLiteral("nom")).toString() == nom)
            return true;
    return false;
}

// The listener, registered before the cockpit starts: the application learns of it as it
// connects to the accessibility bus.
bool ouvrirLOreille(const QProcessEnvironment &env)
{
    s_oreille = std::make_unique<QProcess>();
    s_oreille->setProcessEnvironment(env);
    s_oreille->start(QStringLiteral("/usr/bin/python3"),
                     {wxtest::fixture(QStringLiteral("accessibilite/ecoute-annonces.py")), s_entendu});
    if (!s_oreille->waitForStarted(5000))
        return false;
    while (s_oreille->waitForReadyRead(10000))
        if (s_oreille->readAll().contains("pret"))
            return true;
    return false;
}

class LecteurEcran : public wxtest::Parcours {
protected:
    static void SetUpTestSuite()
    {
        if (!s_bureau.ouvrir())
            return;
        ouvrirCockpit({}, [](wxtest::CockpitReel &k) {
            s_entendu = k.racine.path() + QStringLiteral("/entendu.jsonl");
            s_bureau.brancher(k.env, k.racine.path() + QStringLiteral("/notifications.log"));
            if (!s_accessible.ouvrir(k.env) || !ouvrirLOreille(k.env)) {
                s_oreille.reset();
                return;
            }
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
        s_accessible.fermer();
        s_bureau.fermer({s_oreille.get()});
        s_oreille.reset();
    }
    void SetUp() override
    {
        if (!s_oreille)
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
        << wxtest::lireFichier(s_entendu).toStdString();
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
        << wxtest::lireFichier(s_entendu).toStdString();
    photo(QStringLiteral("LecteurEcran-toast"));
}

} // namespace
