// The state a terminal card's header shows on the real cockpit is the one the door reports, at
// every step of a claude session's life: fresh, at rest once its screen has been still, and as
// its status hooks say it works, needs the user and has finished. The agent is the fake
// `claude`, opened through the door; its hooks are the commands the cockpit wrote into its
// settings file, run as claude runs them.

#include "cards/Palette.h"
#include "support/Attente.h"
#include "support/CockpitHorsEcran.h"
#include "support/TestSupport.h"

#include <QColor>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// The badges of the header's right end (the chat button, then the state badge, before enlarge,
// pin and close) of the one card that fills the canvas, counted by colour.
struct Badges {
    int ambre = 0;  // « TRAVAILLE »
    int accent = 0; // « BESOIN DE VOUS », in the claude tint
};

Badges badges(const QImage &image)
{
    const QColor a = Palette::couleur(Palette::Couleur::orchestrator);
    Badges b;
    for (int y = 64; y < 84 && y < image.height(); ++y)
        for (int x = image.width() - 340; x < image.width() - 40; ++x) {
            const QColor c = image.pixelColor(x, y);
            b.ambre += c.red() > 180 && c.green() > 110 && c.green() < 210 && c.blue() < 100;
            b.accent += std::abs(c.red() - a.red()) + std::abs(c.green() - a.green()) + std::abs(c.blue() - a.blue()) < 60;
        }
    return b;
}

class EtatCarteBoutEnBout : public wxtest::CockpitHorsEcran {
protected:
    void SetUp() override
    {
        CockpitHorsEcran::SetUp();
        installerAgents({"claude"});
        env.insert(QStringLiteral("LANGUAGE"), QStringLiteral("fr"));
        surEcranX();
        if (IsSkipped())
            return;
        demarrer();
        ctl({QStringLiteral("commande"), QStringLiteral("remets les fenêtres")});
    }
};

TEST_F(EtatCarteBoutEnBout, TheHeaderShowsTheStateTheDoorReports)
{
    ASSERT_EQ(ctl({QStringLiteral("commande"), QStringLiteral("ouvre claude")}),
              QStringLiteral("Lancé — je te préviens sur le canvas."));
    const QString reglagesFichier = support() + QStringLiteral("/statuts/term.1.hooks.json");
    ASSERT_TRUE(wxtest::attendre([&] { return aDemarre(QStringLiteral("term.1")) && QFile::exists(reglagesFichier); }, 20000));
    const QJsonObject reglages = QJsonDocument::fromJson(wxtest::lireFichier(reglagesFichier)).object();

    struct Cas {
        const char *quoi;
        const char *crochet; // the hook event run first, none for the first step
        QString etat;        // what the door says of the agent
        bool ambre, accent;  // the badge the header shows
    };
    const Cas cas[] = {
        // Fresh, it counts as working until its screen has been still for 3 s, which no
        // change of the session marks: the card must notice the time passing by itself.
        {"at rest once still", nullptr, QStringLiteral("au repos"), false, false},
        {"a prompt submitted", "UserPromptSubmit", QStringLiteral("travaille"), true, false},
        {"a notification", "Notification", QStringLiteral("attend une réponse"), false, true},
        {"stopped", "Stop", QStringLiteral("au repos"), false, false},
    };
    int n = 0;
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.quoi);
        if (c.crochet) {
            ASSERT_TRUE(crochet(reglages, QString::fromLatin1(c.crochet)));
        }
        ASSERT_TRUE(wxtest::attendre([&] { return ctl({QStringLiteral("etat")}).contains(c.etat); }, 20000))
            << ctl({QStringLiteral("etat")}).toStdString();
        Badges vu;
        const QString nom = QStringLiteral("etat-carte-%1.png").arg(++n);
        EXPECT_TRUE(wxtest::attendre(
            [&] {
                vu = badges(photo(nom));
                return (vu.ambre > 30) == c.ambre && (vu.accent > 30) == c.accent;
            },
            10000))
            << "amber " << vu.ambre << ", accent " << vu.accent << "; the door: " << ctl({QStringLiteral("etat")}).toStdString();
        // The door still says the same: the card did not merely catch it in passing.
        EXPECT_TRUE(ctl({QStringLiteral("etat")}).contains(c.etat));
    }
}

} // namespace
