#include "kit/flightlog/CarnetDeVol.h"

#include "kit/ssh/CommandeSSH.h"
#include "support/ImpressionQt.h"
#include "kit/ssh/EnveloppeTmux.h"
#include "support/ShellHote.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QByteArray lireFichier(const QString &chemin)
{
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void ecrireFichier(const QString &chemin, const QByteArray &contenu)
{
    QDir().mkpath(QFileInfo(chemin).absolutePath());
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(contenu);
}

QList<QJsonObject> lignesJson(const QByteArray &texte)
{
    QList<QJsonObject> objets;
    for (const QByteArray &ligne : texte.split('\n')) {
        if (!ligne.isEmpty())
            objets.append(QJsonDocument::fromJson(ligne).object());
    }
    return objets;
}

class Hote {
public:
    Hote() : racine(QDir(home.path()).canonicalPath()) {}
    wxtest::SortieShell lancer(const QString &texte, const QByteArray &entree = QByteArray()) const
    {
        return wxtest::shellHote(texte, racine, QStringLiteral("/"), entree,
                                 wxtest::fixture(QStringLiteral("flightlog/bin")));
    }
    QTemporaryDir home;
    QString racine;
};

} // namespace

TEST(CarnetDeVol, SafeSessionNames)
{
    const struct {
        const char *nom;
        const char *sur;
    } cas[] = {
        {"harlune-claude", "harlune-claude"},
        {"ab c/2", "abc2"},
        {"%%%", "session"},
        {"", "session"},
        {"été_v1.2", "été_v1.2"},
        {"e\u0301t\u00e9", "e\u0301t\u00e9"},
        {"agent٣", "agent٣"},
        {"l'app", "lapp"},
        {"$(rm -rf ~)", "rm-rf"},
    };
    for (const auto &c : cas)
        EXPECT_EQ(CarnetDeVol::nomSur(QString::fromUtf8(c.nom)), QString::fromUtf8(c.sur)) << c.nom;
    EXPECT_EQ(CarnetDeVol::journalDistant(QStringLiteral("harlune-claude-2")),
              QStringLiteral(".harlune/vol/harlune-claude-2.jsonl"));
    EXPECT_EQ(CarnetDeVol::reglagesDistant(QStringLiteral("a b")),
              QStringLiteral(".harlune/vol/ab.hooks.json"));
}

TEST(CarnetDeVol, SettingsJsonHasSixEventsWithOneCommandEach)
{
    const QString journal = QStringLiteral("$HOME/.harlune/vol/x.jsonl");
    const auto texte = CarnetDeVol::json(journal);
    ASSERT_TRUE(texte);
    EXPECT_FALSE(texte->contains("matcher"));
    const QJsonObject racine = QJsonDocument::fromJson(*texte).object();
    EXPECT_EQ(racine.keys(), QStringList{QStringLiteral("hooks")});
    const QJsonObject hooks = racine.value(QStringLiteral("hooks")).toObject();
    EXPECT_EQ(hooks.keys(), (QStringList{"Notification", "PreToolUse", "SessionEnd", "SessionStart", "Stop",
                                         "UserPromptSubmit"}));
    for (const QString &evenement : hooks.keys()) {
        const QJsonArray entrees = hooks.value(evenement).toArray();
        ASSERT_EQ(entrees.size(), 1);
        EXPECT_EQ(entrees.at(0).toObject().keys(), QStringList{QStringLiteral("hooks")});
        const QJsonArray commandes = entrees.at(0).toObject().value(QStringLiteral("hooks")).toArray();
        ASSERT_EQ(commandes.size(), 1);
        const QJsonObject c = commandes.at(0).toObject();
        EXPECT_EQ(c.value(QStringLiteral("command")).toString(), CarnetDeVol::commandeHook(journal));
        EXPECT_EQ(c.value(QStringLiteral("timeout")), QJsonValue(5));
        EXPECT_EQ(c.value(QStringLiteral("type")).toString(), QStringLiteral("command"));
    }
    // Keys in sorted order in the text itself.
    const qsizetype command = texte->indexOf("\"command\"");
    const qsizetype timeout = texte->indexOf("\"timeout\"");
    const qsizetype type = texte->indexOf("\"type\"");
    EXPECT_TRUE(command < timeout && timeout < type);

    // The record reads back from its JSON form; optional keys may be missing, required ones may not.
    EXPECT_EQ(CarnetDeVol::Reglages::depuisJson(racine), CarnetDeVol::reglages(journal));
    const auto avecMatcher = CarnetDeVol::Reglages::Entree::depuisJson(
        QJsonDocument::fromJson(R"({"matcher":"Bash","hooks":[{"type":"command","command":"true"}]})")
            .object());
    ASSERT_TRUE(avecMatcher);
    EXPECT_EQ(avecMatcher->matcher, QStringLiteral("Bash"));
    EXPECT_EQ(avecMatcher->hooks.first().timeout, std::nullopt);
    EXPECT_EQ(avecMatcher->versJson()
                  .value(QStringLiteral("hooks"))
                  .toArray()
                  .at(0)
                  .toObject()
                  .contains(QStringLiteral("timeout")),
              false);
    EXPECT_EQ(CarnetDeVol::Reglages::Commande::depuisJson(
                  QJsonDocument::fromJson(R"({"type":"command"})").object()),
              std::nullopt);
    EXPECT_EQ(CarnetDeVol::Reglages::depuisJson(QJsonObject{}), std::nullopt);
}

// The hook run by a real shell: one line per event whatever line ends the payload holds,
// and a journal path with shell-special characters still names that file.
TEST(CarnetDeVol, HookAppendsEachPayloadAsOneLine)
{
    Hote hote;
    const QString dossier = hote.racine + QStringLiteral("/a \"b\" `c` \\d l'e");
    ASSERT_TRUE(QDir().mkpath(dossier));
    const QString journal = dossier + QStringLiteral("/j.jsonl");
    const QString commande = CarnetDeVol::commandeHook(journal);
    EXPECT_TRUE(commande.contains(QStringLiteral("\\\"b\\\" \\`c\\` \\\\d")));

    for (const QByteArray &payload :
         {QByteArray("{\n  \"a\": 1\n}\n"), QByteArray("{\"b\":2}"), QByteArray("\r\n{}\n\n")}) {
        const auto r = hote.lancer(commande, payload);
        EXPECT_EQ(r.statut, 0);
    }
    EXPECT_EQ(lireFichier(journal), QByteArray("{  \"a\": 1}\n{\"b\":2}\n\r{}\n"));

    // "$HOME" in the path expands when the hook runs.
    ASSERT_TRUE(QDir(hote.racine).mkpath(QStringLiteral(".harlune/vol")));
    EXPECT_EQ(
        hote.lancer(CarnetDeVol::commandeHook(QStringLiteral("$HOME/.harlune/vol/h.jsonl")), "{}").statut, 0);
    EXPECT_EQ(lireFichier(hote.racine + QStringLiteral("/.harlune/vol/h.jsonl")), QByteArray("{}\n"));

    // A journal that cannot be written: nothing printed, and success, so claude is never blocked.
    const auto echec = hote.lancer(CarnetDeVol::commandeHook(QStringLiteral("$HOME/absent/j.jsonl")), "{}");
    EXPECT_EQ(echec.statut, 0);
    EXPECT_TRUE(echec.erreurs.isEmpty()) << echec.erreurs.toStdString();
    EXPECT_TRUE(echec.sortie.isEmpty());
}

// Hooks of one session fire concurrently: their lines must never interleave.
TEST(CarnetDeVol, ConcurrentHooksNeverInterleaveLines)
{
    Hote hote;
    const QString journal = hote.racine + QStringLiteral("/j.jsonl");
    const QString commande = CarnetDeVol::commandeHook(journal);
    constexpr int nombre = 24;
    std::vector<std::unique_ptr<QProcess>> hooks;
    for (int i = 0; i < nombre; ++i) {
        auto p = std::make_unique<QProcess>();
        p->start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), commande});
        ASSERT_TRUE(p->waitForStarted());
        hooks.push_back(std::move(p));
    }
    // Every payload is written in pieces with line ends between them, all at once.
    for (int morceau = 0; morceau < 8; ++morceau) {
        for (int i = 0; i < nombre; ++i) {
            QByteArray bout =
                morceau == 0 ? QByteArray("{\"n\":") + QByteArray::number(i) + ",\"pad\":\"" : QByteArray();
            bout += QByteArray(1300, char('a' + i % 26)) + '\n';
            if (morceau == 7)
                bout += "\"}\n";
            hooks[i]->write(bout);
            hooks[i]->waitForBytesWritten(5000);
        }
    }
    for (auto &p : hooks)
        p->closeWriteChannel();
    for (auto &p : hooks) {
        ASSERT_TRUE(p->waitForFinished(20000));
        EXPECT_EQ(p->exitCode(), 0);
    }
    const auto objets = lignesJson(lireFichier(journal));
    ASSERT_EQ(objets.size(), nombre);
    QSet<int> vus;
    for (const auto &o : objets) {
        const int n = o.value(QStringLiteral("n")).toInt(-1);
        EXPECT_EQ(o.value(QStringLiteral("pad")).toString(), QString(8 * 1300, QChar(u'a' + n % 26)));
        vus.insert(n);
    }
    EXPECT_EQ(vus.size(), nombre);
}

TEST(CarnetDeVol, OtherAgentsGetThePlainRemoteCommand)
{
    const AgentCLI &codex = AgentCLI::codex();
    const QString simple =
        CommandeSSH::commandeDistante(codex, QStringLiteral("harlune-codex"));
    EXPECT_EQ(CarnetDeVol::commandeLancement(codex, QStringLiteral("harlune-codex")), simple);
    EXPECT_EQ(
        CarnetDeVol::commandeLancement(codex, QStringLiteral("harlune-codex"), {}, QStringLiteral("~/x")),
        QStringLiteral("cd \"$HOME\"/'x' || cd \"$HOME\"; ") + simple);
    for (const QString &sansDossier : {QStringLiteral("."), QString(), QStringLiteral("  ")})
        EXPECT_EQ(CarnetDeVol::commandeLancement(codex, QStringLiteral("harlune-codex"), {}, sansDossier),
                  simple);
}

TEST(CarnetDeVol, LaunchLineText)
{
    AgentCLI claude = AgentCLI::claude();
    claude.arguments = {QStringLiteral("--model"), QStringLiteral("opus")};
    const QString ligne = CarnetDeVol::commandeLancement(claude, QStringLiteral("l'agent"),
                                                         {QStringLiteral("--resume"), QStringLiteral("abc")});
    EXPECT_TRUE(ligne.startsWith(
        QStringLiteral("tmux has-session -t 'l'\\''agent' 2>/dev/null || { mkdir -p "
                       "\"$HOME/.harlune/vol\" && : > \"$HOME/.harlune/vol/lagent.jsonl\" && "
                       "cat > \"$HOME/.harlune/vol/lagent.hooks.json\" <<'WX_VOL_EOF'\n")));
    const QString json =
        QString::fromUtf8(*CarnetDeVol::json(QStringLiteral("$HOME/.harlune/vol/lagent.jsonl")));
    // Exactly one line end before the end marker, whether or not the JSON text had one.
    EXPECT_TRUE(ligne.contains(u'\n' + (json.endsWith(u'\n') ? json : json + u'\n') +
                               QStringLiteral("WX_VOL_EOF\n }; ")));
    // The tool runs under the tmux wrapper that keeps its last screen and status.
    EXPECT_TRUE(ligne.contains(QStringLiteral(" }; tmux new -A -s 'l'\\''agent' '/bin/sh' '-c' ") +
                               CommandeSSH::guillemeter(EnveloppeTmux::script()) + QStringLiteral(" 'wexmoor' 'tmux' '' ")));
    EXPECT_TRUE(ligne.contains(
        QStringLiteral(" 'claude' '--model' 'opus' '--resume' "
                       "'abc' '--settings' \"$HOME/.harlune/vol/lagent.hooks.json\" ';' set -t "
                       "'l'\\''agent' mouse on ';' set -t 'l'\\''agent' status off ';' 'if-shell' ")));
}

// The launch line run by a real shell, with stand-ins for tmux and claude on the host.
TEST(CarnetDeVol, LaunchLineStartsClaudeWithHooksThatFillTheJournal)
{
    Hote hote;
    ASSERT_TRUE(QDir(hote.racine).mkpath(QStringLiteral("projet")));
    ecrireFichier(hote.racine + QStringLiteral("/transcripts/session 1.jsonl"),
                  R"({"type":"summary","aiTitle":"Ancien titre"})"
                  "\n"
                  R"({"type":"summary","aiTitle":"Réparer les tests"})"
                  "\n");
    const QString tmux = QStringLiteral("harlune-claude");
    const QString ligne = CarnetDeVol::commandeLancement(AgentCLI::claude(), tmux,
                                                         {QStringLiteral("--resume"), QStringLiteral("id 1")},
                                                         QStringLiteral("~/projet"));
    const auto r = hote.lancer(ligne);
    ASSERT_EQ(r.statut, 0) << r.erreurs.toStdString();

    // The settings file is the JSON text, "$HOME" left for each hook to expand.
    const QString reglages = hote.racine + QStringLiteral("/.harlune/vol/harlune-claude.hooks.json");
    const QByteArray attendu = *CarnetDeVol::json(QStringLiteral("$HOME/.harlune/vol/harlune-claude.jsonl"));
    EXPECT_EQ(lireFichier(reglages), attendu.endsWith('\n') ? attendu : attendu + '\n');

    const auto lancements = lignesJson(lireFichier(hote.racine + QStringLiteral("/claude-runs.jsonl")));
    ASSERT_EQ(lancements.size(), 1);
    EXPECT_EQ(lancements.first().value(QStringLiteral("cwd")).toString(),
              hote.racine + QStringLiteral("/projet"));
    EXPECT_EQ(lancements.first().value(QStringLiteral("args")).toArray(),
              QJsonArray({QStringLiteral("--resume"), QStringLiteral("id 1"), QStringLiteral("--settings"),
                          reglages}));
    const auto appelsTmux = lireFichier(hote.racine + QStringLiteral("/tmux.log")).split('\n');
    EXPECT_TRUE(appelsTmux.at(1).contains(
        R"(";", "set", "-t", "harlune-claude", "mouse", "on", ";", "set", "-t", "harlune-claude", "status", "off", ";", "if-shell")"));

    // Each hooked event became one line; PostToolUse is not hooked.
    const QString journal = hote.racine + QStringLiteral("/.harlune/vol/harlune-claude.jsonl");
    const auto evenementsJournal = lignesJson(lireFichier(journal));
    ASSERT_EQ(evenementsJournal.size(), 4);
    EXPECT_EQ(evenementsJournal.at(1).value(QStringLiteral("prompt")).toString(),
              QStringLiteral("Corrige le test\nqui échoue"));

    // The reading half gets those events back through its own command.
    const auto lu = hote.lancer(CarnetDeVol::commandeLecture(tmux, 0));
    const auto lecture = CarnetDeVol::lire(lu.sortie);
    EXPECT_EQ(lecture.consommes, QFileInfo(journal).size());
    EXPECT_EQ(
        lecture.evenements,
        (QList<EvenementVol>{Vol::Demarre{}, Vol::Consigne{QStringLiteral("Corrige le test\nqui échoue")},
                             Vol::Outil{QStringLiteral("Edit"), QStringLiteral("main.py")}, Vol::Fini{}}));
    EXPECT_EQ(lecture.transcript, hote.racine + QStringLiteral("/transcripts/session 1.jsonl"));

    // The titles script finds the title claude gave the conversation.
    const auto titres = hote.lancer(CarnetDeVol::commandeTitres(QStringLiteral("@@T@@"), 4096));
    EXPECT_EQ(titres.statut, 0);
    EXPECT_EQ(titres.sortie, QByteArray("@@T@@harlune-claude:Réparer les tests\n"));

    // Launched again while the session lives: attached, journal and settings left alone.
    ecrireFichier(reglages, "{\"garde\":true}\n");
    const qint64 tailleJournal = QFileInfo(journal).size();
    const auto encore = hote.lancer(CarnetDeVol::commandeLancement(AgentCLI::claude(), tmux));
    EXPECT_EQ(encore.statut, 0);
    EXPECT_EQ(lireFichier(reglages), QByteArray("{\"garde\":true}\n"));
    EXPECT_EQ(QFileInfo(journal).size(), tailleJournal);

    // A folder that does not exist: the agent still starts, in the home folder.
    QFile::remove(hote.racine + QStringLiteral("/tmux-sessions/harlune-claude-2"));
    const auto ailleurs = hote.lancer(CarnetDeVol::commandeLancement(
        AgentCLI::claude(), QStringLiteral("harlune-claude-2"), {}, QStringLiteral("/nulle/part")));
    EXPECT_EQ(ailleurs.statut, 0);
    const auto tous = lignesJson(lireFichier(hote.racine + QStringLiteral("/claude-runs.jsonl")));
    EXPECT_EQ(tous.last().value(QStringLiteral("cwd")).toString(), hote.racine);
}

TEST(CarnetDeVol, TitlesScriptSkipsWhatItCannotRead)
{
    Hote hote;
    EXPECT_EQ(hote.lancer(CarnetDeVol::commandeTitres(QStringLiteral("M"), 100)).sortie, QByteArray());

    const QString vol = hote.racine + QStringLiteral("/.harlune/vol/");
    const QString avecTitre = hote.racine + QStringLiteral("/t1.jsonl");
    const QString sansTitre = hote.racine + QStringLiteral("/t2.jsonl");
    // The title sits before the tail that is searched in the second transcript.
    ecrireFichier(avecTitre, R"({"aiTitle":"Premier"})"
                             "\n"
                             R"({"type":"x","aiTitle":"Dernier"})"
                             "\n");
    ecrireFichier(sansTitre, R"({"aiTitle":"Trop loin"})"
                             "\n" +
                                 QByteArray(500, ' ') + "\n");
    ecrireFichier(vol + QStringLiteral("a.jsonl"), QByteArray(R"({"transcript_path":"/ancien"})"
                                                              "\n"
                                                              R"({"transcript_path":")") +
                                                       avecTitre.toUtf8() + "\"}\n");
    ecrireFichier(vol + QStringLiteral("b.jsonl"), R"({"hook_event_name":"Stop"})"
                                                   "\n");
    ecrireFichier(vol + QStringLiteral("c.jsonl"), R"({"transcript_path":"/manque.jsonl"})"
                                                   "\n");
    ecrireFichier(vol + QStringLiteral("d.jsonl"),
                  QByteArray(R"({"transcript_path":")") + sansTitre.toUtf8() + "\"}\n");
    // A mark holding a quote, a percent sign and a backslash is printed as it is.
    const auto r = hote.lancer(CarnetDeVol::commandeTitres(QStringLiteral("l'%s\\n"), 100));
    EXPECT_EQ(r.statut, 0);
    EXPECT_EQ(r.sortie, QByteArray("l'%s\\na:Dernier\n"));
    EXPECT_EQ(CarnetDeVol::commandeTitres(QStringLiteral("M"), 100).count(u'\n'), 8);
    EXPECT_TRUE(
        CarnetDeVol::commandeTitres(QStringLiteral("M"), 100).endsWith(QStringLiteral("done\nexit 0")));
}
