#include "journeys/Parcours.h"

#include "support/PulsePrive.h"
#include "support/ServeurOpenAIFactice.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>


// A user opens the focus tile, plays a station that a server of the test streams on
// 127.0.0.1, hears it lowered while the cockpit speaks, sees a cut stream stop, plays a video
// link and a searched video in the embedded player, and puts an ambiance on and off by voice.
// The station's stream is a 440 Hz tone made at test time; the embed host is a page of the
// server that posts back every command it receives.
namespace {

constexpr double frequence = 440;

std::unique_ptr<wxtest::ServeurOpenAIFactice> s_site;
std::unique_ptr<wxtest::PulsePrive> s_pulse;
bool s_sonPret = false;
QString s_raisonSansSon;
QByteArray s_mp3;

wxtest::ReponseScriptee flux(const QByteArray &corps, const QByteArray &type)
{
    wxtest::ReponseScriptee r;
    r.entetes = {{"Content-Type", type}};
    for (qsizetype i = 0; i < corps.size(); i += 16384)
        r.morceaux.append(corps.mid(i, 16384));
    r.pauseMs = 1;
    r.flux = true;
    return r;
}

// The embedded player's stand-in: it says it was loaded, then posts back each command.
const QByteArray pageEmbed = R"(<!doctype html><html><body style="background:#123">
<script>
fetch('/charge' + location.pathname.replace('/embed', '') + location.search, {method: 'POST', body: ''});
window.addEventListener('message', function (e) { fetch('/commande', {method: 'POST', body: String(e.data)}); });
</script></body></html>)";

// The MP3 of `secondes` of the tone, made by sox and lame; empty when they are missing.
QByteArray faireMp3(const QString &dossier, int secondes)
{
    const QString wav = dossier + QStringLiteral("/ton.wav"), mp3 = dossier + QStringLiteral("/ton.mp3");
    QProcess sox;
    sox.start(QStringLiteral("sox"), {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"),
                                      QStringLiteral("-c"), QStringLiteral("2"), wav, QStringLiteral("synth"),
                                      QString::number(secondes), QStringLiteral("sine"), QString::number(frequence),
                                      QStringLiteral("vol"), QStringLiteral("0.5")});
    if (!sox.waitForFinished(30000) || sox.exitCode() != 0)
        return {};
    QProcess lame;
    lame.start(QStringLiteral("lame"), {QStringLiteral("--quiet"), QStringLiteral("-b"), QStringLiteral("128"), wav, mp3});
    if (!lame.waitForFinished(60000) || lame.exitCode() != 0)
        return {};
    return wxtest::lireFichier(mp3);
}

class FocusMusique : public wxtest::Parcours {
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
    // The focus tile's accent blue (0.36, 0.62, 1.0): its header glyph, tab and playing row.
    static QList<QRect> bleus(const QImage &ecran)
    {
        return taches(ecran, QRect(0, 30, 1440, 770),
                      [](QRgb p) { return qAbs(qRed(p) - 92) < 14 && qAbs(qGreen(p) - 158) < 14 && qAbs(qBlue(p) - 255) < 14; },
                      6);
    }
    // Where the tile's header glyph sits: the highest accent mark on screen.
    QRect glypheFocus()
    {
        QRect haut;
        for (const QRect &r : bleus(photo(QStringLiteral("attente"))))
            if (haut.isNull() || r.top() < haut.top())
                haut = r;
        return haut;
    }
};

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
    photo(QStringLiteral("FocusMusique-normale"));
}

} // namespace
