#include "journeys/ParcoursSurHote.h"

#include "support/ServeurOpenAIFactice.h"
#include "support/TestSupport.h"

#include <QJsonDocument>

// A user with an SSH host « banc » (the throw-away OpenSSH server on 127.0.0.1, where a small
// stand-in of claude is installed) keeps to the keyboard: Ctrl+K, a few words, Up and Return
// put a theme on, open claude on the host, then lay the browser large beside the agents.
namespace {

class PaletteDesFamilles : public wxtest::ParcoursSurHote {
protected:
    static void SetUpTestSuite()
    {
        if (!demarrerHote())
            return;
        // The browser's start page, served here: nothing goes out to the internet.
        s_site = std::make_unique<wxtest::ServeurOpenAIFactice>();
        s_site->selon = [](const wxtest::RequeteOpenAI &) -> std::optional<wxtest::ReponseScriptee> {
            wxtest::ReponseScriptee r;
            r.entetes = {{"Content-Type", "text/html; charset=utf-8"}};
            r.morceaux = {"<!doctype html><title>Accueil</title><h1>Accueil</h1>"};
            return r;
        };
        // The palette's own road: an agent that answers its version and echoes what it reads.
        ASSERT_TRUE(s_serveur->installer(QStringLiteral("claude"),
                                         "#!/bin/sh\n"
                                         "[ \"$1\" = --version ] && { echo '2.0.0 (Claude Code)'; exit 0; }\n"
                                         "echo 'claude sur banc'\n"
                                         "exec cat\n"));
        ouvrirCockpit({"claude"}, [](wxtest::CockpitReel &k) {
            declarerHote(k);
            // Chromium's sandbox cannot run as root, as on the project's machines.
            k.env.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
            k.env.insert(QStringLiteral("WX_NAVIGATEUR_ACCUEIL"), s_site->racine() + QStringLiteral("/"));
        });
    }

    // Ctrl+K (the keyboard back from any terminal first), the words, then Up enters the list
    // at its last row and Return runs it.
    void choisir(const QString &mots, const QString &photoNom)
    {
        touches(QStringLiteral("ctrl+shift+Escape ctrl+k"));
        taper(mots);
        ASSERT_TRUE(attendreImmobile(liste(), QStringLiteral("the rows for « %1 »").arg(mots)));
        const QImage avant = photo(QStringLiteral("attente"));
        touches(QStringLiteral("Up"));
        ASSERT_TRUE(attendreDessin(avant, liste(), QStringLiteral("the row highlighted")));
        ASSERT_TRUE(attendreImmobile(liste(), QStringLiteral("the list at rest")));
        photo(photoNom);
        touches(QStringLiteral("Return"));
    }
    static QRect liste() { return QRect(262, 440, 718, 395); }

    static void TearDownTestSuite()
    {
        ParcoursSurHote::TearDownTestSuite();
        s_site.reset();
    }

    static inline QStringList s_agents;
    static inline std::unique_ptr<wxtest::ServeurOpenAIFactice> s_site;
};

TEST_F(PaletteDesFamilles, AThemeRowPutsTheThemeOn)
{
    passerAccueil();
    ASSERT_NE(c().reglage(QStringLiteral("themeNomme")).toString(), QStringLiteral("neon"));
    etape(QStringLiteral("Ctrl+K, « theme neon », Up, Return"));
    choisir(QStringLiteral("theme neon"), QStringLiteral("PaletteDesFamilles-theme"));
    ASSERT_TRUE(attendreQue(
        [] { return c().reglage(QStringLiteral("themeNomme")).toString() == QStringLiteral("neon"); },
        QStringLiteral("themeNomme = neon")));
    ASSERT_TRUE(attendreImmobile(QRect(0, 0, 1440, 900), QStringLiteral("the cockpit recoloured")));
    photo(QStringLiteral("PaletteDesFamilles-neon"));
}

TEST_F(PaletteDesFamilles, TheSSHFamilyOpensTheAgentOnTheHost)
{
    for (const auto &[nom, tmux] : agents())
        s_agents << nom;
    etape(QStringLiteral("Ctrl+K, « agent claude sur banc », Up, Return"));
    choisir(QStringLiteral("agent claude sur banc"), QStringLiteral("PaletteDesFamilles-ssh"));
    // The stand-in shows no agent's prompt: the new agent is the one the door lists.
    QString nom;
    ASSERT_TRUE(attendreQue(
        [&] {
            for (const auto &[n, t] : agents())
                if (!s_agents.contains(n))
                    nom = n;
            return !nom.isEmpty();
        },
        QStringLiteral("a new agent")))
        << QJsonDocument(etat()).toJson().toStdString();
    EXPECT_EQ(agent(nom).value(QStringLiteral("hote")).toString(), QStringLiteral("banc"));
    const QString tmux = tmuxDe(nom);
    ASSERT_TRUE(attendreQue(
        [&] {
            return QString::fromUtf8(s_serveur->tmux({QStringLiteral("capture-pane"), QStringLiteral("-p"),
                                                      QStringLiteral("-t"), tmux}))
                .contains(QStringLiteral("claude sur banc"));
        },
        QStringLiteral("the stand-in running in the host's tmux")));
    ASSERT_TRUE(attendreImmobile(QRect(0, 0, 1440, 900), QStringLiteral("the terminal at rest")));
    photo(QStringLiteral("PaletteDesFamilles-agent-sur-banc"));
}

TEST_F(PaletteDesFamilles, ThePreviewBesideTheAgentsOpensTheBrowser)
{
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
    ASSERT_TRUE(globes().isEmpty()) << "no browser yet";
    etape(QStringLiteral("Ctrl+K, « apercu + agents », Up, Return"));
    choisir(QStringLiteral("apercu + agents"), QStringLiteral("PaletteDesFamilles-apercu"));
    ASSERT_TRUE(
        attendreQue([&] { return !globes().isEmpty(); }, QStringLiteral("the browser card on the canvas")));
    ASSERT_TRUE(attendreImmobile(QRect(0, 0, 1440, 900), QStringLiteral("the plan at rest")));
    photo(QStringLiteral("PaletteDesFamilles-apercu-agents"));
}

} // namespace
