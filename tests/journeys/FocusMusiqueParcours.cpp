#include "journeys/ParcoursMusique.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>

#include <cmath>

// A user opens the focus tile, plays a station that a server of the test streams on
// 127.0.0.1, hears it lowered while the cockpit speaks, sees a cut stream stop, plays a video
// link and a searched video in the embedded player, and puts an ambiance on and off by voice.
// The station's stream is a 5 kHz tone made at test time, high above the cockpit's voice;
// the embed host is a page of the server that posts back every command it receives.
namespace {

std::unique_ptr<wxtest::ServeurOpenAIFactice> s_site;
std::unique_ptr<wxtest::PulsePrive> s_pulse;
bool s_sonPret = false;
QString s_raisonSansSon;
QByteArray s_mp3;

// The embedded player's stand-in: it says it was loaded, then posts back each command.
const QByteArray pageEmbed = R"(<!doctype html><html><body style="background:#123">
<script>
fetch('/charge' + location.pathname.replace('/embed', '') + location.search, {method: 'POST', body: ''});
window.addEventListener('message', function (e) { fetch('/commande', {method: 'POST', body: String(e.data)}); });
</script></body></html>)";

class FocusMusique : public wxtest::ParcoursMusique {
protected:
    static void SetUpTestSuite()
    {
        static QTemporaryDir scratch;
        s_mp3 = faireMp3(scratch.path(), 90);
        s_pulse = std::make_unique<wxtest::PulsePrive>();
        s_sonPret = s_pulse->demarrer();
        if (!s_sonPret)
            s_raisonSansSon = s_pulse->erreur();
        s_site = std::make_unique<wxtest::ServeurOpenAIFactice>();
        s_site->selon = [](const wxtest::RequeteOpenAI &r) -> std::optional<wxtest::ReponseScriptee> {
            const QByteArray chemin = r.chemin.split('?').value(0);
            if (chemin == "/stations/groove")
                return flux(s_mp3, "audio/mpeg");
            // Two seconds of sound, then the connection drops.
            if (chemin == "/stations/drone")
                return flux(s_mp3.left(32000), "audio/mpeg");
            if (chemin.startsWith("/embed/"))
                return flux(pageEmbed, "text/html; charset=utf-8");
            if (chemin == "/results")
                return flux(R"(<html><script>var ytInitialData = {"contents":[{"videoRenderer":{"videoId":"aBcDeFgHiJ1",)"
                            R"("title":{"runs":[{"text":"Lofi du test"}]}}}]};</script></html>)",
                            "text/html; charset=utf-8");
            return wxtest::ServeurOpenAIFactice::statut(200, "{}");
        };
        ouvrirCockpit({"claude"}, [](wxtest::CockpitReel &k) {
            // What the cockpit says is written down; the music ducks on its speaking flag.
            k.enregistrerLaVoix();
            if (s_sonPret) {
                const QProcessEnvironment son = s_pulse->environnement();
                for (const char *nom : {"PULSE_SERVER", "PULSE_CLIENTCONFIG"})
                    k.env.insert(QString::fromLatin1(nom), son.value(QString::fromLatin1(nom)));
            }
            k.env.insert(QStringLiteral("WX_FOCUS_URL"), s_site->racine());
            k.env.insert(QStringLiteral("WX_YOUTUBE_URL"), s_site->racine());
            k.env.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
            wxtest::ecrireFichier(k.maison + QStringLiteral("/.config/Wexmoor/Wexmoor.json"),
                                  R"({"themeNomme": "encre", "realtimeTon": "sobre", "annoncesTaches": true})"
                                  "\n");
        });
    }
    static void TearDownTestSuite()
    {
        Parcours::TearDownTestSuite();
        s_site.reset();
        s_pulse.reset();
    }

    static QStringList requetes(const QByteArray &prefixe)
    {
        QStringList l;
        for (const auto &r : s_site->requetes())
            if (r.chemin.startsWith(prefixe))
                l << QString::fromUtf8(r.chemin + (r.corps.isEmpty() ? QByteArray() : " " + r.corps));
        return l;
    }
    // The functions the embedded player was sent, in order.
    static QStringList commandesRecues()
    {
        QStringList l;
        for (const auto &r : s_site->requetes())
            if (r.chemin == "/commande")
                l << QJsonDocument::fromJson(r.corps).object().value(QStringLiteral("func")).toString();
        return l;
    }
};

TEST_F(FocusMusique, TheTabsShowAndAStationIsHeardLoweredWhileTheCockpitSpeaks)
{
    passerAccueil();
    etape(QStringLiteral("« ouvre la musique »: the focus tile on its Stations tab"));
    c().ctl({QStringLiteral("commande"), QStringLiteral("ouvre la musique")});
    ASSERT_TRUE(attendreQue([&] { return !ongletFocus().isNull(); }, QStringLiteral("the focus tile's accent")));
    ASSERT_TRUE(attendreImmobile(QRect(0, 30, 1440, 770), QStringLiteral("the tile settled")));
    const QRect onglet = ongletFocus();
    photo(QStringLiteral("FocusMusique-stations"));

    if (s_mp3.isEmpty())
        GTEST_SKIP() << "sox and lame make the stream (scripts/install-deps --tests)";
    if (!s_sonPret)
        GTEST_SKIP() << "no PulseAudio for the test: " << s_raisonSansSon.toStdString();

    etape(QStringLiteral("a click on Groove Salad: the stream asked for and heard"));
    ASSERT_TRUE(s_pulse->ecouterHautParleur());
    cliquer(onglet.center().x() + 60, onglet.center().y() + 40);
    ASSERT_TRUE(attendreQue([] { return !requetes("/stations/groove").isEmpty(); }, QStringLiteral("the stream asked for")))
        << "tab at " << onglet.x() << "," << onglet.y();
    double niveauStable = 0;
    ASSERT_TRUE(attendreQue([&] { return niveauPlein(*s_pulse, niveauStable); },
                            QStringLiteral("the tone steady on the speaker's monitor")));
    photo(QStringLiteral("FocusMusique-groove"));

    etape(QStringLiteral("the cockpit speaks: the tone drops to 0.15 of its level, then comes back"));
    const double plein = niveauStable;
    const size_t debut = s_pulse->entenduJusquIci().size();
    c().ctl({QStringLiteral("commande"), QStringLiteral("mets le volume à 100")});
    ASSERT_TRUE(attendreQue(
        [&] {
            const auto e = s_pulse->entenduJusquIci();
            return e.size() > debut + trame && ton(e, e.size() - trame, trame) < plein * 0.5;
        },
        QStringLiteral("the tone lowered")));
    ASSERT_TRUE(attendreQue([&] { return stable(*s_pulse, plein * 0.7, niveauStable); }, QStringLiteral("the tone back and steady")));
    const double retour = niveauStable;
    const auto tout = s_pulse->arreterEcoute();
    std::vector<double> bas;
    QStringList vus;
    for (size_t i = debut; i + trame <= tout.size(); i += trame) {
        const double t = ton(tout, i, trame) / retour;
        vus << QString::number(t, 'f', 2);
        if (t < 0.5)
            bas.push_back(t);
    }
    ASSERT_GE(bas.size(), 3u) << vus.join(u' ').toStdString();
    std::sort(bas.begin(), bas.end());
    EXPECT_NEAR(bas[bas.size() / 2], 0.15, 0.05) << vus.join(u' ').toStdString();

    etape(QStringLiteral("a cut stream: Drone Zone stops with a toast"));
    cliquer(onglet.center().x() + 60, onglet.center().y() + 80);
    ASSERT_TRUE(attendreQue(
        [] {
            return c().historique().contains(
                QString::fromUtf8("✕ La station Drone Zone ne répond plus — elle est arrêtée."));
        },
        QStringLiteral("the dead station's line"), 40000));
    photo(QStringLiteral("FocusMusique-coupee"));
}

TEST_F(FocusMusique, AVideoLinkAndASearchPlayInTheEmbeddedPlayerWhichHearsTheDucking)
{
    etape(QStringLiteral("a pasted link: the embed page loaded with the command interface"));
    c().ctl({QStringLiteral("commande"), QStringLiteral("https://www.youtube.com/watch?v=dQw4w9WgXcQ")});
    ASSERT_TRUE(attendreQue(
        [] { return requetes("/embed/").contains("/embed/dQw4w9WgXcQ?autoplay=1&enablejsapi=1&playsinline=1"); },
        QStringLiteral("the embed page asked for"), 60000))
        << requetes("/").join(u'\n').toStdString();
    ASSERT_TRUE(attendreQue([] { return !requetes("/charge/dQw4w9WgXcQ").isEmpty(); },
                            QStringLiteral("the embed page running"), 60000));
    // The player's frame fills the panel: the stand-in's dark blue covers most of the tile.
    ASSERT_TRUE(attendreQue(
        [&] {
            const QImage i = photo(QStringLiteral("attente"));
            int n = 0;
            for (int y = 30; y < i.height(); y += 4)
                for (int x = 0; x < i.width(); x += 4)
                    n += (i.pixel(x, y) & 0xffffff) == 0x112233;
            return n * 16 > 400000;
        },
        QStringLiteral("the player's frame over the whole panel")));
    photo(QStringLiteral("FocusMusique-youtube"));

    etape(QStringLiteral("a volume order and its spoken answer reach the player"));
    c().ctl({QStringLiteral("commande"), QStringLiteral("mets le volume à 40")});
    ASSERT_TRUE(attendreQue(
        [] {
            const QStringList l = commandesRecues();
            return l.contains("setVolume") && l.contains("mute") && l.lastIndexOf("unMute") > l.lastIndexOf("mute");
        },
        QStringLiteral("setVolume, mute, then unMute"), 40000))
        << commandesRecues().join(u' ').toStdString();
    EXPECT_FALSE(commandesRecues().contains("playVideo")) << "nothing was paused, nothing is played again";

    etape(QStringLiteral("words to search: the first canned result plays"));
    c().ctl({QStringLiteral("commande"), QStringLiteral("joue lofi du test sur youtube")});
    ASSERT_TRUE(attendreQue([] { return !requetes("/embed/aBcDeFgHiJ1").isEmpty(); },
                            QStringLiteral("the searched video's embed page"), 60000))
        << requetes("/").join(u'\n').toStdString();
    EXPECT_FALSE(requetes("/results?search_query=").isEmpty());
}

TEST_F(FocusMusique, AnAmbianceIsPutOnAndLeftByVoice)
{
    etape(QStringLiteral("« mets l'ambiance nuit »: what it changes is kept aside"));
    c().ctl({QStringLiteral("commande"), QString::fromUtf8("mets l'ambiance nuit")});
    ASSERT_TRUE(attendreQue([] { return c().reglage(QStringLiteral("ambianceCourante")).toString() == "nuit"; },
                            QStringLiteral("the ambiance on")));
    const QJsonObject avant =
        QJsonDocument::fromJson(c().reglage(QStringLiteral("ambianceAvant")).toString().toUtf8()).object();
    EXPECT_EQ(avant, QJsonDocument::fromJson(R"({"theme":"encre","ton":"sobre","annonces":true})").object());
    EXPECT_EQ(c().reglage(QStringLiteral("themeNomme")).toString(), "chasse");
    EXPECT_EQ(c().reglage(QStringLiteral("annoncesTaches")), QJsonValue(false));
    ASSERT_TRUE(attendreImmobile(QRect(0, 30, 1440, 770), QStringLiteral("the night theme drawn")));
    photo(QStringLiteral("FocusMusique-nuit"));

    etape(QStringLiteral("« reviens à la normale »: all of it put back, the music left alone"));
    c().ctl({QStringLiteral("commande"), QString::fromUtf8("reviens à la normale")});
    ASSERT_TRUE(attendreQue([] { return c().reglage(QStringLiteral("ambianceCourante")).isUndefined(); },
                            QStringLiteral("the ambiance off")));
    EXPECT_EQ(c().reglage(QStringLiteral("themeNomme")).toString(), "encre");
    EXPECT_EQ(c().reglage(QStringLiteral("annoncesTaches")), QJsonValue(true));
    EXPECT_EQ(c().reglage(QStringLiteral("realtimeTon")).toString(), "sobre");
    EXPECT_TRUE(c().reglage(QStringLiteral("ambianceAvant")).isUndefined());
    EXPECT_TRUE(attendreQue(
        [] { return c().historique().contains(QString::fromUtf8("✓ Ambiance quittée")); },
        QStringLiteral("the leave line")));
    EXPECT_TRUE(attendreQue(
        // The speech module writes one line per sentence.
        [] {
            return c().ditsParLaVoix().join(QString()).contains(
                QString::fromUtf8("Fin de l'ambiance Nuit. La musique reste où elle est."));
        },
        QStringLiteral("the leave sentence said")))
        << c().ditsParLaVoix().join(u'\n').toStdString();
    photo(QStringLiteral("FocusMusique-normale"));
}

} // namespace
