#include "journeys/Parcours.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QRegularExpression>

// A user whose ~/.ssh/config includes a folder of host files, and whose banc block says
// HostName twice, opens the SSH page: every host appears, each shown where ssh itself would
// take it (the first HostName, the included block's port), not where a reading of the file
// of the cockpit's own would.
namespace {

class HotesDuConfigSSH : public wxtest::Parcours {
protected:
    static void SetUpTestSuite()
    {
        ouvrirCockpit({"claude"}, [](wxtest::CockpitReel &k) {
            k.reglerLangue(QStringLiteral("fr"));
            QDir().mkpath(k.maison + QStringLiteral("/.ssh/conf.d"));
            wxtest::ecrireFichier(
                k.maison + QStringLiteral("/.ssh/config"),
                "Include " + k.maison.toUtf8() +
                    "/.ssh/conf.d/*\n"
                    "Host banc\n  HostName 127.0.0.2\n  HostName 127.0.0.3\n  User alice\n");
            wxtest::ecrireFichier(k.maison + QStringLiteral("/.ssh/conf.d/atelier"),
                                  "Host atelier\n  HostName 127.0.0.4\n  Port 2222\n  User moi\n");
        });
    }

    // The page's text as tesseract reads it, blanks dropped. The hosts' lines are small grey
    // text: tesseract reads them whole three times larger, as one block.
    QString texteDe(const QRect &zone)
    {
        return lireImage(photo(QStringLiteral("attente"))
                             .copy(zone)
                             .scaled(zone.size() * 3, Qt::IgnoreAspectRatio, Qt::SmoothTransformation),
                         {QStringLiteral("-l"), QStringLiteral("fra"), QStringLiteral("--psm"), QStringLiteral("6")})
            .remove(QRegularExpression(QStringLiteral("\\s")));
    }
};

TEST_F(HotesDuConfigSSH, TheSshPageShowsEachHostWhereSshTakesIt)
{
    passerAccueil();
    etape(QStringLiteral("Ctrl+, then the Serveurs SSH row"));
    touches(QStringLiteral("ctrl+comma"));
    const QString id = attendreFenetre(titreReglages, QStringLiteral("the settings window shown"));
    ASSERT_FALSE(id.isEmpty());
    const QRect f = cadreFenetre(id);
    ASSERT_TRUE(attendreImmobile(f, QStringLiteral("the settings window drawn")));
    cliquer(f.x() + 100, f.y() + 62 + 36);
    const QRect page(f.x() + 211, f.y() + 66, f.width() - 235, f.height() - 80);
    // The pointer moves on, below the page's text: the row's tooltip, left over the page's
    // first lines, made tesseract misread the hosts' lines under it.
    c().touches({QStringLiteral("mousemove"), QString::number(page.center().x()),
                 QString::number(page.bottom() - 20)});

    etape(QStringLiteral("both hosts listed, as ssh -G resolves them"));
    QString texte;
    ASSERT_TRUE(attendreQue(
        [&] {
            if (!auraRepos(page, s_repos, 5000))
                return false;
            // The hosts' card only: the add form's fields below, in the terminal's face, led
            // tesseract to misread the lines above them.
            texte = texteDe(QRect(page.x(), page.y(), page.width(), 200));
            // At this size tesseract sometimes reads the « a » of « alice » as nothing.
            return texte.contains(QStringLiteral("moi@127.0.0.4:2222")) &&
                   texte.contains(QStringLiteral("ice@127.0.0.2"));
        },
        QStringLiteral("atelier and banc shown where ssh takes them"), 60000))
        << texte.toStdString();
    photo(QStringLiteral("HotesDuConfigSSH-page"));
    EXPECT_FALSE(texte.contains(QStringLiteral("127.0.0.3"))) << "the second HostName is ssh's to ignore";
}

} // namespace
