#include "journeys/Parcours.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QProcess>

// A user whose claude edited files in its repository asks the cockpit what it touched: the
// Files window opens on that agent, its header naming the agent's folder.
namespace {

class VoirCeQueLAgentATouche : public wxtest::Parcours {
protected:
    static void SetUpTestSuite() { ouvrirCockpit({"claude"}); }

    // A repository with one committed file of ten lines.
    static QString depot()
    {
        const QString d = c().racine.path() + QStringLiteral("/projets/atelier");
        QDir().mkpath(d + QStringLiteral("/src"));
        const auto git = [&d](const QStringList &a) {
            QProcess p;
            p.setWorkingDirectory(d);
            p.start(QStringLiteral("git"), a);
            p.waitForFinished(10000);
        };
        git({QStringLiteral("init"), QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("main")});
        QByteArray dix;
        for (int i = 0; i < 10; ++i)
            dix += "ligne " + QByteArray::number(i) + "\n";
        wxtest::ecrireFichier(d + QStringLiteral("/src/main.cpp"), dix);
        git({QStringLiteral("add"), QStringLiteral("-A")});
        git({QStringLiteral("-c"), QStringLiteral("user.name=U"), QStringLiteral("-c"), QStringLiteral("user.email=u@x"),
             QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"), QStringLiteral("c")});
        // Three lines added, one removed.
        wxtest::ecrireFichier(d + QStringLiteral("/src/main.cpp"), dix.mid(8) + "a\nb\nc\n");
        return d;
    }
};

TEST_F(VoirCeQueLAgentATouche, TheFilesWindowOpensOnTheNamedAgent)
{
    passerAccueil();
    etape(QStringLiteral("a claude opened through the door in a repository it changed"));
    const QString d = depot();
    const auto ouvert = c().appel({QStringLiteral("ouvrir_agent"), QStringLiteral("--cli"), QStringLiteral("claude"),
                                   QStringLiteral("--dossier"), d});
    ASSERT_EQ(ouvert.code, 0) << ouvert.texte.toStdString();
    const QString nom = premierAgentPret(QStringLiteral("the agent's prompt in its pane"));
    ASSERT_FALSE(nom.isEmpty());

    etape(QStringLiteral("the agent edits a file of its own, through its hooks"));
    ASSERT_EQ(c().appel({QStringLiteral("dicter"), QStringLiteral("édite NOTES.md"), QStringLiteral("--agent"), nom}).code, 0);
    ASSERT_TRUE(attendreQue([&] { return ecranDe(nom).contains(QStringLiteral("Édité : NOTES.md")); },
                            QStringLiteral("%1's pane saying the file was edited").arg(nom)));

    etape(QStringLiteral("« montre les fichiers de %1 » typed in the console").arg(nom));
    // The agent's card alone fills the canvas: its right half is the terminal's empty screen.
    const QRect droite(760, 120, 640, 600);
    const QImage avant = photo(QStringLiteral("VoirCeQueLAgentATouche-avant"));
    commander(QStringLiteral("montre les fichiers de ") + nom);
    ASSERT_TRUE(attendreDessin(avant, droite, QStringLiteral("a second window beside the agent's")));
    // The new window at rest; the agent's card keeps its working light turning meanwhile.
    ASSERT_TRUE(attendreImmobile(droite, QStringLiteral("the windows at rest")));
    const QImage recto = photo(QStringLiteral("VoirCeQueLAgentATouche-fenetre"));

    etape(QStringLiteral("the window's turn button shows its back: the agent and its headline"));
    // The second button of the header, right of the preview toggle.
    cliquer(1328, 73);
    ASSERT_TRUE(attendreDessin(recto, droite, QStringLiteral("the back face")));
    ASSERT_TRUE(attendreImmobile(droite, QStringLiteral("the card turned over")));
    const QImage verso = photo(QStringLiteral("VoirCeQueLAgentATouche-verso"));

    etape(QStringLiteral("« ouvre main.cpp »: the file is selected, so it no longer counts among the marks"));
    // The window's back face: the agent's card beside it keeps its working light turning.
    commander(QStringLiteral("ouvre main.cpp"));
    ASSERT_TRUE(attendreDessin(verso, droite, QStringLiteral("main.cpp counted as seen in the headline")));
    ASSERT_TRUE(attendreImmobile(droite, QStringLiteral("the headline at rest")));
    photo(QStringLiteral("VoirCeQueLAgentATouche-vu"));
}

} // namespace
