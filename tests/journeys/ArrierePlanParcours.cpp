#include "journeys/BusPrives.h"
#include "journeys/Parcours.h"

#include "support/TestSupport.h"

#include <QStandardPaths>

// The user has gone to another window. A deletion of a scene recipe waits for the user's
// verdict: it is posted once as a desktop notification titled "Harlune", and the launcher entry
// and the window's title carry the count. It is never posted again while it waits, through a
// night and the morning's own notification. The desktop's session bus is a private one, with
// python-dbusmock's notification daemon; dbus-monitor watches the launcher signal.
namespace {

wxtest::BureauPrive s_bureau;
QString s_journaux;

QString lire(const QString &chemin)
{
    return QString::fromUtf8(wxtest::lireFichier(chemin));
}

class ArrierePlan : public wxtest::Parcours {
protected:
    static void SetUpTestSuite()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("xmessage")).isEmpty() || !s_bureau.ouvrir())
            return;
        ouvrirCockpit({"claude"}, [](wxtest::CockpitReel &k) {
            // Heartbeat passes every second; the night stays far away.
            k.env.insert(QStringLiteral("WX_JOBS_FAST"), QStringLiteral("1"));
            s_journaux = k.racine.path();
            s_bureau.brancher(k.env, s_journaux + QStringLiteral("/notifications.log"));
        });
    }
    static void TearDownTestSuite()
    {
        wxtest::BureauPrive::arreter(s_moniteur.get());
        wxtest::BureauPrive::arreter(s_ailleurs.get());
        s_moniteur.reset();
        s_ailleurs.reset();
        Parcours::TearDownTestSuite();
        s_bureau.fermer();
    }
    void SetUp() override
    {
        if (!s_bureau.notifications)
            GTEST_SKIP()
                << "dbus-daemon, python3-dbusmock and xmessage come with scripts/install-deps --tests";
        Parcours::SetUp();
    }

    void commande(const QString &texte)
    {
        etape(QStringLiteral("harlunectl commande « %1 »").arg(texte));
        const auto sortie = c().appel({QStringLiteral("commande"), texte});
        ASSERT_EQ(sortie.code, 0) << sortie.texte.toStdString();
    }
    // The notifications posted so far: one "Notify" line each in the daemon's log.
    static QStringList notifies()
    {
        QStringList l;
        for (const QString &ligne : lire(s_journaux + QStringLiteral("/notifications.log")).split(u'\n'))
            if (ligne.contains(QStringLiteral(" Notify ")))
                l << ligne;
        return l;
    }
    // The main window's title; the toolkit may add the application's name after it.
    QString titre() { return c().lancer(c().xdotool, {QStringLiteral("getwindowname"), c().fenetre()}).trimmed(); }

    // Another program's window, holding the keyboard focus.
    void allerAilleurs()
    {
        etape(QStringLiteral("another window takes the focus"));
        s_ailleurs = std::make_unique<QProcess>();
        s_ailleurs->setProcessEnvironment(c().env);
        s_ailleurs->start(QStringLiteral("xmessage"), {QStringLiteral("-title"), QStringLiteral("Ailleurs"),
                                                       QStringLiteral("-geometry"), QStringLiteral("+1100+700"),
                                                       QStringLiteral("ailleurs")});
        ASSERT_TRUE(s_ailleurs->waitForStarted(5000));
        const QString id =
            c().lancer(c().xdotool, {QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--name"),
                                     QStringLiteral("^Ailleurs$")})
                .split(u'\n', Qt::SkipEmptyParts)
                .value(0);
        ASSERT_FALSE(id.isEmpty());
        c().xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), id});
    }
    // dbus-monitor on the launcher's interface, seen to work before the cockpit signals anything.
    void surveillerLanceur()
    {
        etape(QStringLiteral("dbus-monitor watches the launcher entry"));
        s_moniteur = std::make_unique<QProcess>();
        s_moniteur->setProcessEnvironment(c().env);
        s_moniteur->setStandardOutputFile(s_journaux + QStringLiteral("/lanceur.log"));
        s_moniteur->start(QStringLiteral("dbus-monitor"),
                          {QStringLiteral("--session"), QStringLiteral("interface='com.canonical.Unity.LauncherEntry'")});
        ASSERT_TRUE(s_moniteur->waitForStarted(5000));
        ASSERT_TRUE(attendreQue(
            [&] {
                c().lancer(QStringLiteral("dbus-send"), {QStringLiteral("--session"), QStringLiteral("/sonde"),
                                                         QStringLiteral("com.canonical.Unity.LauncherEntry.Sonde")});
                return lire(s_journaux + QStringLiteral("/lanceur.log")).contains(QStringLiteral("member=Sonde"));
            },
            QStringLiteral("dbus-monitor listening")));
    }

    static inline std::unique_ptr<QProcess> s_moniteur, s_ailleurs;
};

TEST_F(ArrierePlan, WhatWaitsForTheUserAwayIsNotifiedOnceAndCounted)
{
    passerAccueil();
    for (const char *nom : {"Sources", "Docs"}) {
        commande(QStringLiteral("sauvegarde cette scene comme recette %1").arg(QLatin1String(nom)));
        ASSERT_TRUE(attendreQue(
            [&] { return c().historique().contains(QStringLiteral("✓ Recette enregistrée : %1").arg(QLatin1String(nom))); },
            QStringLiteral("the recipe saved")));
    }
    EXPECT_EQ(titre(), QStringLiteral("Harlune"));
    allerAilleurs();
    surveillerLanceur();
    ASSERT_TRUE(notifies().isEmpty()) << notifies().join(u'\n').toStdString();

    const QString verdict = QStringLiteral("\"Harlune\" \"Une action attend votre verdict.\"");
    const auto combien = [&](const QString &morceau) {
        const QStringList l = notifies();
        return std::count_if(l.cbegin(), l.cend(), [&](const QString &n) { return n.contains(morceau); });
    };
    // The toolkit tells the cockpit it lost the focus a little after the desktop moved it: an
    // approval the heartbeat raised before then is not posted, as for a user at the window. So
    // deletions are asked one at a time, each until the heartbeat has raised it (its history
    // line), until one is posted.
    const auto levees = [&] { return c().historique().count(QStringLiteral("✻ Une action attend votre verdict.")); };
    qsizetype demandees = 0;
    ASSERT_TRUE(attendreQue(
        [&] {
            if (levees() < demandees)
                return false;
            if (!notifies().isEmpty())
                return true;
            commande(QStringLiteral("supprime la recette sources"));
            ++demandees;
            return false;
        },
        QStringLiteral("an approval posted once the cockpit is in the background")));
    ASSERT_TRUE(attendreQue([&] { return levees() == demandees; }, QStringLiteral("every deletion raised")));
    EXPECT_EQ(combien(verdict), 1) << notifies().join(u'\n').toStdString();
    const QString compte = QString::number(demandees);
    EXPECT_TRUE(attendreQue([&] { return titre().startsWith(QStringLiteral("Harlune — ") + compte); },
                            QStringLiteral("the title's count")))
        << titre().toStdString();
    EXPECT_TRUE(attendreQue(
        [&] {
            const QString l = lire(s_journaux + QStringLiteral("/lanceur.log"));
            return l.contains(QStringLiteral("int64 ") + compte) && l.contains(QStringLiteral("count-visible"));
        },
        QStringLiteral("the launcher signal with the count")))
        << lire(s_journaux + QStringLiteral("/lanceur.log")).toStdString();

    // A night with a green light left in it: coming back raises the report's own notification,
    // and every pass until then has seen the posted approval still waiting.
    commande(QStringLiteral("bonne nuit"));
    ASSERT_TRUE(attendreQue([&] { return c().historique().contains(QStringLiteral("☾ La volerie passe en veilleuse — elle prépare, rien ne part.")); },
                            QStringLiteral("the night forced")));
    commande(QStringLiteral("supprime la recette docs"));
    ASSERT_TRUE(attendreQue([&] { return c().historique().contains(QStringLiteral("✻ À approuver : Supprimer la recette « Docs »")); },
                            QStringLiteral("the second deletion held")));
    ASSERT_TRUE(attendreQue([&] { return levees() == demandees + 1; }, QStringLiteral("the second deletion raised at night")));
    commande(QStringLiteral("reste éveillé"));
    ASSERT_TRUE(attendreQue([&] { return combien(QStringLiteral("\"Retour de veille — il y a du neuf.\"")) == 1; },
                            QStringLiteral("the morning's notification")));
    EXPECT_EQ(combien(verdict), 1) << "an approval was posted again:\n" << notifies().join(u'\n').toStdString();
    EXPECT_EQ(notifies().size(), 2) << notifies().join(u'\n').toStdString();
    photo(QStringLiteral("ArrierePlan-retour"));
}

} // namespace
