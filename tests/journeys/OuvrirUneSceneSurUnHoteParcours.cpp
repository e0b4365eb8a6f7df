#include "journeys/ParcoursSurHote.h"

#include "support/Attente.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <memory>

// A user with an SSH host « banc » (the throw-away OpenSSH server on 127.0.0.1) asks for a
// scene on it, in a folder there, and finds the host among the palette's suggestions; claude
// opened there runs in the host's tmux and comes back after its window closed and the user went
// away and back.
namespace {

class OuvrirUneSceneSurUnHote : public wxtest::ParcoursSurHote {
protected:
    static void SetUpTestSuite()
    {
        if (!demarrerHote())
            return;
        QDir(s_serveur->home()).mkpath(QStringLiteral("projets"));
        ouvrirCockpit({"claude"}, [](wxtest::CockpitReel &k) {
            k.enregistrerLaVoix();
            declarerHote(k);
        });
    }

    // The scenes the session file holds.
    static QJsonArray scenesEnregistrees()
    {
        QFile f(c().support() + QStringLiteral("/session.json"));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(f.readAll()).object().value(QStringLiteral("scenes")).toArray();
    }
};

TEST_F(OuvrirUneSceneSurUnHote, ASceneOnTheHostIsAskedForInAFolderThere)
{
    passerAccueil();
    etape(QStringLiteral("« nouvelle scène sur banc dans projets » typed in the console"));
    // Typed without the accent: xdotool now and then drops an "è" it has to map on the fly, and
    // the orders read accents folded anyway.
    commander(QStringLiteral("nouvelle scene sur banc dans projets"));
    ASSERT_TRUE(attendreQue(
        [&] { return c().historique().contains(QStringLiteral("• Scène distante créée : banc · projets")); },
        QStringLiteral("the remote scene's creation in the history")));
    QJsonObject scene;
    ASSERT_TRUE(attendreQue(
        [&] {
            for (const QJsonValue &s : scenesEnregistrees())
                if (s[QStringLiteral("hote")].toString() == QStringLiteral("banc"))
                    scene = s.toObject();
            return !scene.isEmpty();
        },
        QStringLiteral("the scene in session.json")));
    EXPECT_EQ(scene.value(QStringLiteral("nom")).toString(), QStringLiteral("projets"));
    EXPECT_EQ(scene.value(QStringLiteral("dossier")).toString(), QStringLiteral("projets"));
    EXPECT_EQ(scene.value(QStringLiteral("tmuxDistants")).toArray(), QJsonArray());

    ASSERT_TRUE(attendreQue(
        [&] { return c().ditsParLaVoix().contains(QStringLiteral("Scène sur banc, dans projets.")); },
        QStringLiteral("the spoken answer")));

    etape(QStringLiteral("asking again finds the same scene"));
    const auto dits = c().ditsParLaVoix().size();
    commander(QStringLiteral("nouvelle scene sur banc dans projets"));
    ASSERT_TRUE(
        attendreQue([&] { return c().ditsParLaVoix().size() > dits; }, QStringLiteral("the second answer")));
    EXPECT_EQ(c().ditsParLaVoix().last(), QStringLiteral("Scène sur banc, dans projets."));
    EXPECT_EQ(c().historique().count(QStringLiteral("• Scène distante créée : banc · projets")), 1);
    int scenesBanc = 0;
    for (const QJsonValue &s : scenesEnregistrees())
        scenesBanc += s[QStringLiteral("hote")].toString() == QStringLiteral("banc");
    EXPECT_EQ(scenesBanc, 1);
}

TEST_F(OuvrirUneSceneSurUnHote, ThePaletteOffersASceneOnTheHost)
{
    etape(QStringLiteral("« Nouvelle scène sur » typed: the palette's suggestions"));
    // The one suggestion, the host's row, stands just above the console's field.
    const QRect rangee(260, 785, 600, 35);
    // The toast of the journey before may still lie there: it goes by itself.
    ASSERT_TRUE(
        attendreQue([&] { return clairs(photo(QStringLiteral("SceneSurHote-avant-palette")), rangee) < 20; },
                    QStringLiteral("nothing drawn there yet")));
    cliquer(560, 860);
    taper(QStringLiteral("Nouvelle scene sur"));
    ASSERT_TRUE(
        attendreQue([&] { return clairs(photo(QStringLiteral("SceneSurHote-attente")), rangee) > 150; },
                    QStringLiteral("the host's row among the suggestions")));
    ASSERT_TRUE(attendreImmobile(rangee, QStringLiteral("the suggestions at rest")));
    photo(QStringLiteral("SceneSurHote-palette"));

    etape(QStringLiteral("the host's row chosen with the up arrow and Return"));
    touches(QStringLiteral("Up Return"));
    ASSERT_TRUE(attendreQue(
        [&] { return c().historique().contains(QStringLiteral("• Scène distante créée : banc")); },
        QStringLiteral("the scene of the host, without folder, in the history")))
        << "history: " << c().historique().join(u" / ").toStdString();
    photo(QStringLiteral("SceneSurHote-apres-palette"));
}

TEST_F(OuvrirUneSceneSurUnHote, AwayAndBackTheHostsSessionReopens)
{
    ASSERT_TRUE(s_serveur->installer(
        QStringLiteral("claude"),
        wxtest::lireFichier(wxtest::fixture(QStringLiteral("terminals/faux-agent.py")))));
    const auto aller = [](const QString &scene) {
        const auto r = c().appel({QStringLiteral("aller_scene"), scene});
        EXPECT_EQ(r.code, 0) << scene.toStdString() << ": " << r.texte.toStdString();
    };
    const auto noms = [this] {
        QStringList n;
        for (const auto &[nom, tmux] : agents())
            n << nom;
        return n;
    };
    // The one agent of the scene, once its prompt shows in its pane on the host.
    const auto pretSurLHote = [this](const QString &quoi) {
        QString nom;
        attendreQue(
            [&] {
                const auto liste = agents();
                if (liste.size() != 1 || liste.first().second.isEmpty())
                    return false;
                nom = liste.first().first;
                return QString::fromUtf8(
                           s_serveur->tmux({QStringLiteral("capture-pane"), QStringLiteral("-p"),
                                            QStringLiteral("-t"), liste.first().second}))
                    .contains(QStringLiteral("Faux agent pret"));
            },
            quoi);
        return nom;
    };

    etape(QStringLiteral("in banc's scene « projets », claude opened: it runs in the host's tmux"));
    aller(QStringLiteral("projets"));
    ASSERT_TRUE(attendreQue(
        [&] { return etat().value(QStringLiteral("scene")).toString() == QStringLiteral("banc · projets"); },
        QStringLiteral("the scene banc · projets")));
    ASSERT_EQ(
        c().appel({QStringLiteral("ouvrir_agent"), QStringLiteral("--cli"), QStringLiteral("claude")}).code,
        0);
    const QString nom = pretSurLHote(QStringLiteral("claude's prompt on the host"));
    ASSERT_FALSE(nom.isEmpty());
    const QString tmux = tmuxDe(nom);
    EXPECT_EQ(
        QString::fromUtf8(s_serveur->tmux({QStringLiteral("ls"), QStringLiteral("-F"), QStringLiteral("#S")}))
            .trimmed(),
        tmux)
        << "its session is the host's";
    attendreImmobile(QRect(0, 40, 1440, 760), QStringLiteral("the remote terminal at rest"));
    photo(QStringLiteral("SceneSurHote-terminal"));

    etape(QStringLiteral("its window closed, away to the main scene and back: the host's session reopens"));
    ASSERT_EQ(c().appel({QStringLiteral("fermer"), nom}).code, 0);
    ASSERT_TRUE(attendreQue([&] { return !noms().contains(nom); }, QStringLiteral("the window closed")));
    aller(QStringLiteral("principale"));
    aller(QStringLiteral("projets"));
    const QString retour = pretSurLHote(QStringLiteral("the session back with its prompt"));
    ASSERT_FALSE(retour.isEmpty());
    EXPECT_EQ(tmuxDe(retour), tmux) << "the host's own session, joined";
    EXPECT_EQ(
        QString::fromUtf8(s_serveur->tmux({QStringLiteral("ls"), QStringLiteral("-F"), QStringLiteral("#S")}))
            .trimmed(),
        tmux)
        << "nothing started anew on the host";
    EXPECT_TRUE(attendreQue(
        [] {
            return c().historique().contains(
                QStringLiteral("• Scène distante rebranchée : 1 session(s) sur banc"));
        },
        QStringLiteral("« Scène distante rebranchée » in the history")));

    attendreImmobile(QRect(0, 40, 1440, 760), QStringLiteral("the session back at rest"));
    photo(QStringLiteral("SceneSurHote-rebranchee"));
}

} // namespace
