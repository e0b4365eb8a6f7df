#include "journeys/Parcours.h"

#include "support/PulsePrive.h"
#include "support/TestSupport.h"

#include <QColor>

#include <memory>

// The companion ends the console bar: its orb breathes in mint while nothing goes on, works
// while an agent works, searches in orange while an agent waits for the user, and shows its
// cancelling cross only while the microphone is open.
namespace {

class Compagnon : public wxtest::Parcours {
protected:
    static void SetUpTestSuite()
    {
        s_pulse = std::make_unique<wxtest::PulsePrive>();
        s_pulse->demarrer();
        ouvrirCockpit({"claude"}, [](wxtest::CockpitReel &k) {
            s_pulse->brancher(k.env);
            // English: the push-to-talk road then has a recogniser on this machine.
            k.env.insert(QStringLiteral("LANGUAGE"), QStringLiteral("en_US"));
            k.env.insert(QStringLiteral("LANG"), QStringLiteral("en_US.UTF-8"));
            wxtest::ecrireFichier(k.maison + QStringLiteral("/.config/Wexmoor/Wexmoor.json"),
                                  R"({"wx.compagnon": true})");
        });
    }
    static void TearDownTestSuite()
    {
        Parcours::TearDownTestSuite();
        s_pulse.reset();
    }

    // Where the console bar ends: the orb lies in there; once found, its own square.
    static QRect finDeBarre()
    {
        return s_centre.isNull() ? QRect(960, 800, 200, 100) : QRect(s_centre - QPoint(34, 34), QSize(69, 69));
    }

    static bool menthe(QRgb p)
    {
        const QColor c = QColor::fromRgb(p);
        return c.green() > 90 && c.blue() > 85 && c.green() > c.red() + 30 && std::abs(c.green() - c.blue()) < 40;
    }
    static bool orange(QRgb p)
    {
        const QColor c = QColor::fromRgb(p);
        return c.red() > 60 && c.red() > c.green() + 20 && c.green() > c.blue() + 12;
    }
    static bool rouge(QRgb p)
    {
        const QColor c = QColor::fromRgb(p);
        return c.red() > 170 && c.green() < 110 && c.blue() < 110;
    }
    static int compter(const QImage &img, const QRect &zone, bool (*teinte)(QRgb))
    {
        int n = 0;
        for (int y = zone.top(); y <= zone.bottom(); ++y)
            for (int x = zone.left(); x <= zone.right(); ++x)
                n += teinte(img.pixel(x, y));
        return n;
    }
    // The orb's square: the box of its inked pixels at the end of the bar.
    static QRect orbe(const QImage &img, bool (*teinte)(QRgb))
    {
        QRect boite;
        const QRect z = finDeBarre();
        for (int y = z.top(); y <= z.bottom(); ++y)
            for (int x = z.left(); x <= z.right(); ++x)
                if (teinte(img.pixel(x, y)))
                    boite |= QRect(x, y, 1, 1);
        return boite;
    }
    // How much of the orb's ink falls near its centre: the resting ring leaves it empty, the
    // working orbits cross it.
    static int encreAuCentre(const QImage &img, const QPoint &centre)
    {
        return compter(img, QRect(centre - QPoint(6, 6), QSize(13, 13)), menthe);
    }
    // The tint of the orb on a fresh photo, given as its count of pixels of that tint.
    int teinteDe(bool (*teinte)(QRgb))
    {
        const QImage img = photo(QStringLiteral("attente"));
        return img.isNull() ? 0 : compter(img, finDeBarre(), teinte);
    }
    // The English recogniser has loaded its models (the voice journal says so).
    bool reconnaisseurPret()
    {
        for (const QByteArray &l : wxtest::lireFichier(c().support() + QStringLiteral("/voix-locale.jsonl")).split('\n'))
            if (l.contains("\"modele\"") && l.contains("apple-"))
                return true;
        return false;
    }
    void dire(const QString &nom, const QString &ligne)
    {
        c().tmux({QStringLiteral("send-keys"), QStringLiteral("-t"), tmuxDe(nom), ligne, QStringLiteral("Enter")});
    }

    static inline std::unique_ptr<wxtest::PulsePrive> s_pulse;
    static inline QPoint s_centre;
    static inline QString s_agent;
};

TEST_F(Compagnon, AtRestTheOrbBreathesInMint)
{
    passerAccueil();
    etape(QStringLiteral("the orb at the end of the console bar, in mint"));
    ASSERT_TRUE(attendreQue([&] { return teinteDe(menthe) > 60; }, QStringLiteral("a mint orb at the bar's end")));
    const QImage repos = photo(QStringLiteral("Compagnon-repos"));
    const QRect boite = orbe(repos, menthe);
    EXPECT_GE(boite.width(), 36);
    EXPECT_LE(boite.width(), 62);
    s_centre = boite.center();
    EXPECT_EQ(compter(repos, finDeBarre(), orange), 0);
    etape(QStringLiteral("the resting ring leaves the orb's centre empty"));
    EXPECT_LT(encreAuCentre(repos, s_centre), 4);
    etape(QStringLiteral("it breathes: two photos of it differ"));
    EXPECT_TRUE(attendreQue([&] { return photo(QStringLiteral("attente")).copy(boite) != repos.copy(boite); },
                            QStringLiteral("the orb moving")));
}

TEST_F(Compagnon, WhileAnAgentWorksTheOrbWorks)
{
    ASSERT_FALSE(s_centre.isNull());
    etape(QStringLiteral("a claude opened through the door"));
    const auto sortie = c().appel({QStringLiteral("ouvrir_agent"), QStringLiteral("--cli"), QStringLiteral("claude")});
    ASSERT_EQ(sortie.code, 0) << sortie.texte.toStdString();
    s_agent = premierAgentPret(QStringLiteral("the agent's prompt"));
    ASSERT_FALSE(s_agent.isEmpty());
    ASSERT_TRUE(attendreQue([&] { return activiteDe(s_agent) == QStringLiteral("idle"); },
                            QStringLiteral("the agent idle at its prompt")));
    etape(QStringLiteral("the agent works: the orb's orbits cross its centre, still in mint"));
    dire(s_agent, QStringLiteral("travaille"));
    ASSERT_TRUE(attendreQue([&] { return activiteDe(s_agent) == QStringLiteral("travaille"); },
                            QStringLiteral("the agent working")));
    EXPECT_TRUE(attendreQue(
        [&] {
            const QImage img = photo(QStringLiteral("attente"));
            return !img.isNull() && encreAuCentre(img, s_centre) >= 4 && compter(img, finDeBarre(), orange) == 0;
        },
        QStringLiteral("the working orb")));
    photo(QStringLiteral("Compagnon-travail"));
    dire(s_agent, QStringLiteral("fini"));
    ASSERT_TRUE(attendreQue([&] { return activiteDe(s_agent) == QStringLiteral("idle"); },
                            QStringLiteral("the agent idle again")));
}

TEST_F(Compagnon, WhenAnAgentNeedsYouTheOrbSearchesInOrange)
{
    ASSERT_FALSE(s_agent.isEmpty());
    etape(QStringLiteral("the agent asks a question"));
    dire(s_agent, QStringLiteral("question"));
    ASSERT_TRUE(attendreQue([&] { return activiteDe(s_agent) == QStringLiteral("besoin"); },
                            QStringLiteral("the agent waiting for the user")));
    EXPECT_TRUE(attendreQue([&] { return teinteDe(orange) > 60 && teinteDe(menthe) < 10; },
                            QStringLiteral("an orange orb")));
    photo(QStringLiteral("Compagnon-attente"));
    etape(QStringLiteral("answered, the orb is mint again"));
    dire(s_agent, QStringLiteral("y"));
    EXPECT_TRUE(attendreQue([&] { return teinteDe(menthe) > 60 && teinteDe(orange) == 0; },
                            QStringLiteral("the mint orb back")));
}

TEST_F(Compagnon, TheCancelCrossShowsOnlyWhileTheMicrophoneIsOpen)
{
    ASSERT_FALSE(s_centre.isNull());
    // The cross sits over the orb's top-right.
    const QRect croix(s_centre + QPoint(2, -28), QSize(19, 19));
    etape(QStringLiteral("at rest, no cross"));
    EXPECT_EQ(compter(photo(QStringLiteral("attente")), croix, rouge), 0);
    ASSERT_TRUE(attendreQue([&] { return reconnaisseurPret(); }, QStringLiteral("the recogniser ready"), 120000));
    etape(QStringLiteral("the push-to-talk key held: the cross comes"));
    c().xdo({QStringLiteral("keydown"), QStringLiteral("Alt_R")});
    const bool venue = attendreQue([&] { return compter(photo(QStringLiteral("attente")), croix, rouge) > 80; },
                                   QStringLiteral("the cancelling cross"));
    photo(QStringLiteral("Compagnon-ecoute"));
    etape(QStringLiteral("the cross clicked: listening cancelled, the cross gone"));
    if (venue)
        cliquer(croix.center().x(), croix.center().y());
    c().xdo({QStringLiteral("keyup"), QStringLiteral("Alt_R")});
    EXPECT_TRUE(venue);
    EXPECT_TRUE(attendreQue([&] { return compter(photo(QStringLiteral("attente")), croix, rouge) == 0; },
                            QStringLiteral("the cross gone")));
    EXPECT_TRUE(attendreQue([&] { return teinteDe(menthe) > 60; }, QStringLiteral("the orb at rest again")));
}

} // namespace
