#include "journeys/Parcours.h"

#include "support/Attente.h"
#include "support/ServeurSSH.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <memory>

// A user with an SSH host « banc » (the throw-away OpenSSH server on 127.0.0.1) asks for a
// scene on it, in a folder there, and finds the host among the palette's suggestions.
namespace {

class OuvrirUneSceneSurUnHote : public wxtest::Parcours {
protected:
    static void SetUpTestSuite()
    {
        s_serveur = std::make_unique<wxtest::ServeurSSH>();
        if (!s_serveur->pret())
            return;
        QDir(s_serveur->home()).mkpath(QStringLiteral("projets"));
        ouvrirCockpit({"claude"}, [](wxtest::CockpitReel &k) {
            k.enregistrerLaVoix();
            const QJsonObject banc{{QStringLiteral("nom"), QStringLiteral("banc")},
                                   {QStringLiteral("destination"), s_serveur->alias()},
                                   {QStringLiteral("options"), QJsonArray::fromStringList(s_serveur->optionsClient())}};
            const QString dossier = k.maison + QStringLiteral("/.config/harlune");
            QDir().mkpath(dossier);
            QFile f(dossier + QStringLiteral("/hotes.json"));
            if (f.open(QIODevice::WriteOnly))
                f.write(QJsonDocument(QJsonObject{{QStringLiteral("hotes"), QJsonArray{banc}}}).toJson());
        });
    }
    static void TearDownTestSuite()
    {
        Parcours::TearDownTestSuite();
        s_serveur.reset();
    }
    void SetUp() override
    {
        if (!s_serveur || !s_serveur->pret())
            GTEST_SKIP() << (s_serveur ? s_serveur->erreur().toStdString() : std::string("no sshd"));
        Parcours::SetUp();
    }

    // The scenes the session file holds.
    static QJsonArray scenesEnregistrees()
    {
        QFile f(c().support() + QStringLiteral("/session.json"));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(f.readAll()).object().value(QStringLiteral("scenes")).toArray();
    }

    static inline std::unique_ptr<wxtest::ServeurSSH> s_serveur;
};

TEST_F(OuvrirUneSceneSurUnHote, ASceneOnTheHostIsAskedForInAFolderThere)
{
    passerAccueil();
    etape(QStringLiteral("« nouvelle scène sur banc dans projets » typed in the console"));
    // Typed without the accent: xdotool now and then drops an "è" it has to map on the fly, and
    // the orders read accents folded anyway.
    commander(QStringLiteral("nouvelle scene sur banc dans projets"));
    ASSERT_TRUE(attendreQue([&] { return c().historique().contains(QStringLiteral("• Scène distante créée : banc · projets")); },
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

    ASSERT_TRUE(attendreQue([&] { return c().ditsParLaVoix().contains(QStringLiteral("Scène sur banc, dans projets.")); },
                            QStringLiteral("the spoken answer")));

    etape(QStringLiteral("asking again finds the same scene"));
    const auto dits = c().ditsParLaVoix().size();
    commander(QStringLiteral("nouvelle scene sur banc dans projets"));
    ASSERT_TRUE(attendreQue([&] { return c().ditsParLaVoix().size() > dits; }, QStringLiteral("the second answer")));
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
    ASSERT_LT(clairs(photo(QStringLiteral("SceneSurHote-avant-palette")), rangee), 20) << "nothing drawn there yet";
    cliquer(560, 860);
    taper(QStringLiteral("Nouvelle scene sur"));
    ASSERT_TRUE(attendreQue([&] { return clairs(photo(QStringLiteral("SceneSurHote-attente")), rangee) > 150; },
                            QStringLiteral("the host's row among the suggestions")));
    ASSERT_TRUE(attendreImmobile(rangee, QStringLiteral("the suggestions at rest")));
    photo(QStringLiteral("SceneSurHote-palette"));

    etape(QStringLiteral("the host's row chosen with the up arrow and Return"));
    touches(QStringLiteral("Up Return"));
    ASSERT_TRUE(attendreQue([&] { return c().historique().contains(QStringLiteral("• Scène distante créée : banc")); },
                            QStringLiteral("the scene of the host, without folder, in the history")))
        << "history: " << c().historique().join(u" / ").toStdString();
    photo(QStringLiteral("SceneSurHote-apres-palette"));
}

} // namespace
