#include "journeys/ParcoursMusique.h"

#include <QTemporaryDir>

#include <memory>

// A user of an English cockpit, whose push-to-talk has a recogniser on this machine, plays a
// station and holds the push-to-talk key: the music stops while the microphone is open, the
// tile says so, and the music comes back once the key is let go.
namespace {

class DicterEnMusique : public wxtest::ParcoursMusique {
protected:
    static void SetUpTestSuite()
    {
        static QTemporaryDir scratch;
        s_tonDictee = faireMp3(scratch.path(), 90);
        s_sonDictee = std::make_unique<wxtest::PulsePrive>();
        s_sonDictee->demarrer();
        s_stationsDictee = std::make_unique<wxtest::ServeurOpenAIFactice>();
        s_stationsDictee->selon = [](const wxtest::RequeteOpenAI &r) -> std::optional<wxtest::ReponseScriptee> {
            if (r.chemin.split('?').value(0) == "/stations/groove")
                return flux(s_tonDictee, "audio/mpeg");
            return wxtest::ServeurOpenAIFactice::statut(404, "{}");
        };
        ouvrirCockpit({}, [](wxtest::CockpitReel &k) {
            s_sonDictee->brancher(k.env);
            k.env.insert(QStringLiteral("LANGUAGE"), QStringLiteral("en_US"));
            k.env.insert(QStringLiteral("LANG"), QStringLiteral("en_US.UTF-8"));
            k.env.insert(QStringLiteral("WX_FOCUS_URL"), s_stationsDictee->racine());
        });
    }
    static void TearDownTestSuite()
    {
        Parcours::TearDownTestSuite();
        s_stationsDictee.reset();
        s_sonDictee.reset();
    }

    // The tone's strength over the last six frames heard, each of them under `plafond`.
    static bool eteint(double plafond)
    {
        const auto e = s_sonDictee->entenduJusquIci();
        if (e.size() < 7 * trame)
            return false;
        for (size_t k = 1; k <= 6; ++k)
            if (ton(e, e.size() - k * trame, trame) >= plafond)
                return false;
        return true;
    }

    static inline std::unique_ptr<wxtest::PulsePrive> s_sonDictee;
    static inline std::unique_ptr<wxtest::ServeurOpenAIFactice> s_stationsDictee;
    static inline QByteArray s_tonDictee;
};

TEST_F(DicterEnMusique, TheStationIsSilentWhileThePushToTalkKeyIsHeld)
{
    if (s_tonDictee.isEmpty())
        GTEST_SKIP() << "sox and lame make the stream (scripts/install-deps --tests)";
    ASSERT_TRUE(s_sonDictee->erreur().isEmpty()) << s_sonDictee->erreur().toStdString();
    const auto temoin = [] { return c().historique().mid(0, 4).join(QStringLiteral(" | ")).toStdString(); };
    passerAccueil();

    etape(QStringLiteral("« open music », then a click on Groove Salad: the tone heard"));
    c().ctl({QStringLiteral("commande"), QStringLiteral("open music")});
    ASSERT_TRUE(attendreQue([&] { return !ongletFocus().isNull(); }, QStringLiteral("the focus tile's accent")));
    ASSERT_TRUE(attendreImmobile(QRect(0, 30, 1440, 770), QStringLiteral("the tile settled")));
    const QRect onglet = ongletFocus();
    ASSERT_TRUE(s_sonDictee->ecouterHautParleur());
    cliquer(onglet.center().x() + 60, onglet.center().y() + 40);
    double plein = 0;
    ASSERT_TRUE(attendreQue([&] { return niveauPlein(*s_sonDictee, plein); },
                            QStringLiteral("the tone steady on the speaker's monitor")))
        << "tab at " << onglet.x() << "," << onglet.y();

    etape(QStringLiteral("the push-to-talk key (right Alt) held down: the tone stops"));
    c().xdo({QStringLiteral("keydown"), QStringLiteral("Alt_R")});
    const bool silence = attendreQue([&] { return eteint(plein * 0.05); }, QStringLiteral("the tone silent"));
    photo(QStringLiteral("DicterEnMusique-micro"));
    if (!silence)
        c().xdo({QStringLiteral("keyup"), QStringLiteral("Alt_R")});
    ASSERT_TRUE(silence) << temoin();

    etape(QStringLiteral("the key let go: the tone comes back at its level"));
    c().xdo({QStringLiteral("keyup"), QStringLiteral("Alt_R")});
    double retour = 0;
    EXPECT_TRUE(attendreQue([&] { return stable(*s_sonDictee, plein * 0.7, retour); },
                            QStringLiteral("the tone back and steady")))
        << temoin();
    s_sonDictee->arreterEcoute();
    photo(QStringLiteral("DicterEnMusique-reprise"));
}

} // namespace
