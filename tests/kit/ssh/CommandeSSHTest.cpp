#include "kit/ssh/CommandeSSH.h"
#include "kit/ssh/EnveloppeTmux.h"
#include "kit/ssh/PreConfianceDistante.h"
#include "support/Attente.h"
#include "support/ServeurSSH.h"
#include "support/SurServeurSSH.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace CommandeSSH;

namespace {

const QStringList unattended{
    "-o", "BatchMode=yes", "-o", "ConnectTimeout=5", "-o", "StrictHostKeyChecking=accept-new"};

QByteArray lire(const QString &chemin)
{
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool ecrire(const QString &chemin, const QByteArray &octets)
{
    QFile f(chemin);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(octets) == octets.size();
}

using SurHote = wxtest::SurServeurSSH;

// ssh -t wants a terminal on our side: run it on a pseudo-terminal and wait for it to end.
struct SousTerminal {
    pid_t pid = -1;
    int maitre = -1;
    explicit SousTerminal(const QStringList &arguments)
    {
        QList<QByteArray> mots{"/usr/bin/ssh"};
        for (const QString &a : arguments)
            mots.append(a.toUtf8());
        std::vector<char *> argv;
        for (QByteArray &m : mots)
            argv.push_back(m.data());
        argv.push_back(nullptr);
        struct winsize taille {};
        taille.ws_row = 24;
        taille.ws_col = 80;
        pid = forkpty(&maitre, nullptr, nullptr, &taille);
        if (pid == 0) {
            execv(argv[0], argv.data());
            _exit(127);
        }
    }
    ~SousTerminal()
    {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
        if (maitre >= 0)
            close(maitre);
    }
};

} // namespace

TEST(CommandeSSH, SessionNamesAndRanks)
{
    EXPECT_EQ(nomTmux(AgentCLI::claude(), 1), QStringLiteral("harlune-claude"));
    EXPECT_EQ(nomTmux(AgentCLI::claude(), 0), QStringLiteral("harlune-claude"));
    EXPECT_EQ(nomTmux(AgentCLI::cursor(), 2), QStringLiteral("harlune-cursor-agent-2"));

    struct Cas {
        const char *nom;
        std::optional<SessionTmux> attendu;
    };
    const Cas cas[] = {
        {"harlune-cursor-agent", SessionTmux{"cursor-agent", 1}},
        {"harlune-cursor-agent-4", SessionTmux{"cursor-agent", 4}},
        {"harlune-claude-3", SessionTmux{"claude", 3}},
        {"harlune-claude-+5", SessionTmux{"claude", 5}},
        {"harlune-claude-0", SessionTmux{"claude-0", 1}},
        {"harlune-claude-99999999999", SessionTmux{"claude-99999999999", 1}},
        {"harlune-7", SessionTmux{"7", 1}},
        {"harlune-", std::nullopt},
        {"claude-2", std::nullopt},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(decomposerTmux(QString::fromUtf8(c.nom)), c.attendu) << c.nom;
}

TEST(CommandeSSH, FreeRankCountsOnlyThisHostAndTool)
{
    const QStringList ouverts{"h:harlune-claude", "h:harlune-claude-3", "autre:harlune-claude-2",
                              "h:harlune-codex-2"};
    EXPECT_EQ(rangLibre(AgentCLI::claude(), "h", ouverts), 2);
    EXPECT_EQ(rangLibre(AgentCLI::codex(), "h", ouverts), 1);
    EXPECT_EQ(nomTmuxLibre(AgentCLI::claude(), "h", ouverts, {"harlune-claude-2"}),
              QStringLiteral("harlune-claude-4"));
    EXPECT_EQ(nomTmuxLibre(AgentCLI::claude(), "autre", ouverts, {"harlune-claude"}),
              QStringLiteral("harlune-claude-3"));
}

TEST(CommandeSSH, RemoteCommandQuotesEveryWord)
{
    const QString enveloppe = QStringLiteral("tmux new -A -s 'harlune-claude' '/bin/sh' '-c' ") +
                              guillemeter(EnveloppeTmux::script()) + QStringLiteral(" 'wexmoor' 'tmux' '' ");
    const QString claude = commandeDistante(AgentCLI::claude(), "harlune-claude");
    EXPECT_TRUE(claude.startsWith(enveloppe +
                                  QStringLiteral("'claude' ';' set -t 'harlune-claude' mouse on "
                                                 "';' set -t 'harlune-claude' status off ';' 'if-shell' ")))
        << claude.toStdString();
    AgentCLI arme = AgentCLI::codex();
    arme.arguments = {"--model", "o'3"};
    EXPECT_TRUE(
        commandeDistante(arme, "harlune-codex-2", {"x y"})
            .contains(QStringLiteral(" 'wexmoor' 'tmux' '' 'codex' '--model' 'o'\\''3' 'x y' "
                                     "';' set -t 'harlune-codex-2' mouse on ';' set -t 'harlune-codex-2' "
                                     "status off ';' ")));
}

TEST(CommandeSSH, HostOptionsStandJustBeforeTheDestination)
{
    const HoteSSH h{"prod", "u@m", {"-p", "2222"}, HoteSSH::Origine::fichier};
    EXPECT_EQ(*arguments(h, AgentCLI::claude(), "harlune-claude"),
              (QStringList{"-t", "-p", "2222", "u@m", "--",
                           commandeDistante(AgentCLI::claude(), "harlune-claude")}));
    const QStringList sonde = *argumentsSonde(h, 3);
    EXPECT_EQ(sonde.at(3), QStringLiteral("ConnectTimeout=3"));
    EXPECT_EQ(sonde.mid(6), (QStringList{"-p", "2222", "u@m", "--", "true"}));
    EXPECT_EQ(*argumentsCorpsHermes(h, "echo hi", 5),
              (unattended + QStringList{"-p", "2222", "u@m", "--", "echo hi"}));
    const QStringList hermes = *argumentsHermes(h, "t", "c", 5);
    EXPECT_EQ(hermes.mid(0, 10), (unattended + QStringList{"-p", "2222", "u@m", "--"}));
    EXPECT_EQ(hermes.size(), 11);
}

TEST(CommandeSSH, DestinationThatReadsAsAnOptionIsRefused)
{
    const HoteSSH piege{"piege", "-oProxyCommand=touch /tmp/x", {}, HoteSSH::Origine::fichier};
    const std::vector<Arguments> resultats{arguments(piege, AgentCLI::claude(), "harlune-claude"),
                                           argumentsSonde(piege, 3), argumentsHermes(piege, "t", "c", 5),
                                           argumentsBaptemeHermes(piege, "t", "c", 5),
                                           argumentsCorpsHermes(piege, "true", 5)};
    for (const Arguments &r : resultats) {
        ASSERT_FALSE(r.has_value());
        EXPECT_TRUE(r.error().contains(QStringLiteral("refusée")));
    }
    EXPECT_FALSE(PreConfianceDistante::argumentsSSH(piege, AgentCLI::claude(), std::nullopt, 5).has_value());
}

TEST_F(SurHote, ProbeReachesTheHostAndFailsOnAClosedPort)
{
    EXPECT_EQ(wxtest::ServeurSSH::ssh(*argumentsSonde(hote(), 5)).code, 0);

    // The same host through user@address and a port option of the host itself.
    const HoteSSH parPort{"port", serveur.destination(),
                          serveur.optionsClient() + QStringList{"-p", QString::number(serveur.port())},
                          HoteSSH::Origine::fichier};
    EXPECT_EQ(wxtest::ServeurSSH::ssh(*argumentsSonde(parPort, 5)).code, 0);

    const HoteSSH ferme{"ferme", serveur.destination(), serveur.optionsClient() + QStringList{"-p", "1"},
                        HoteSSH::Origine::fichier};
    EXPECT_EQ(wxtest::ServeurSSH::ssh(*argumentsSonde(ferme, 2)).code, 255);
}

TEST_F(SurHote, RemoteCommandRunsAsOneArgument)
{
    const auto r = wxtest::ServeurSSH::ssh(*argumentsCorpsHermes(hote(), "printf '%s|' \"$HOME\" a\\ b", 5));
    EXPECT_EQ(r.code, 0) << r.erreurs.constData();
    EXPECT_EQ(r.sortie, (serveur.home() + QStringLiteral("|a b|")).toUtf8());
}

TEST_F(SurHote, OpensTheAgentInTmuxAndReattaches)
{
    ASSERT_TRUE(serveur.installer("claude",
                                  "#!/bin/sh\nprintf 'args:%s;' \"$@\" > \"$HOME/claude-args\"\nexec cat\n"));
    const QString session = nomTmux(AgentCLI::claude(), 2);
    const QStringList liste = *arguments(hote(), AgentCLI::claude(), session);
    // An armed copy carries the user's flags; their quoting must survive the remote shell.
    AgentCLI arme = AgentCLI::claude();
    arme.arguments = {"--model", "it's"};
    QStringList avecArguments = *arguments(hote(), arme, session);
    avecArguments.last() = commandeDistante(arme, session, {"$HOME"});

    {
        SousTerminal terminal(avecArguments);
        ASSERT_GT(terminal.pid, 0);
        ASSERT_TRUE(wxtest::attendre([&] { return QFile::exists(serveur.home() + "/claude-args"); }, 15000));
        int code = -1;
        ASSERT_TRUE(wxtest::attendre(
            [&] {
                return (serveur.tmux({"has-session", "-t", session}, &code), code) == 0;
            },
            5000));
        EXPECT_EQ(serveur.tmux({"show", "-t", session, "-v", "mouse"}).trimmed(), QByteArray("on"));
        EXPECT_EQ(serveur.tmux({"show", "-t", session, "-v", "status"}).trimmed(), QByteArray("off"));
        EXPECT_EQ(lire(serveur.home() + "/claude-args"), QByteArray("args:--model;args:it's;args:$HOME;"));
    }
    // Opening again attaches to the living session instead of starting a second one.
    {
        SousTerminal terminal(liste);
        ASSERT_GT(terminal.pid, 0);
        ASSERT_TRUE(wxtest::attendre(
            [&] {
                return serveur.tmux({"list-clients", "-F", "#{session_name}"}).trimmed() == session.toUtf8();
            },
            15000))
            << serveur.tmux({"list-clients", "-F", "#{session_name}"}).toStdString();
        EXPECT_EQ(serveur.tmux({"list-sessions", "-F", "#{session_name}"}).trimmed(), session.toUtf8());
    }
}

// The call sign travels with the session on the host: set by the command that starts it, set
// again by a renaming, and read back by the listing of the host's sessions, whatever its
// characters (a final ";" would otherwise end tmux's command).
TEST_F(SurHote, TheSessionKeepsItsCallSignAndTheListingReadsItBack)
{
    ASSERT_TRUE(serveur.installer("claude", "#!/bin/sh\nexec cat\n"));
    const QString nue = nomTmux(AgentCLI::claude(), 3);
    {
        // A session started without a call sign lists with none.
        ASSERT_EQ(wxtest::ServeurSSH::ssh(
                      *sansSurveillance(hote(), "tmux new -d -s " + guillemeter(nue) + " 'sleep 600'", 5))
                      .code,
                  0);
    }
    struct Cas {
        QString session, indicatif, renomme;
    };
    const Cas cas[] = {
        {nomTmux(AgentCLI::claude(), 1), "Sacre", "Gerfaut"},
        {nomTmux(AgentCLI::claude(), 2), "Claude Code 2", "l'autre;"},
        {nomTmux(AgentCLI::claude(), 4), "a:b $HOME;", "Merlin"},
    };
    std::vector<std::unique_ptr<SousTerminal>> terminaux;
    for (const Cas &c : cas) {
        terminaux.push_back(
            std::make_unique<SousTerminal>(*arguments(hote(), AgentCLI::claude(), c.session, c.indicatif)));
        ASSERT_GT(terminaux.back()->pid, 0);
        ASSERT_TRUE(wxtest::attendre(
            [&] {
                return serveur.tmux({"show", "-t", c.session, "-v", optionIndicatif}).trimmed() ==
                       c.indicatif.toUtf8();
            },
            15000))
            << c.session.toStdString() << ": "
            << serveur.tmux({"show", "-t", c.session, "-v", optionIndicatif}).toStdString();
    }
    const auto lister = [&] {
        const auto r = wxtest::ServeurSSH::ssh(*sansSurveillance(hote(), listageAvecIndicatifs(), 5));
        EXPECT_EQ(r.code, 0) << r.erreurs.constData();
        QList<SessionListee> l = lireListage(QString::fromUtf8(r.sortie));
        std::sort(l.begin(), l.end(), [](const auto &a, const auto &b) { return a.nom < b.nom; });
        return l;
    };
    EXPECT_EQ(lister(), (QList<SessionListee>{{cas[0].session, cas[0].indicatif},
                                              {cas[1].session, cas[1].indicatif},
                                              {nue, {}},
                                              {cas[2].session, cas[2].indicatif}}));

    for (const Cas &c : cas)
        EXPECT_EQ(
            wxtest::ServeurSSH::ssh(*sansSurveillance(hote(), commandeIndicatif(c.session, c.renomme), 5))
                .code,
            0);
    EXPECT_EQ(lister(), (QList<SessionListee>{{cas[0].session, cas[0].renomme},
                                              {cas[1].session, cas[1].renomme},
                                              {nue, {}},
                                              {cas[2].session, cas[2].renomme}}));
}

TEST(CommandeSSH, TheListingOfAHostSplitsEachLineAtItsFirstColon)
{
    EXPECT_EQ(
        lireListage("harlune-claude:Sacre\nharlune-codex:\n\nharlune-claude-2:a:b c\nnu\n"),
        (QList<SessionListee>{
            {"harlune-claude", "Sacre"}, {"harlune-codex", ""}, {"harlune-claude-2", "a:b c"}, {"nu", ""}}));
    EXPECT_TRUE(lireListage("").isEmpty());
}

// A tool that ends on the host ends its terminal here the way it ended there, and what it
// wrote last is the terminal's last screen; its session stays there, dead, until closed.
TEST_F(SurHote, AToolEndingOnTheHostEndsTheTerminalWithItsStatusAndLastScreen)
{
    ASSERT_TRUE(serveur.installer("codex", "#!/bin/sh\necho 'Unable to connect to the service'\nexit 4\n"));
    const QString session = nomTmux(AgentCLI::codex(), 1);
    SousTerminal terminal(*arguments(hote(), AgentCLI::codex(), session));
    ASSERT_GT(terminal.pid, 0);
    ::fcntl(terminal.maitre, F_SETFL, ::fcntl(terminal.maitre, F_GETFL) | O_NONBLOCK);
    QByteArray lu;
    int statut = -1;
    const auto lire = [&] {
        char tampon[4096];
        for (ssize_t n; (n = ::read(terminal.maitre, tampon, sizeof tampon)) > 0;)
            lu.append(tampon, n);
    };
    ASSERT_TRUE(wxtest::attendre(
        [&] {
            lire();
            return ::waitpid(terminal.pid, &statut, WNOHANG) == terminal.pid;
        },
        20000));
    lire();
    terminal.pid = -1;
    ASSERT_TRUE(WIFEXITED(statut));
    EXPECT_EQ(WEXITSTATUS(statut), 4);
    // After the client left tmux's screen, the dead pane's screen is drawn again.
    const qsizetype sortie = lu.lastIndexOf("\x1b[?1049l");
    ASSERT_GE(sortie, 0) << lu.toStdString();
    EXPECT_TRUE(lu.mid(sortie).contains("Unable to connect to the service")) << lu.mid(sortie).toStdString();
    EXPECT_EQ(serveur.tmux({"display-message", "-p", "-t", session, "#{pane_dead}"}).trimmed(),
              QByteArray("1"));
}

TEST_F(SurHote, ClaudePreTrustCreatesThenUpdatesTheSettingsFile)
{
    const QString fichier = serveur.home() + "/.claude.json";
    const QString dossier = QStringLiteral("/srv/a \"b\" \\c 'd'");

    // No file yet: one line of JSON trusting the folder.
    auto r =
        wxtest::ServeurSSH::ssh(*PreConfianceDistante::argumentsSSH(hote(), AgentCLI::claude(), dossier, 5));
    ASSERT_EQ(r.code, 0) << r.erreurs.constData();
    QByteArray octets = lire(fichier);
    EXPECT_FALSE(octets.contains('\n'));
    QJsonObject doc = QJsonDocument::fromJson(octets).object();
    EXPECT_EQ(doc["projects"][dossier][QLatin1String("hasTrustDialogAccepted")], QJsonValue(true));

    // An existing file keeps its other members; no folder means the remote home.
    ASSERT_TRUE(ecrire(fichier, R"({"numStartups": 4, "projects": {"/x": {"allowedTools": ["a"]}}})"));
    r = wxtest::ServeurSSH::ssh(
        *PreConfianceDistante::argumentsSSH(hote(), AgentCLI::claude(), std::nullopt, 5));
    ASSERT_EQ(r.code, 0) << r.erreurs.constData();
    octets = lire(fichier);
    EXPECT_TRUE(octets.startsWith("{\n  \"numStartups\": 4,")) << octets.constData();
    doc = QJsonDocument::fromJson(octets).object();
    EXPECT_EQ(doc["numStartups"], QJsonValue(4));
    EXPECT_EQ(doc["projects"][QLatin1String("/x")][QLatin1String("allowedTools")][0], QJsonValue("a"));
    EXPECT_EQ(doc["projects"][serveur.home()][QLatin1String("hasTrustDialogAccepted")], QJsonValue(true));
    EXPECT_EQ(QDir(serveur.home()).entryList({".claude.json.*"}, QDir::Hidden | QDir::Files), QStringList());

    // Already trusted: the file is not rewritten at all.
    const QDateTime avant = QFileInfo(fichier).lastModified();
    {
        QFile f(fichier);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(avant.addSecs(-100), QFileDevice::FileModificationTime));
    }
    r = wxtest::ServeurSSH::ssh(
        *PreConfianceDistante::argumentsSSH(hote(), AgentCLI::claude(), std::nullopt, 5));
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(QFileInfo(fichier).lastModified(), avant.addSecs(-100));
    EXPECT_EQ(lire(fichier), octets);

    // A file that is not a JSON object is left alone.
    ASSERT_TRUE(ecrire(fichier, "[1, 2"));
    r = wxtest::ServeurSSH::ssh(*PreConfianceDistante::argumentsSSH(hote(), AgentCLI::claude(), "/y", 5));
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(lire(fichier), QByteArray("[1, 2"));
}

// codex's file is read whole with the host's home folder, and replaced only while it is still
// what was read and once the bytes sent have all arrived.
TEST_F(SurHote, CodexFileIsReadThenReplacedOnlyWhileUnchanged)
{
    namespace Codex = PreConfianceDistante::Codex;
    const QString dossier = serveur.home() + "/.codex";
    const QString fichier = dossier + "/config.toml";
    const auto lecture = [&] { return wxtest::ServeurSSH::ssh(*Codex::argumentsLecture(hote(), 5)); };
    const auto ecriture = [&](const std::optional<QByteArray> &lu, const QByteArray &nouveau,
                              const QByteArray &envoye) {
        return wxtest::ServeurSSH::ssh(
            *Codex::argumentsEcriture(hote(), Codex::empreinte(lu), Codex::empreinte(nouveau), 5), envoye);
    };
    const QFileDevice::Permissions autres =
        QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;

    // No codex folder: nothing is read, nothing is created.
    EXPECT_EQ(lecture().code, Codex::sansDossier);
    EXPECT_EQ(ecriture(std::nullopt, "a = 1\n", "a = 1\n").code, Codex::sansDossier);
    EXPECT_FALSE(QFile::exists(dossier));

    ASSERT_TRUE(QDir().mkpath(dossier));
    auto r = lecture();
    ASSERT_EQ(r.code, 0) << r.erreurs.constData();
    EXPECT_EQ(Codex::lu(r.sortie), (Codex::Lu{serveur.home(), std::nullopt}));
    r = ecriture(std::nullopt, "a = 1\n", "a = 1\n");
    ASSERT_EQ(r.code, 0) << r.erreurs.constData();
    EXPECT_EQ(lire(fichier), QByteArray("a = 1\n"));
    EXPECT_EQ(QFile::permissions(fichier) & autres, QFileDevice::Permissions())
        << "a new file is the owner's";
    r = lecture();
    EXPECT_EQ(Codex::lu(r.sortie), (Codex::Lu{serveur.home(), QByteArray("a = 1\n")}));

    // Changed since it was read, or the bytes cut short: the file stays, nothing is left beside it.
    EXPECT_EQ(ecriture(std::nullopt, "b = 2\n", "b = 2\n").code, Codex::bouge);
    EXPECT_EQ(ecriture(QByteArray("a = 0\n"), "b = 2\n", "b = 2\n").code, Codex::bouge);
    EXPECT_EQ(ecriture(QByteArray("a = 1\n"), "a = 1\nb = 2\n", "a = 1\n").code, Codex::echec);
    EXPECT_EQ(lire(fichier), QByteArray("a = 1\n"));
    EXPECT_EQ(QDir(dossier).entryList(QDir::Files | QDir::Hidden), QStringList{"config.toml"});

    // A linked file stays a link: the file it names is replaced and keeps its mode.
    const QString cible = serveur.home() + "/dotfiles/codex.toml";
    ASSERT_TRUE(QDir().mkpath(serveur.home() + "/dotfiles"));
    ASSERT_TRUE(ecrire(cible, "a = 1\n"));
    ASSERT_TRUE(QFile::setPermissions(cible, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    ASSERT_TRUE(QFile::remove(fichier));
    ASSERT_TRUE(QFile::link(cible, fichier));
    r = lecture();
    EXPECT_EQ(Codex::lu(r.sortie), (Codex::Lu{serveur.home(), QByteArray("a = 1\n")}));
    r = ecriture(QByteArray("a = 1\n"), "a = 2\n", "a = 2\n");
    ASSERT_EQ(r.code, 0) << r.erreurs.constData();
    EXPECT_TRUE(QFileInfo(fichier).isSymLink());
    EXPECT_EQ(lire(cible), QByteArray("a = 2\n"));
    EXPECT_EQ(QFile::permissions(cible) & (autres | QFile::ReadOwner | QFile::WriteOwner),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);

    // A file past the cap is not read.
    ASSERT_TRUE(ecrire(cible, QByteArray(Codex::plafond + 1, '#')));
    EXPECT_EQ(lecture().code, Codex::tropLourd);
}

// The fingerprint the writing script compares is the one the host's own cksum prints.
TEST(PreConfianceDistante, TheFingerprintIsCksumsLine)
{
    QByteArray grand(70000, '\0');
    for (int i = 0; i < grand.size(); ++i)
        grand[i] = char(i * 31 % 251);
    for (const QByteArray &octets :
         {QByteArray(), QByteArray("a"), QByteArray("model = \"o3\"\n"), QByteArray(300, '\xff'), grand}) {
        QProcess cksum;
        cksum.start("cksum", {});
        cksum.write(octets);
        cksum.closeWriteChannel();
        ASSERT_TRUE(cksum.waitForFinished(10000));
        EXPECT_EQ(PreConfianceDistante::Codex::empreinte(octets),
                  QString::fromLatin1(cksum.readAllStandardOutput()).trimmed())
            << octets.size() << " bytes";
    }
    EXPECT_EQ(PreConfianceDistante::Codex::empreinte(std::nullopt), "-");
}

// Anything but the reading script's own shape is no reading.
TEST(PreConfianceDistante, WhatTheCodexReadingPrintedIsCheckedBeforeUse)
{
    using PreConfianceDistante::Codex::Lu;
    const QList<std::pair<QByteArray, std::optional<Lu>>> cas{
        {QByteArray("/home/u\0-", 9), Lu{"/home/u", std::nullopt}},
        {QByteArray("/home/u\0+", 9), Lu{"/home/u", QByteArray()}},
        {QByteArray("/home/u\0+a = \0\n", 15), Lu{"/home/u", QByteArray("a = \0\n", 6)}},
        {QByteArray("/home/u\0", 8), std::nullopt},
        {QByteArray("/home/u\0-x", 10), std::nullopt},
        {QByteArray("/home/u\0*a", 10), std::nullopt},
        {QByteArray("\0-", 2), std::nullopt},
        {QByteArray("/home/u"), std::nullopt},
        {QByteArray("/h\0+") + QByteArray(PreConfianceDistante::Codex::plafond + 1, 'a'), std::nullopt},
    };
    for (const auto &[sortie, attendu] : cas)
        EXPECT_EQ(PreConfianceDistante::Codex::lu(sortie), attendu) << sortie.left(20).toStdString();
}

// A host without python3 still gets a settings file when it has none; an existing one is
// never touched there, since only python can edit it safely.
TEST(PreConfianceDistante, ClaudePreTrustWithoutPythonCreatesTheFileOnly)
{
    QTemporaryDir racine;
    ASSERT_TRUE(racine.isValid());
    const QString home = racine.filePath("home");
    const QString bin = racine.filePath("bin");
    ASSERT_TRUE(QDir().mkpath(home));
    ASSERT_TRUE(QDir().mkpath(bin));
    const QString sed = QStandardPaths::findExecutable("sed");
    ASSERT_FALSE(sed.isEmpty());
    ASSERT_TRUE(QFile::link(sed, bin + "/sed"));

    // sed is the only program on the PATH: no python3.
    auto lancer = [&](const std::optional<QString> &dossier) {
        QProcess sh;
        QProcessEnvironment env;
        env.insert("HOME", home);
        env.insert("PATH", bin);
        sh.setProcessEnvironment(env);
        sh.start("/bin/sh", {"-c", *PreConfianceDistante::script(AgentCLI::claude(), dossier)});
        return sh.waitForFinished(10000) ? sh.exitCode() : -1;
    };
    const QString fichier = home + "/.claude.json";
    const QString dossier = QStringLiteral("/srv/a \"b\" \\c 'd' été");

    ASSERT_EQ(lancer(dossier), 0);
    QByteArray octets = lire(fichier);
    EXPECT_FALSE(octets.contains('\n'));
    QJsonParseError erreur;
    QJsonObject doc = QJsonDocument::fromJson(octets, &erreur).object();
    ASSERT_EQ(erreur.error, QJsonParseError::NoError) << octets.constData();
    EXPECT_EQ(doc.keys(), QStringList{"projects"});
    EXPECT_EQ(doc["projects"].toObject().keys(), QStringList{dossier});
    EXPECT_EQ(doc["projects"][dossier][QLatin1String("hasTrustDialogAccepted")], QJsonValue(true));
    EXPECT_EQ(QFile::permissions(fichier) &
                  (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
              QFileDevice::Permissions());

    // Already there: left as it is.
    EXPECT_EQ(lancer(std::nullopt), 0);
    EXPECT_EQ(lire(fichier), octets);

    // No folder: the remote home; a folder the shell cannot write as JSON: nothing.
    ASSERT_TRUE(QFile::remove(fichier));
    ASSERT_EQ(lancer(std::nullopt), 0);
    doc = QJsonDocument::fromJson(lire(fichier)).object();
    EXPECT_EQ(doc["projects"][home][QLatin1String("hasTrustDialogAccepted")], QJsonValue(true));
    // A folder under the home, written as the user does: the folder there, not a "~" word.
    ASSERT_TRUE(QFile::remove(fichier));
    ASSERT_EQ(lancer(QStringLiteral("~/chantier d'été/")), 0);
    doc = QJsonDocument::fromJson(lire(fichier)).object();
    EXPECT_EQ(doc["projects"].toObject().keys(), QStringList{home + QStringLiteral("/chantier d'été")});
    ASSERT_TRUE(QFile::remove(fichier));
    EXPECT_EQ(lancer(QStringLiteral("/srv/ligne\nsuite")), 0);
    EXPECT_FALSE(QFile::exists(fichier));
}

TEST(PreConfianceDistante, OnlyClaudeHasAScriptRunOnTheHost)
{
    EXPECT_EQ(PreConfianceDistante::expressionDossier(std::nullopt), QStringLiteral("\"$HOME\""));
    EXPECT_EQ(PreConfianceDistante::expressionDossier(QString()), QStringLiteral("\"$HOME\""));
    EXPECT_EQ(PreConfianceDistante::expressionDossier("/a'b"), QStringLiteral("'/a'\\''b'"));
    EXPECT_EQ(PreConfianceDistante::expressionDossier("~/a b"), QStringLiteral("\"$HOME\"/'a b'"));
    EXPECT_EQ(PreConfianceDistante::expressionDossier("~"), QStringLiteral("\"$HOME\""));
    EXPECT_FALSE(PreConfianceDistante::script(AgentCLI::gemini(), "/x").has_value());
    EXPECT_FALSE(PreConfianceDistante::script(AgentCLI::codex(), "/x").has_value()) << "edited on this side";
    const HoteSSH h{"h", "u@m", {"-p", "22"}, HoteSSH::Origine::fichier};
    EXPECT_FALSE(PreConfianceDistante::argumentsSSH(h, AgentCLI::gemini(), "/x", 5).has_value());
    const QStringList liste = *PreConfianceDistante::argumentsSSH(h, AgentCLI::claude(), "/x", 7);
    EXPECT_EQ(liste.at(3), QStringLiteral("ConnectTimeout=7"));
    EXPECT_EQ(liste.mid(6, 4), (QStringList{"-p", "22", "u@m", "--"}));
    EXPECT_EQ(liste.last(), QStringLiteral("sh -c ") +
                                guillemeter(*PreConfianceDistante::script(AgentCLI::claude(), "/x")));
}
