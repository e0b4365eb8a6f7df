#include "journeys/Parcours.h"
#include "kit/agents/AgentCLI.h"
#include "support/Attente.h"
#include "support/ImpressionQt.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>

// A user whose claude came from npm (on PATH, at none of the places the catalogue lists) finds it
// in the palette and opens it; the command-line client says what it does and refuses what it
// cannot do; and after a session of orders, agents and memory, nothing of it is readable by the
// other users of the machine.
namespace {

struct Sortie {
    int code = -1;
    QString out, err;
};

class OutilsEtFichiers : public wxtest::Parcours {
protected:
    static void SetUpTestSuite()
    {
        ouvrirCockpit({}, [](wxtest::CockpitReel &k) {
            s_dossierNpm = k.racine.path() + QStringLiteral("/npm-global/lib/bin");
            k.installerAgentsSurPath(s_dossierNpm, {"claude"});
        });
    }

    // harlunectl with both of its outputs, as a user reads them in a shell.
    Sortie ctl(const QStringList &arguments, int ms = 20000)
    {
        QProcess p;
        p.setProcessEnvironment(c().env);
        p.setWorkingDirectory(c().maison);
        p.start(wxtest::builtProgram(QStringLiteral("harlunectl")), arguments);
        wxtest::attendre([&] { return p.state() == QProcess::NotRunning; }, ms);
        if (p.state() != QProcess::NotRunning) {
            p.kill();
            p.waitForFinished();
            return {};
        }
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }

    // Whatever in the home's data, state and settings folders others may read or enter. The
    // folders themselves are the desktop's; the open shim is a program the agents run, with
    // nothing of the user in it.
    QStringList ouvertsAuxAutres()
    {
        QStringList arguments;
        for (const char *d : {"/.local/share", "/.local/state", "/.config"})
            if (QDir(c().maison + QLatin1StringView(d)).exists())
                arguments << c().maison + QLatin1StringView(d);
        arguments << QStringList{QStringLiteral("-mindepth"), QStringLiteral("1"),
                                 QStringLiteral("-path"),     QStringLiteral("*/Harlune/shims"),
                                 QStringLiteral("-prune"),    QStringLiteral("-o"),
                                 QStringLiteral("("),         QStringLiteral("-type"),
                                 QStringLiteral("f"),         QStringLiteral("-o"),
                                 QStringLiteral("-type"),     QStringLiteral("d"),
                                 QStringLiteral(")"),         QStringLiteral("-perm"),
                                 QStringLiteral("/077"),      QStringLiteral("-printf"),
                                 QStringLiteral("%m %p\\n")};
        QProcess find;
        find.start(QStringLiteral("find"), arguments);
        EXPECT_TRUE(find.waitForFinished(20000));
        QStringList trouves;
        for (const QString &l :
             QString::fromUtf8(find.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts))
            trouves << l.section(u' ', 0, 0) + u' ' + l.section(u' ', 1).mid(c().maison.size());
        return trouves;
    }

    static inline QString s_dossierNpm;
    static inline QString s_claude; // the agent opened from the palette
};

TEST_F(OutilsEtFichiers, AToolOnlyOnPathIsListedInThePaletteAndOpens)
{
    etape(QStringLiteral("claude is nowhere the catalogue looks, only on PATH"));
    for (QString fixe : AgentCLI::claude().cheminsBinaires) {
        if (fixe.startsWith(u'~'))
            fixe = c().maison + fixe.mid(1);
        ASSERT_FALSE(QFile::exists(fixe)) << fixe.toStdString() << " would hide the fault";
    }

    passerAccueil();
    etape(QStringLiteral("the palette: Ctrl+K, « Claude Code »"));
    cliquer(560, 860);
    touches(QStringLiteral("ctrl+k"));
    // The palette's rows rise above the field as they come.
    const QRect rangees(240, 560, 760, 270);
    const QImage avant = photo(QStringLiteral("OutilsEtFichiers-palette-vide"));
    taper(QStringLiteral("Claude Code"));
    ASSERT_TRUE(attendreDessin(avant, rangees, QStringLiteral("the palette's rows for « Claude Code »")));
    photo(QStringLiteral("OutilsEtFichiers-palette-claude"));
    etape(QStringLiteral("its row chosen: Tab, Return"));
    touches(QStringLiteral("Tab Return"));
    s_claude =
        premierAgentPret(QStringLiteral("a claude agent opened from the palette, its prompt in its pane"));
    ASSERT_FALSE(s_claude.isEmpty());
    EXPECT_TRUE(tmuxDe(s_claude).startsWith(QStringLiteral("harlune-claude")))
        << tmuxDe(s_claude).toStdString();

    etape(QStringLiteral("the program that runs is the one on PATH"));
    QFile journal(c().journal + u'/' + sessionDe(s_claude) + QStringLiteral(".jsonl"));
    ASSERT_TRUE(journal.open(QIODevice::ReadOnly)) << journal.fileName().toStdString();
    const QString argv0 =
        QJsonDocument::fromJson(journal.readLine()).object().value(QStringLiteral("argv"))[0].toString();
    EXPECT_EQ(argv0, s_dossierNpm + QStringLiteral("/claude"));
}

TEST_F(OutilsEtFichiers, TheCommandLineClientSaysWhatItDoesAndRefusesWhatItCannot)
{
    etape(QStringLiteral("harlunectl help"));
    const Sortie aide = ctl({QStringLiteral("help")});
    EXPECT_EQ(aide.code, 0);
    const QStringList lignes = aide.out.split(u'\n');
    EXPECT_TRUE(
        lignes.contains(QStringLiteral("  ouvrir_web <cible>").leftJustified(34) +
                        QStringLiteral("Ouvre une page WEB dans la carte navigateur : une adresse (« va sur "
                                       "exemple.fr ») ou une recherche.")))
        << aide.out.toStdString();
    EXPECT_FALSE(aide.out.contains(QStringLiteral("« va sur exemple.\n")));
    EXPECT_TRUE(aide.out.contains(QStringLiteral("\n  souffler <texte> --agent <agent> Envoie un message")));
    EXPECT_FALSE(aide.out.contains(QStringLiteral("souffler <agent>")));

    etape(QStringLiteral("harlunectl focus <agent> --foo bar: the extra option does not stop the script"));
    const Sortie focus =
        ctl({QStringLiteral("focus"), s_claude, QStringLiteral("--foo"), QStringLiteral("bar")});
    EXPECT_EQ(focus.code, 0) << focus.out.toStdString() << focus.err.toStdString();
    EXPECT_TRUE(focus.err.isEmpty()) << focus.err.toStdString();

    etape(QStringLiteral("harlunectl voler: the door says it knows no such verb"));
    const Sortie voler = ctl({QStringLiteral("voler"), s_claude});
    EXPECT_EQ(voler.code, 1) << voler.out.toStdString() << voler.err.toStdString();
    EXPECT_TRUE(voler.out.startsWith(QStringLiteral("Verbe inconnu"))) << voler.out.toStdString();

    etape(QStringLiteral("harlunectl ouvrir_agent --cli codex, with no codex anywhere"));
    const int avant = int(agents().size());
    const Sortie codex =
        ctl({QStringLiteral("ouvrir_agent"), QStringLiteral("--cli"), QStringLiteral("codex")});
    EXPECT_EQ(codex.code, 1) << codex.out.toStdString();
    EXPECT_EQ(codex.out, QStringLiteral("Codex n'est pas installé sur cette machine.\n"));
    EXPECT_EQ(int(agents().size()), avant);
}

TEST_F(OutilsEtFichiers, NothingOfTheSessionIsReadableByOtherUsers)
{
    ASSERT_FALSE(s_claude.isEmpty());
    etape(QStringLiteral("a second agent, through the door"));
    ASSERT_EQ(
        c().appel({QStringLiteral("ouvrir_agent"), QStringLiteral("--cli"), QStringLiteral("claude")}).code,
        0);
    etape(QStringLiteral("« ") + s_claude + QStringLiteral(", bonjour » typed in the console"));
    commander(s_claude + QStringLiteral(", bonjour"));
    attendreQue([&] { return ecranDe(s_claude).contains(QStringLiteral("Reçu : bonjour")); },
                s_claude + QStringLiteral("'s answer in its pane"));
    etape(QStringLiteral("a note kept in memory and read back through the door"));
    EXPECT_EQ(ctl({QStringLiteral("retiens"), QStringLiteral("le port dev est 5173")}).code, 0);
    EXPECT_TRUE(
        ctl({QStringLiteral("rappelle"), QStringLiteral("port")}).out.contains(QStringLiteral("5173")));

    etape(QStringLiteral("the home's data, state and settings folders, with the cockpit running"));
    EXPECT_EQ(ouvertsAuxAutres(), QStringList{});

    etape(QStringLiteral("the same after quitting and starting again"));
    photo(QStringLiteral("OutilsEtFichiers-session-avant-de-quitter"));
    ASSERT_TRUE(c().arreter());
    EXPECT_EQ(ouvertsAuxAutres(), QStringList{});
    c().demarrer();
    c().fenetre();
    ASSERT_TRUE(
        ctl({QStringLiteral("rappelle"), QStringLiteral("port")}).out.contains(QStringLiteral("5173")));
    EXPECT_EQ(ouvertsAuxAutres(), QStringList{});
}

} // namespace
