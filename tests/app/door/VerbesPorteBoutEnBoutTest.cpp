// harlunectl drives the real cockpit, started off screen, through the agent-terminal verbs
// of its door: a fake claude in a real tmux of the test's own, in a throw-away home.
#include "kit/agents/AgentCLI.h"
#include "support/Attente.h"
#include "support/CockpitHorsEcran.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

using wxtest::u8;

// The CPU time a thread of a process has used so far, in seconds.
double tempsDuFil(qint64 pid, qint64 fil)
{
    QFile f(QStringLiteral("/proc/%1/task/%2/stat").arg(pid).arg(fil));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray ligne = f.readAll();
    // After the name in parentheses, the state is the third field; user and system time
    // the fourteenth and fifteenth.
    const QList<QByteArray> champs = ligne.mid(ligne.lastIndexOf(')') + 2).split(' ');
    return double(champs.value(11).toLongLong() + champs.value(12).toLongLong()) / double(::sysconf(_SC_CLK_TCK));
}

class VerbesPorteBoutEnBout : public wxtest::CockpitHorsEcran {
protected:
    void SetUp() override
    {
        CockpitHorsEcran::SetUp();
        installerAgents({"claude"});
    }
    Sortie ctl(const QStringList &arguments) { return appel(arguments); }
};

} // namespace

TEST_F(VerbesPorteBoutEnBout, AnAgentIsOpenedAwaitedWhisperedReadKeyedRelaunchedAndClosed)
{
    demarrer();

    // 1. The welcome screen is no world to photograph; once entered, the window is.
    Sortie s = ctl({QStringLiteral("capture")});
    EXPECT_EQ(s.code, 1);
    EXPECT_EQ(s.texte, u8("L'accueil est ouvert : le monde n'est pas peint. Entrez sur le canvas, puis recommencez."));
    EXPECT_EQ(ctl({QStringLiteral("commande"), QStringLiteral("bonjour")}).code, 0);
    s = ctl({QStringLiteral("capture"), QStringLiteral("--inline"), QStringLiteral("--json")});
    ASSERT_EQ(s.code, 0) << s.texte.toStdString();
    const QByteArray png = QByteArray::fromBase64(s.data().value(QStringLiteral("png_base64")).toString().toLatin1());
    EXPECT_EQ(s.data().value(QStringLiteral("octets")).toInteger(), png.size());
    const QImage image = QImage::fromData(png, "PNG");
    ASSERT_FALSE(image.isNull());
    EXPECT_GE(image.width(), 400);
    EXPECT_GE(image.height(), 300);
    // The painted window: not one flat colour.
    QSet<QRgb> couleurs;
    for (int y = 0; y < image.height(); y += 7)
        for (int x = 0; x < image.width(); x += 7)
            couleurs.insert(image.pixel(x, y));
    EXPECT_GT(couleurs.size(), 3);

    s = ctl({QStringLiteral("capture"), QStringLiteral("--chemin"), maison + QStringLiteral("/captures/plateau.png")});
    EXPECT_EQ(s.code, 0);
    EXPECT_TRUE(s.texte.startsWith(u8("Capture écrite : ") + maison + QStringLiteral("/captures/plateau.png (")))
        << s.texte.toStdString();
    EXPECT_TRUE(s.texte.endsWith(QStringLiteral(" Ko)."))) << s.texte.toStdString();
    EXPECT_EQ(QImage(maison + QStringLiteral("/captures/plateau.png")).size(), image.size());
    s = ctl({QStringLiteral("capture"), QStringLiteral("--chemin"), QStringLiteral("/etc/plateau.png")});
    EXPECT_EQ(s.code, 1);
    EXPECT_EQ(s.texte, u8("Chemin refusé : /etc/plateau.png. Écrivez sous votre dossier personnel."));
    EXPECT_FALSE(QFile::exists(QStringLiteral("/etc/plateau.png")));
    // A link in home that points at no file yet, out of home and of the temporary folder: a link
    // is never written through.
    const QString dehors = QStringLiteral("/dev/shm/wexmoor-fuite-%1.png").arg(QCoreApplication::applicationPid());
    ASSERT_TRUE(QFile::link(dehors, maison + QStringLiteral("/captures/fuite.png")));
    s = ctl({QStringLiteral("capture"), QStringLiteral("--chemin"), maison + QStringLiteral("/captures/fuite.png")});
    EXPECT_EQ(s.texte, u8("Chemin refusé : ") + maison + u8("/captures/fuite.png est un lien. Nommez le fichier lui-même."));
    EXPECT_FALSE(QFile::exists(dehors));
    QFile::remove(dehors);

    // 2. The agent opens in tmux.
    s = ctl({QStringLiteral("ouvrir_agent"), QStringLiteral("--cli"), QStringLiteral("claude")});
    EXPECT_EQ(s.code, 0);
    EXPECT_EQ(s.texte, u8("Claude Code ouvert dans atelier. Il s'appelle Merlin."));
    ASSERT_TRUE(wxtest::attendre([&] { return tmux({QStringLiteral("ls")}).contains(QStringLiteral("harlune-claude")); }, 20000));
    ASSERT_TRUE(wxtest::attendre([&] { return aDemarre(QStringLiteral("term.1")); }, 20000));

    // 3. It calms down.
    s = ctl({QStringLiteral("attendre"), QStringLiteral("Merlin"), QStringLiteral("--timeout-s"), QStringLiteral("60"),
             QStringLiteral("--json")});
    EXPECT_EQ(s.code, 0);
    EXPECT_EQ(s.json().value(QStringLiteral("spoken_text")).toString(), u8("Merlin s'est calmé."));
    EXPECT_TRUE(s.data().value(QStringLiteral("atteint")).toBool());
    EXPECT_EQ(s.data().value(QStringLiteral("raison")).toString(), QStringLiteral("idle"));

    // 4. A whisper is pasted as it is and sent with one Return.
    s = ctl({QStringLiteral("souffler"), QStringLiteral("lance les tests"), QStringLiteral("--agent"), QStringLiteral("Merlin")});
    EXPECT_EQ(s.code, 0);
    EXPECT_EQ(s.texte, u8("Soufflé à Merlin."));
    const QByteArray colle = "\x1b[200~lance les tests\x1b[201~";
    ASSERT_TRUE(wxtest::attendre([&] { return octetsLus(QStringLiteral("term.1")).contains(colle + '\r'); }, 20000))
        << octetsLus(QStringLiteral("term.1")).toStdString();
    EXPECT_EQ(octetsLus(QStringLiteral("term.1")).count('\r'), 1);

    // 5. The answer shows; the screen reads back.
    s = ctl({QStringLiteral("attendre"), QStringLiteral("Merlin"), QStringLiteral("--motif"), QStringLiteral("tests? passed"),
             QStringLiteral("--timeout-s"), QStringLiteral("60")});
    EXPECT_EQ(s.code, 0);
    EXPECT_EQ(s.texte, u8("Le motif est apparu chez Merlin."));
    s = ctl({QStringLiteral("lire_terminal"), QStringLiteral("Merlin"), QStringLiteral("--json")});
    EXPECT_EQ(s.code, 0);
    EXPECT_TRUE(s.data().value(QStringLiteral("texte")).toString().contains(QStringLiteral("12 tests passed")));
    EXPECT_FALSE(s.data().value(QStringLiteral("depuis_prompt_supporte")).toBool(true));
    // Its window alone in a picture: smaller than the whole view, holding the answer's colours.
    s = ctl({QStringLiteral("capture"), QStringLiteral("Merlin"), QStringLiteral("--chemin"),
             maison + QStringLiteral("/captures/merlin.png")});
    EXPECT_EQ(s.code, 0) << s.texte.toStdString();
    const QImage carte(maison + QStringLiteral("/captures/merlin.png"));
    EXPECT_GT(carte.width(), 200);
    EXPECT_GT(carte.height(), 100);
    EXPECT_TRUE(carte.width() < image.width() || carte.height() < image.height())
        << carte.width() << "×" << carte.height() << " of " << image.width() << "×" << image.height();

    // 6. Named keys; an unknown one types nothing at all.
    s = ctl({QStringLiteral("envoyer_touches"), QStringLiteral("Merlin"), QStringLiteral("ctrl+c")});
    EXPECT_EQ(s.code, 0);
    EXPECT_EQ(s.texte, u8("Touches envoyées à Merlin : ctrl+c."));
    ASSERT_TRUE(wxtest::attendre([&] { return octetsLus(QStringLiteral("term.1")).endsWith('\x03'); }, 20000));
    s = ctl({QStringLiteral("envoyer_touches"), QStringLiteral("Merlin"), QStringLiteral("esc nimporte")});
    EXPECT_EQ(s.code, 1);
    EXPECT_TRUE(s.texte.startsWith(u8("Touche inconnue : « nimporte ». Connues : "))) << s.texte.toStdString();

    // 7. A broadcast reaches the one agent; nothing of the refused keys came before it.
    s = ctl({QStringLiteral("diffuser"), u8("stop général")});
    EXPECT_EQ(s.code, 0);
    EXPECT_EQ(s.texte, u8("Diffusé à 1 agent(s) : Merlin."));
    ASSERT_TRUE(wxtest::attendre(
        [&] {
            const QByteArray lus = octetsLus(QStringLiteral("term.1"));
            return lus.mid(lus.indexOf('\x03')).contains("\x1b[201~");
        },
        20000));
    {
        const QByteArray lus = octetsLus(QStringLiteral("term.1"));
        const qsizetype apresCtrlC = lus.indexOf('\x03') + 1;
        EXPECT_TRUE(lus.mid(apresCtrlC).startsWith("\x1b[200~")) << lus.mid(apresCtrlC).toStdString();
    }

    // 8. A shell command and a project's tests, each in a dedicated terminal.
    s = ctl({QStringLiteral("shell"), QStringLiteral("echo bonjour > sortie.txt")});
    EXPECT_EQ(s.code, 0);
    EXPECT_EQ(s.texte, u8("Commande lancée dans un terminal dédié (Milan)."));
    EXPECT_TRUE(wxtest::attendre([&] { return QFile::exists(maison + QStringLiteral("/sortie.txt")); }, 20000));
    const QString projet = maison + QStringLiteral("/projet");
    ASSERT_TRUE(QDir().mkpath(projet));
    {
        QFile makefile(projet + QStringLiteral("/Makefile"));
        ASSERT_TRUE(makefile.open(QIODevice::WriteOnly));
        makefile.write("test:\n\ttouch marqueur\n");
    }
    // A control character in the folder is refused before the folder is looked at, and no
    // terminal opens for it.
    const QString piege = projet + QStringLiteral("\x01");
    ASSERT_TRUE(QDir().mkpath(piege));
    ASSERT_TRUE(QFile::copy(projet + QStringLiteral("/Makefile"), piege + QStringLiteral("/Makefile")));
    s = ctl({QStringLiteral("script"), QStringLiteral("test"), QStringLiteral("--dossier"), piege});
    EXPECT_EQ(s.code, 1);
    EXPECT_EQ(s.texte, u8("Chemin refusé : « dossier » contient un caractère de contrôle (U+0001)."));
    s = ctl({QStringLiteral("script"), QStringLiteral("test"), QStringLiteral("--dossier"), projet});
    EXPECT_EQ(s.code, 0);
    EXPECT_EQ(s.texte, u8("Commande lancée dans un terminal dédié (Harfang)."));
    EXPECT_TRUE(wxtest::attendre([&] { return QFile::exists(projet + QStringLiteral("/marqueur")); }, 20000));
    s = ctl({QStringLiteral("script"), QStringLiteral("install"), QStringLiteral("--dossier"), projet});
    EXPECT_EQ(s.code, 1);
    EXPECT_EQ(s.texte, u8("Je ne sais pas faire « install » dans projet : aucun manifeste connu "
                          "(Package.swift, package.json, Makefile)."));

    // 9. The relaunch kills its tmux session and starts the tool again under the freed name.
    s = ctl({QStringLiteral("relancer_agent"), QStringLiteral("Merlin"), QStringLiteral("--json")});
    EXPECT_EQ(s.code, 0);
    EXPECT_EQ(s.json().value(QStringLiteral("spoken_text")).toString(), u8("Merlin relancé — c'est Merlin maintenant."));
    EXPECT_TRUE(s.data().value(QStringLiteral("tmux_tue")).toBool());
    const QString nouvelle = s.data().value(QStringLiteral("session")).toString();
    EXPECT_NE(nouvelle, QStringLiteral("term.1"));
    EXPECT_TRUE(wxtest::attendre([&] { return aDemarre(nouvelle); }, 20000)) << nouvelle.toStdString();

    // 10. A label names the agent; closing it by the label ends a wait on it.
    s = ctl({QStringLiteral("nommer_zone"), QStringLiteral("le banc"), QStringLiteral("--cible"), QStringLiteral("Merlin")});
    EXPECT_EQ(s.code, 0);
    EXPECT_EQ(s.texte, u8("« le banc » désigne maintenant Merlin. Dites focus le banc."));
    QProcess attente;
    attente.setProcessEnvironment(env);
    attente.start(wxtest::builtProgram(QStringLiteral("harlunectl")),
                  {QStringLiteral("attendre"), QStringLiteral("Merlin"), QStringLiteral("--jusqu-a"), QStringLiteral("fini"),
                   QStringLiteral("--json")});
    ASSERT_TRUE(attente.waitForStarted());
    QTest::qWait(1500); // the wait is parked at the door before the closing comes
    EXPECT_EQ(attente.state(), QProcess::Running);
    s = ctl({QStringLiteral("fermer"), QStringLiteral("le banc")});
    EXPECT_EQ(s.code, 0);
    EXPECT_EQ(s.texte, u8("J'ai fermé Merlin."));
    // The event loop ran while the closing was asked: the wait may have ended already.
    ASSERT_TRUE(wxtest::attendre([&] { return attente.state() == QProcess::NotRunning; }, 20000));
    const Sortie fin{attente.exitCode(), QString::fromUtf8(attente.readAllStandardOutput()).trimmed()};
    EXPECT_EQ(fin.code, 0);
    EXPECT_EQ(fin.json().value(QStringLiteral("spoken_text")).toString(), u8("Merlin n'est plus là."));
    EXPECT_EQ(fin.data().value(QStringLiteral("raison")).toString(), QStringLiteral("mort"));
    EXPECT_FALSE(fin.data().value(QStringLiteral("atteint")).toBool(true));
    EXPECT_TRUE(wxtest::attendre([&] { return !tmux({QStringLiteral("ls")}).contains(QStringLiteral("harlune-claude")); }, 20000));
    // Closing what is no longer there closes nothing, and says so as a refusal.
    s = ctl({QStringLiteral("fermer"), QStringLiteral("le banc")});
    EXPECT_EQ(s.code, 1);
    EXPECT_EQ(s.texte, u8("Je ne trouve aucune fenêtre nommée le banc."));

    // 11. Back in the main scene (the relaunch took Merlin's folder, and its scene), the two
    // shells go; a post-it stays, in the saved session.
    s = ctl({QStringLiteral("aller_scene"), u8("Scène principale")});
    EXPECT_EQ(s.code, 0) << s.texte.toStdString();
    s = ctl({QStringLiteral("fermer_tout")});
    EXPECT_EQ(s.code, 0);
    EXPECT_EQ(s.texte, u8("2 fenêtre(s) fermée(s)."));
    s = ctl({QStringLiteral("postit"), QStringLiteral("relire le diff")});
    EXPECT_EQ(s.code, 0);
    EXPECT_EQ(s.texte, u8("Post-it posé : relire le diff"));
    const QString fichierSession = maison + QStringLiteral("/.local/share/Wexmoor/session.json");
    EXPECT_TRUE(wxtest::attendre(
        [&] {
            QFile f(fichierSession);
            return f.open(QIODevice::ReadOnly) && f.readAll().contains("relire le diff");
        },
        10000));

    // 12. A closed window is no target.
    s = ctl({QStringLiteral("capture"), QStringLiteral("Merlin")});
    EXPECT_EQ(s.code, 1);
    EXPECT_EQ(s.texte, u8("Aucune fenêtre ne répond au nom « Merlin »."));
    // The page's picture needs a page.
    s = ctl({QStringLiteral("capture_web")});
    EXPECT_EQ(s.code, 1);
    EXPECT_TRUE(s.texte.contains(u8("Aucun navigateur ouvert sur le canvas"))) << s.texte.toStdString();

    // It leaves cleanly: no crash at teardown, nothing of the allocator's complaints.
    cockpit.terminate();
    ASSERT_TRUE(cockpit.waitForFinished(20000));
    QFile erreurs(racine.path() + QStringLiteral("/cockpit.err"));
    const QString stderrCockpit = erreurs.open(QIODevice::ReadOnly) ? QString::fromUtf8(erreurs.readAll()) : QString();
    EXPECT_EQ(cockpit.exitStatus(), QProcess::NormalExit) << stderrCockpit.toStdString();
    EXPECT_EQ(cockpit.exitCode(), 0) << stderrCockpit.toStdString();
    for (const char *plainte : {"double free", "corruption", "free():", "Segmentation", "AddressSanitizer"})
        EXPECT_FALSE(stderrCockpit.contains(QLatin1String(plainte))) << stderrCockpit.toStdString();
}

// Sixty waits on a pattern that costs much on any screen: the looks run beside the GUI
// thread, which goes on serving the door and painting.
TEST_F(VerbesPorteBoutEnBout, CostlyPatternsAreLookedForBesideTheGuiThread)
{
    demarrer();
    ASSERT_EQ(ctl({QStringLiteral("ouvrir_agent"), QStringLiteral("--cli"), QStringLiteral("claude")}).code, 0);
    ASSERT_TRUE(wxtest::attendre([&] { return aDemarre(QStringLiteral("term.1")); }, 20000));
    ASSERT_EQ(ctl({QStringLiteral("attendre"), QStringLiteral("Merlin"), QStringLiteral("--timeout-s"), QStringLiteral("60")})
                  .code,
              0);

    const qint64 pid = cockpit.processId();
    const double avant = tempsDuFil(pid, pid);
    QElapsedTimer mur;
    mur.start();
    std::vector<std::unique_ptr<QProcess>> attentes;
    for (int i = 0; i < 60; ++i) {
        auto &p = attentes.emplace_back(std::make_unique<QProcess>());
        p->setProcessEnvironment(env);
        p->start(wxtest::builtProgram(QStringLiteral("harlunectl")),
                 {QStringLiteral("attendre"), QStringLiteral("Merlin"), QStringLiteral("--motif"),
                  QStringLiteral("(\\pL|\\pN|\\s){150}z"), QStringLiteral("--timeout-s"), QStringLiteral("8"),
                  QStringLiteral("--json")});
    }
    ASSERT_TRUE(wxtest::attendre(
        [&] {
            return std::all_of(attentes.begin(), attentes.end(),
                               [](const auto &p) { return p->state() == QProcess::NotRunning; });
        },
        120000));
    const double gui = tempsDuFil(pid, pid) - avant;
    const double duree = double(mur.elapsed()) / 1000;
    for (const auto &p : attentes) {
        EXPECT_EQ(p->exitCode(), 0);
        const QJsonObject reponse = QJsonDocument::fromJson(p->readAllStandardOutput()).object();
        EXPECT_TRUE(reponse.value(QStringLiteral("ok")).toBool()) << QJsonDocument(reponse).toJson().toStdString();
    }
    std::fprintf(stderr, "GUI thread: %.2f s of CPU in %.2f s\n", gui, duree);
    EXPECT_LT(gui, 0.2 * duree) << gui << " s of CPU in " << duree << " s";
}

// harlunectl hands "--cli" and "--hote" to the door as typed: a word that names no agent tool,
// or a host nobody knows, is refused and opens nothing in its stead.
TEST_F(VerbesPorteBoutEnBout, NamesTheDoorDoesNotKnowOpenNothing)
{
    demarrer();
    const QString temoin = maison + QStringLiteral("/temoin");
    QStringList connus;
    for (const AgentCLI &c : AgentCLI::tous())
        connus.append(c.id);
    for (const QString &dit : {QStringLiteral("python3"), QStringLiteral("sh"), QStringLiteral("-c"),
                               QStringLiteral("claude;touch ") + temoin}) {
        const Sortie s = ctl({QStringLiteral("ouvrir_agent"), QStringLiteral("--cli"), dit});
        EXPECT_EQ(s.code, 1) << dit.toStdString();
        EXPECT_EQ(s.texte, u8("« ") + dit + u8(" » ne nomme aucun CLI. Connus : ") + connus.join(u8(", ")));
    }
    const QString hoteInconnu =
        u8("Je ne connais pas d'hôte zzz-nulle-part. Ajoutez-le à hotes.json ou à votre ssh config.");
    Sortie s = ctl({QStringLiteral("ouvrir_agent"), QStringLiteral("--cli"), QStringLiteral("claude"),
                    QStringLiteral("--hote"), QStringLiteral("zzz-nulle-part")});
    EXPECT_EQ(s.code, 1);
    EXPECT_EQ(s.texte, hoteInconnu);
    s = ctl({QStringLiteral("ouvrir_chat"), QStringLiteral("--hote"), QStringLiteral("zzz-nulle-part")});
    EXPECT_EQ(s.code, 1);
    EXPECT_EQ(s.texte, hoteInconnu);

    s = ctl({QStringLiteral("etat"), QStringLiteral("--json")});
    ASSERT_EQ(s.code, 0) << s.texte.toStdString();
    EXPECT_EQ(s.data().value(QStringLiteral("agents")).toArray(), QJsonArray());
    EXPECT_FALSE(tmux({QStringLiteral("ls")}).contains(QStringLiteral("harlune-")));
    EXPECT_FALSE(QFile::exists(temoin));

    // A tool the door knows still opens.
    s = ctl({QStringLiteral("ouvrir_agent"), QStringLiteral("--cli"), QStringLiteral("claude")});
    EXPECT_EQ(s.code, 0) << s.texte.toStdString();
    EXPECT_TRUE(s.texte.endsWith(u8("Il s'appelle Merlin."))) << s.texte.toStdString();
}
