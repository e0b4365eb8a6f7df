#include "journeys/Parcours.h"

#include "support/Attente.h"
#include "support/TestSupport.h"

#include <QProcess>

#include <memory>

// A user on a desktop with a window manager (Openbox, which decorates, places and stacks the
// windows as a desktop's does) chooses Connexions ▸ « Configurer les connexions… »: the settings
// window comes in front of the cockpit, on its connections' keys. Clicked back into the cockpit
// and chosen again, it comes in front again; minimised, or hidden by Escape, and chosen again,
// it shows again.
namespace {

class ConnexionsSousOpenbox : public wxtest::Parcours {
protected:
    static void SetUpTestSuite()
    {
        ouvrirCockpit({}, [](wxtest::CockpitReel &k) {
            QProcessEnvironment x = QProcessEnvironment::systemEnvironment();
            x.insert(QStringLiteral("DISPLAY"), k.affichage);
            x.insert(QStringLiteral("HOME"), k.maison);
            // An X server with no client left resets itself, and a client connecting meanwhile
            // is turned away: openbox, started on the still empty display, would be turned away
            // by the reset after each short-lived probe. One client stays connected from before
            // openbox starts and watches the root window for it.
            QProcess guet;
            guet.setProcessEnvironment(x);
            guet.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("-spy")});
            if (!guet.waitForStarted(20000))
                return;
            s_gestionnaire = std::make_unique<QProcess>();
            s_gestionnaire->setProcessEnvironment(x);
            // Whatever it says, on either channel, is kept for the failure's message.
            s_gestionnaire->setProcessChannelMode(QProcess::MergedChannels);
            s_gestionnaire->start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
            if (!s_gestionnaire->waitForStarted(20000)) {
                s_gestionnaire.reset();
                return;
            }
            // The window manager is in place once it names itself on the root window.
            QByteArray vu;
            s_enPlace = wxtest::attendre(
                [&] {
                    vu += guet.readAllStandardOutput();
                    return vu.contains("_NET_SUPPORTING_WM_CHECK(WINDOW): window id");
                },
                20000);
            guet.kill();
            guet.waitForFinished();
            if (!s_enPlace)
                s_pourquoi = s_gestionnaire->state() == QProcess::NotRunning
                                 ? QStringLiteral("openbox ended (%1): ").arg(s_gestionnaire->exitCode()) +
                                       QString::fromLocal8Bit(s_gestionnaire->readAll())
                                 : QStringLiteral("openbox runs but named itself on no root window: ") +
                                       k.lancer(QStringLiteral("xprop"), {QStringLiteral("-root")}).left(600);
        });
    }
    static void TearDownTestSuite()
    {
        Parcours::TearDownTestSuite();
        if (s_gestionnaire) {
            s_gestionnaire->terminate();
            if (!s_gestionnaire->waitForFinished(5000))
                s_gestionnaire->kill();
            s_gestionnaire->waitForFinished();
            s_gestionnaire.reset();
        }
    }

    // Where a window lies on the screen: under a window manager the window sits in its frame,
    // whose offset xdotool's geometry counts twice; xwininfo gives the absolute place.
    QRect cadreAbsolu(const QString &id)
    {
        QRect r;
        for (const QString &ligne : c().lancer(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id})
                                        .split(u'\n', Qt::SkipEmptyParts)) {
            const QString l = ligne.trimmed();
            const int v = l.section(u':', 1).trimmed().toInt();
            if (l.startsWith(QStringLiteral("Absolute upper-left X:")))
                r.moveLeft(v);
            else if (l.startsWith(QStringLiteral("Absolute upper-left Y:")))
                r.moveTop(v);
            else if (l.startsWith(QStringLiteral("Width:")))
                r.setWidth(v);
            else if (l.startsWith(QStringLiteral("Height:")))
                r.setHeight(v);
        }
        return r;
    }
    QString fenetreActive() { return c().lancer(c().xdotool, {QStringLiteral("getactivewindow")}).trimmed(); }

    // Connexions ▸ « Configurer les connexions… », its title and first row where the menu bar
    // draws them in the cockpit's window.
    void choisirConfigurer()
    {
        const QRect p = cadreAbsolu(c().fenetre());
        ASSERT_FALSE(p.isEmpty());
        const QImage avant = photo(QStringLiteral("attente"));
        cliquer(p.x() + 152, p.y() + 12);
        ASSERT_TRUE(
            attendreDessin(avant, QRect(p.x() + 113, p.y() + 28, 180, 26), QStringLiteral("the menu open")));
        const int x = p.x() + 113 + 45, y = p.y() + 26 + 13;
        ASSERT_TRUE(survolerRangee(x, y, QStringLiteral("« Configurer les connexions… »")));
        cliquer(x, y);
    }

    // The settings window shows, the active window, its voice keys drawn where it lies on the
    // screen: nothing covers it. `nom` names the photo.
    void reglagesDevant(const QString &nom)
    {
        const QString id = attendreFenetre(titreReglages, QStringLiteral("the settings window shown"));
        ASSERT_FALSE(id.isEmpty());
        EXPECT_TRUE(
            attendreQue([&] { return fenetreActive() == id; }, QStringLiteral("the settings window active")));
        // Asked again at each look: the window may still be on its way to its place when it shows
        // (seen 50-200 px off), and a place read on the way is not where it rests.
        QRect cadre = cadreAbsolu(id);
        ASSERT_TRUE(attendreQue(
            [&] {
                const QRect ici = cadreAbsolu(id);
                if (ici != cadre) {
                    cadre = ici;
                    return false;
                }
                return auraRepos(cadre, s_repos, 2000);
            },
            QStringLiteral("the settings window drawn in its place")));
        photo(nom);
        // The page brings its voice keys into view: their heading, the line under it or the first
        // key's name, read once they have come to rest there.
        EXPECT_TRUE(attendreQue(
            [&] {
                cadre = cadreAbsolu(id);
                return !lireMots(cadre, {QStringLiteral("Clés"), QStringLiteral("de"), QStringLiteral("la"),
                                         QStringLiteral("voix")})
                            .isNull() ||
                       !lireMots(cadre, {QStringLiteral("Optionnelles")}).isNull() ||
                       !lireMots(cadre, {QStringLiteral("Grok")}).isNull();
            },
            QStringLiteral("« Clés de la voix » in the settings window")))
            << "the window at " << cadre.x() << "," << cadre.y() << " " << cadre.width() << "x"
            << cadre.height();
    }

    static inline std::unique_ptr<QProcess> s_gestionnaire;
    static inline bool s_enPlace = false;
    static inline QString s_pourquoi;
};

TEST_F(ConnexionsSousOpenbox, ConfigurerLesConnexionsShowsTheSettingsInFront)
{
    ASSERT_TRUE(s_enPlace) << "openbox on the journey's display (scripts/install-deps --tests): "
                           << s_pourquoi.toStdString();
    passerAccueil();
    etape(QStringLiteral("Connexions ▸ « Configurer les connexions… »"));
    ASSERT_NO_FATAL_FAILURE(choisirConfigurer());
    ASSERT_NO_FATAL_FAILURE(reglagesDevant(QStringLiteral("ConnexionsSousOpenbox-ouverte")));

    etape(QStringLiteral("a click in the cockpit, then the menu item again"));
    const QRect p = cadreAbsolu(c().fenetre());
    // Beside the settings window, which lies over the middle of the canvas.
    cliquer(p.x() + 1300, p.y() + 600);
    ASSERT_TRUE(
        attendreQue([&] { return fenetreActive() == c().fenetre(); }, QStringLiteral("the cockpit active")));
    ASSERT_NO_FATAL_FAILURE(choisirConfigurer());
    ASSERT_NO_FATAL_FAILURE(reglagesDevant(QStringLiteral("ConnexionsSousOpenbox-rappelee")));

    etape(QStringLiteral("the settings window minimised; the menu item brings it back"));
    const QString id = fenetreVisible(titreReglages);
    c().xdo({QStringLiteral("windowminimize"), QStringLiteral("--sync"), id});
    ASSERT_TRUE(attendreQue([&] { return fenetreVisible(titreReglages).isEmpty(); },
                            QStringLiteral("the settings window minimised")));
    ASSERT_NO_FATAL_FAILURE(choisirConfigurer());
    ASSERT_NO_FATAL_FAILURE(reglagesDevant(QStringLiteral("ConnexionsSousOpenbox-deminimisee")));

    etape(QStringLiteral("Escape hides it; the menu item shows it again"));
    c().xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), fenetreVisible(titreReglages),
             QStringLiteral("key"), QStringLiteral("Escape")});
    ASSERT_TRUE(attendreQue([&] { return fenetreVisible(titreReglages).isEmpty(); },
                            QStringLiteral("the settings window hidden")));
    ASSERT_NO_FATAL_FAILURE(choisirConfigurer());
    ASSERT_NO_FATAL_FAILURE(reglagesDevant(QStringLiteral("ConnexionsSousOpenbox-reouverte")));
}

} // namespace
