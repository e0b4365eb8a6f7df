#include "journeys/Parcours.h"

#include "support/ServeurOpenAIFactice.h"

#include <QImage>

#include <memory>

// The guide offers what can be done now. With no browser shown, looking for « capturer » finds
// the window's capture but not the page's; once the user has opened the browser from the
// palette, the guide offers « Capturer la page web ».
namespace {

class GuideDuNavigateur : public wxtest::Parcours {
protected:
    static void SetUpTestSuite()
    {
        // The browser's start page, served here: nothing goes out to the internet.
        s_site = std::make_unique<wxtest::ServeurOpenAIFactice>();
        s_site->selon = [](const wxtest::RequeteOpenAI &) -> std::optional<wxtest::ReponseScriptee> {
            wxtest::ReponseScriptee r;
            r.entetes = {{"Content-Type", "text/html; charset=utf-8"}};
            r.morceaux = {"<!doctype html><title>Accueil</title><h1>Accueil</h1>"};
            return r;
        };
        ouvrirCockpit({"claude"}, [](wxtest::CockpitReel &k) {
            // Chromium's sandbox cannot run as root, as on the project's machines.
            k.env.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
            k.env.insert(QStringLiteral("WX_NAVIGATEUR_ACCUEIL"), s_site->racine() + QStringLiteral("/"));
        });
    }
    static void TearDownTestSuite()
    {
        Parcours::TearDownTestSuite();
        s_site.reset();
    }

    static inline const QRect feuille{290, 150, 860, 620};

    // Ctrl+/ from the console, « capturer » typed, the guide at rest photographed as `nom`:
    // where « Capturer la page web » stands in it, empty when it is not offered. Escape closes it.
    QRect captureDansLeGuide(const QString &nom)
    {
        cliquer(560, 860);
        touches(QStringLiteral("ctrl+slash"));
        if (!attendreQue([&] { return clairs(photo(QStringLiteral("attente")), feuille) > 2000; },
                         QStringLiteral("the guide's sheet drawn")) ||
            !attendreImmobile(feuille, QStringLiteral("the guide at rest")))
            return {};
        const QImage avant = photo(QStringLiteral("attente"));
        taper(QStringLiteral("capturer"));
        attendreDessin(avant, feuille, QStringLiteral("the results for « capturer »"));
        attendreImmobile(feuille, QStringLiteral("the results at rest"));
        photo(nom);
        const QRect mots = lireMots(feuille, {QStringLiteral("Capturer"), QStringLiteral("la"),
                                              QStringLiteral("page"), QStringLiteral("web")});
        touches(QStringLiteral("Escape"));
        touches(QStringLiteral("Escape"));
        return mots;
    }

    static inline std::unique_ptr<wxtest::ServeurOpenAIFactice> s_site;
};

TEST_F(GuideDuNavigateur, TheWebCaptureSheetIsOfferedOnceTheBrowserIsOpen)
{
    passerAccueil();
    etape(QStringLiteral("no browser: « capturer » finds no sheet for the web page"));
    EXPECT_TRUE(captureDansLeGuide(QStringLiteral("GuideDuNavigateur-sans-navigateur")).isEmpty());

    etape(QStringLiteral("Ctrl+K, « ouvrir le navigateur », Up, Return: the browser card"));
    touches(QStringLiteral("ctrl+k"));
    taper(QStringLiteral("ouvrir le navigateur"));
    const QRect liste(262, 440, 718, 395);
    ASSERT_TRUE(attendreImmobile(liste, QStringLiteral("the palette's rows")));
    touches(QStringLiteral("Up"));
    ASSERT_TRUE(attendreImmobile(liste, QStringLiteral("the row highlighted")));
    touches(QStringLiteral("Return"));
    // The browser card's globe, at the left of its header: a blue tile.
    const auto globes = [this] {
        return taches(
            photo(QStringLiteral("attente")), QRect(0, 30, 1440, 400),
            [](QRgb p) {
                return qBlue(p) > 100 && qBlue(p) - qRed(p) > 70 && qGreen(p) > qRed(p) + 20 &&
                       qGreen(p) < qBlue(p);
            },
            150);
    };
    ASSERT_TRUE(
        attendreQue([&] { return !globes().isEmpty(); }, QStringLiteral("the browser card on the canvas")));
    ASSERT_TRUE(attendreImmobile(QRect(0, 0, 1440, 900), QStringLiteral("the browser card at rest")));
    photo(QStringLiteral("GuideDuNavigateur-navigateur"));

    etape(QStringLiteral("the browser shown: the guide offers « Capturer la page web »"));
    EXPECT_FALSE(captureDansLeGuide(QStringLiteral("GuideDuNavigateur-capture-offerte")).isEmpty());
}

} // namespace
