// Orders typed to the real cockpit through `harlunectl commande`, started off screen on a
// throw-away home with fake agent tools in a tmux of the test's own: the grammar reads them,
// the executor opens and closes agent terminals, the strokes are traced on standard error.
#include "cards/Palette.h"
#include "support/Attente.h"
#include "support/ServeurSSH.h"
#include "support/CockpitHorsEcran.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class CommandesBoutEnBout : public wxtest::CockpitHorsEcran {
protected:
    void SetUp() override
    {
        CockpitHorsEcran::SetUp();
        installerAgents({"claude", "codex", "gemini"});
        env.insert(QStringLiteral("WX_TRACE_FX"), QStringLiteral("1"));
    }

    QString traces() const
    {
        QFile f(erreurs());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QStringList lignes;
        for (const QString &l : QString::fromUtf8(f.readAll()).split(u'\n'))
            if (l.startsWith(QStringLiteral("[FX] ")))
                lignes << l;
        return lignes.join(u'\n');
    }

    QStringList appels()
    {
        QStringList noms;
        const QJsonObject etat = appel({QStringLiteral("etat"), QStringLiteral("--json")}).data();
        for (const QJsonValue &t : etat.value(QStringLiteral("agents")).toArray())
            noms << t.toObject().value(QStringLiteral("nom")).toString();
        return noms;
    }

    // The cockpit's window as it is painted, through the door's capture.
    QImage capture()
    {
        const QJsonObject r = appel({QStringLiteral("capture"), QStringLiteral("--json")}).data();
        return QImage(r.value(QStringLiteral("chemin")).toString()).convertToFormat(QImage::Format_RGB32);
    }
    QStringList crew()
    {
        QStringList noms;
        const QJsonObject etat = appel({QStringLiteral("etat"), QStringLiteral("--json")}).data();
        for (const QJsonValue &n : etat.value(QStringLiteral("crew")).toArray())
            noms << n.toString();
        return noms;
    }
};

// Pixels of the confirmation banner's check mark (the palette's ok colour) in the lower part
// of the window, where the console bar shows it.
int coches(const QImage &image)
{
    const QColor ok = Palette::couleur(Palette::Couleur::ok);
    int n = 0;
    for (int y = image.height() / 2; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            n += std::abs(qRed(p) - ok.red()) + std::abs(qGreen(p) - ok.green()) + std::abs(qBlue(p) - ok.blue()) < 40;
        }
    return n;
}

// Share of the pixels that differ between two pictures of the same size, above the console.
double difference(const QImage &a, const QImage &b)
{
    if (a.size() != b.size() || a.isNull())
        return 1;
    const int bas = a.height() * 3 / 4;
    qint64 autres = 0;
    for (int y = 0; y < bas; ++y)
        for (int x = 0; x < a.width(); ++x)
            autres += a.pixel(x, y) != b.pixel(x, y);
    return double(autres) / (double(a.width()) * bas);
}

} // namespace

TEST_F(CommandesBoutEnBout, OrdersOpenAndCloseAgentTerminalsInTmux)
{
    demarrer();

    // One agent, with its call sign and a stroke from the console bar.
    ctl({QStringLiteral("commande"), QStringLiteral("ouvre un terminal claude")});
    ASSERT_TRUE(wxtest::attendre([&] { return tmux({QStringLiteral("ls")}).contains(QStringLiteral("harlune-claude")); }, 20000));
    ASSERT_TRUE(wxtest::attendre([&] { return appels() == QStringList{"Merlin"}; }, 20000)) << appels().join(',').toStdString();
    EXPECT_TRUE(wxtest::attendre(
        [&] { return traces().contains("[FX] emettre cible=term.1 source=barreCommande inverse=false delai=0.0"); }, 5000))
        << traces().toStdString();

    // Three in one phrase, in order, their strokes staggered.
    ctl({QStringLiteral("commande"), QStringLiteral("ouvre claude, codex et gemini")});
    ASSERT_TRUE(wxtest::attendre([&] { return appels().size() == 4; }, 20000)) << appels().join(',').toStdString();
    EXPECT_TRUE(wxtest::attendre(
        [&] {
            // The emissions alone: each stroke's flight and removal are traced between them.
            QStringList emissions;
            for (const QString &ligne : traces().split(u'\n'))
                if (ligne.startsWith(QLatin1String("[FX] emettre")))
                    emissions << ligne;
            return emissions.join(u'\n').contains("delai=0.0\n[FX] emettre cible=term.3 source=barreCommande inverse=false delai=0.08\n"
                              "[FX] emettre cible=term.4 source=barreCommande inverse=false delai=0.16");
        },
        5000))
        << traces().toStdString();
    // At most three agents start at once: the last one's session comes when one is ready.
    for (const char *session : {"harlune-codex", "harlune-gemini", "harlune-claude-2"})
        EXPECT_TRUE(wxtest::attendre(
            [&] { return tmux({QStringLiteral("ls")}).contains(QLatin1StringView(session)); }, 30000))
            << session << "\n" << tmux({QStringLiteral("ls")}).toStdString();

    // Closed by its call sign: its tmux session ends; an unknown name closes nothing.
    ctl({QStringLiteral("commande"), QStringLiteral("ferme le terminal de Merlin")});
    ASSERT_TRUE(wxtest::attendre([&] { return !appels().contains(QStringLiteral("Merlin")); }, 20000));
    EXPECT_TRUE(wxtest::attendre(
        [&] {
            const QString ls = tmux({QStringLiteral("ls")});
            return !ls.contains(QRegularExpression(QStringLiteral("^harlune-claude:"), QRegularExpression::MultilineOption));
        },
        20000))
        << tmux({QStringLiteral("ls")}).toStdString();
    ctl({QStringLiteral("commande"), QStringLiteral("ferme le terminal de Personne")});
    EXPECT_EQ(appels().size(), 3);
}

// A crew window opened by an order shows the banner with its undo; « annule » closes it again
// with a reverse stroke. Turned over by an order it shows its other face, and back; closed by
// an order it leaves the crew.
TEST_F(CommandesBoutEnBout, OrdersOpenTurnAndCloseCrewWindows)
{
    demarrer();
    // Past the welcome, with an order that changes nothing.
    ctl({QStringLiteral("commande"), QStringLiteral("remets les fenêtres")});
    ASSERT_TRUE(wxtest::attendre([&] { return !capture().isNull(); }, 20000));
    EXPECT_EQ(coches(capture()), 0);

    ctl({QStringLiteral("commande"), QStringLiteral("ouvre la fenêtre du codeur")});
    ASSERT_TRUE(wxtest::attendre([&] { return crew() == QStringList{"Forge"}; }, 10000)) << crew().join(',').toStdString();
    EXPECT_TRUE(wxtest::attendre(
        [&] { return traces().contains("[FX] emettre cible=fen.codeur source=barreCommande inverse=false delai=0.0"); },
        5000))
        << traces().toStdString();
    QImage ouverte;
    EXPECT_TRUE(wxtest::attendre([&] { return coches(ouverte = capture()) > 10; }, 4000)) << "the banner shows";
    const QString artefacts = wxtest::buildDir() + QStringLiteral("/artefacts");
    QDir().mkpath(artefacts);
    ouverte.save(artefacts + QStringLiteral("/ordre-fenetre-ouverte.png"));

    ctl({QStringLiteral("commande"), QStringLiteral("annule")});
    EXPECT_TRUE(wxtest::attendre([&] { return crew().isEmpty(); }, 10000)) << crew().join(',').toStdString();
    EXPECT_TRUE(traces().contains("[FX] emettre cible=fen.codeur source=barreCommande inverse=true")) << traces().toStdString();
    EXPECT_TRUE(wxtest::attendre([&] { return coches(capture()) == 0; }, 4000)) << "the banner is gone";

    // Turned over and back: the window changes, then shows what it showed.
    ctl({QStringLiteral("commande"), QStringLiteral("ouvre la fenêtre du codeur")});
    ASSERT_TRUE(wxtest::attendre([&] { return crew() == QStringList{"Forge"}; }, 10000));
    // The banner fades after five seconds; the window is still by then. Seen first, or the
    // picture could be taken before it shows, while the window still grows.
    ASSERT_TRUE(wxtest::attendre([&] { return coches(capture()) > 10; }, 4000));
    ASSERT_TRUE(wxtest::attendre([&] { return coches(capture()) == 0; }, 10000));
    // And two pictures alike (the bottom, where the banner was, is left out of the comparison).
    QImage face = capture();
    ASSERT_TRUE(wxtest::attendre(
        [&] {
            const QImage avant = std::exchange(face, capture());
            return difference(avant, face) == 0;
        },
        10000));
    ctl({QStringLiteral("commande"), QStringLiteral("retourne les fenêtres")});
    QImage verso;
    EXPECT_TRUE(wxtest::attendre(
        [&] {
            verso = capture();
            return difference(face, verso) > 0.02;
        },
        5000));
    verso.save(artefacts + QStringLiteral("/ordre-fenetre-retournee.png"));
    ctl({QStringLiteral("commande"), QStringLiteral("retourne les fenêtres")});
    QImage retour;
    EXPECT_TRUE(wxtest::attendre([&] { return difference(face, retour = capture()) < 0.002; }, 5000))
        << difference(face, retour);
    face.save(artefacts + QStringLiteral("/ordre-fenetre-face.png"));
    retour.save(artefacts + QStringLiteral("/ordre-fenetre-revenue.png"));

    ctl({QStringLiteral("commande"), QStringLiteral("ferme la fenêtre du codeur")});
    EXPECT_TRUE(wxtest::attendre([&] { return crew().isEmpty(); }, 10000)) << crew().join(',').toStdString();
}

// « ouvre codex sur atlas », atlas being the throw-away OpenSSH server of the tests in the
// hosts file: codex starts in a tmux session over there, and the door lists it.
TEST_F(CommandesBoutEnBout, AnOrderOpensAnAgentOnAnSSHHost)
{
    wxtest::ServeurSSH serveur;
    if (!serveur.pret())
        GTEST_SKIP() << serveur.erreur().toStdString();
    QFile agent(wxtest::fixture(QStringLiteral("terminals/faux-agent.py")));
    ASSERT_TRUE(agent.open(QIODevice::ReadOnly));
    ASSERT_TRUE(serveur.installer(QStringLiteral("codex"), agent.readAll()));
    const QString hotes = maison + QStringLiteral("/.config/harlune/hotes.json");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(hotes).path()));
    QFile f(hotes);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    QJsonArray options;
    for (const QString &o : serveur.optionsClient())
        options.append(o);
    f.write(QJsonDocument(QJsonObject{{"hotes", QJsonArray{QJsonObject{{"nom", "atlas"},
                                                                       {"destination", serveur.alias()},
                                                                       {"options", options}}}}})
                .toJson());
    f.close();
    demarrer();

    ctl({QStringLiteral("commande"), QStringLiteral("ouvre codex sur atlas")});
    const auto distantes = [&] {
        return QString::fromUtf8(serveur.tmux({QStringLiteral("ls"), QStringLiteral("-F"), QStringLiteral("#S")}));
    };
    EXPECT_TRUE(wxtest::attendre([&] { return distantes().contains(QStringLiteral("harlune-codex\n")); }, 40000))
        << distantes().toStdString();
    ASSERT_TRUE(wxtest::attendre([&] { return appels().size() == 1; }, 20000));
    const QJsonObject etat = QJsonDocument::fromJson(ctl({QStringLiteral("etat"), QStringLiteral("--json")}).toUtf8())
                                 .object()
                                 .value(QStringLiteral("data"))
                                 .toObject();
    EXPECT_EQ(etat.value(QStringLiteral("agents")).toArray().first().toObject().value(QStringLiteral("hote")).toString(),
              QStringLiteral("atlas"));
    EXPECT_TRUE(tmux({QStringLiteral("ls")}).isEmpty()) << "nothing runs here";
}

// « appelle mes agents : Alpha, Bravo et Charlie » names the terminals opened next; the door's
// « nommage » refuses a launcher's name and leaves the roster alone.
TEST_F(CommandesBoutEnBout, CallSignsSetByAnOrderNameTheNextTerminals)
{
    demarrer();
    ctl({QStringLiteral("commande"), QStringLiteral("appelle mes agents : Alpha, Bravo et Charlie")});
    QProcess refus;
    refus.setProcessEnvironment(env);
    refus.setProcessChannelMode(QProcess::MergedChannels);
    refus.start(wxtest::builtProgram(QStringLiteral("harlunectl")), {QStringLiteral("nommage"), QStringLiteral("Claude")});
    ASSERT_TRUE(refus.waitForFinished(20000));
    EXPECT_NE(refus.exitCode(), 0);
    EXPECT_TRUE(QString::fromUtf8(refus.readAll())
                    .contains(QStringLiteral("« Claude » est un lanceur, pas un nom. Le roster n'a pas bougé.")));

    ctl({QStringLiteral("commande"), QStringLiteral("ouvre un terminal claude")});
    EXPECT_TRUE(wxtest::attendre([&] { return appels() == QStringList{"Alpha"}; }, 20000)) << appels().join(',').toStdString();
    ctl({QStringLiteral("commande"), QStringLiteral("ouvre un terminal codex")});
    EXPECT_TRUE(wxtest::attendre([&] { return appels() == (QStringList{"Alpha", "Bravo"}); }, 20000))
        << appels().join(',').toStdString();
}
