#include "kit/companions/ProjetsDistants.h"

#include "kit/sessions/SessionsExterieures.h"
#include "support/Attente.h"
#include "support/SurServeurSSH.h"
#include "support/TestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

QByteArray ligne(const QString &type, const QString &id, const QString &cwd, const QString &texte)
{
    return QStringLiteral(R"({"type":"%1","sessionId":"%2","cwd":"%3","timestamp":"2026-12-16T08:00:00.000Z",)"
                          R"("message":{"role":"%1","content":"%4"}})")
               .arg(type, id, cwd, texte)
               .toUtf8() +
           '\n';
}

SessionExterieure session(const QString &id, const QString &cwd)
{
    SessionExterieure s;
    s.sessionId = id;
    s.cwd = cwd;
    return s;
}

QStringList ids(const QList<SessionExterieure> &sessions)
{
    QStringList l;
    for (const auto &s : sessions)
        l << s.sessionId;
    return l;
}

TEST(ProjetsDistants, ReadsEachWellFormedPieceOfTheScan)
{
    const QString dossier = QStringLiteral("/h/.claude/projects/") + CheminProjets::encoder(QStringLiteral("/srv/app"));
    const auto bloc = [&](const char *entete, const QString &id) {
        return QString::fromUtf8(entete).arg(dossier) + u'\n' +
               QString::fromUtf8(ligne(QStringLiteral("user"), id, QStringLiteral("/srv/app"), QStringLiteral("salut")));
    };
    const QString sortie = QStringLiteral("bruit avant\n") +
                           bloc("__HARLUNE_JOURNAL__\t1766000000\t300\t/srv/app\t%1/a.jsonl\tTitre du script", QStringLiteral("a")) +
                           bloc("__HARLUNE_JOURNAL__\tdemain\t300\t/srv/app\t%1/b.jsonl\t", QStringLiteral("b")) +
                           bloc("__HARLUNE_JOURNAL__\t1766000000\t3.5\t/srv/app\t%1/c.jsonl\t", QStringLiteral("c")) +
                           bloc("__HARLUNE_JOURNAL__\t1766000000\t300\t/srv/app\t  \t", QStringLiteral("d")) +
                           bloc("__HARLUNE_JOURNAL__\t1765999000.5\t+300\t/ailleurs\t%1/e.jsonl", QStringLiteral("e")) +
                           QStringLiteral("\n__HARLUNE_JOURNAL__\tsans fin de ligne");
    const auto lues = ProjetsDistants::lire(sortie, 16384);
    EXPECT_EQ(ids(lues), (QStringList{QStringLiteral("a"), QStringLiteral("e")})) << "b, c and d lose only themselves";
    ASSERT_EQ(lues.size(), 2);
    EXPECT_EQ(lues[0].titre, QStringLiteral("Titre du script"));
    EXPECT_EQ(lues[0].tailleFichier, 300);
    EXPECT_EQ(lues[0].modifieLe, QDateTime::fromSecsSinceEpoch(1766000000, Qt::UTC));
    EXPECT_EQ(lues[1].cwd, QStringLiteral("/srv/app")) << "the head's folder does not encode, the session's does";
    EXPECT_TRUE(ProjetsDistants::lire(QStringLiteral("rien ici\n"), 16384).isEmpty());
    EXPECT_TRUE(ProjetsDistants::lire(QString(), 16384).isEmpty());
}

TEST(ProjetsDistants, TrustsOnlyAFolderThatNamesTheProject)
{
    SessionExterieure s = session(QStringLiteral("x"), QStringLiteral("/srv/autre"));
    s.fichier = QStringLiteral("/h/.claude/projects/") + CheminProjets::encoder(QStringLiteral("/srv/app")) + QStringLiteral("/x.jsonl");
    const struct {
        const char *tete, *propre, *garde;
    } cas[] = {
        {"/srv/app", "/srv/autre", "/srv/app"},
        {"/srv/faux", "/srv/app", "/srv/app"},
        {"", "/srv/app", "/srv/app"},
        {"/srv/faux", "/srv/autre", ""},
    };
    for (const auto &c : cas) {
        s.cwd = QString::fromUtf8(c.propre);
        const auto r = ProjetsDistants::avecChantier(s, QString::fromUtf8(c.tete));
        EXPECT_EQ(r.cwd, QString::fromUtf8(c.garde)) << c.tete << " / " << c.propre;
        EXPECT_EQ(r.sessionId, s.sessionId);
    }
}

TEST(ProjetsDistants, EachLiveAgentHidesTheNewestSessionOfItsFolder)
{
    const QList<SessionExterieure> sessions{session("1", "/srv/Café"), session("2", "/srv/Café/"),
                                            session("3", "/srv/cafe"), session("4", "/srv/autre"), session("5", "")};
    const struct {
        QStringList vivants;
        QStringList restent;
    } cas[] = {
        {{}, {"1", "2", "3", "4", "5"}},
        {{"/srv/café", " /SRV/CAFE// "}, {"3", "4", "5"}},
        {{"/srv/cafe"}, {"2", "3", "4", "5"}},
        {{"", "  "}, {"1", "2", "3", "4", "5"}},
        {{"/srv/autre", "/srv/autre"}, {"1", "2", "3", "5"}},
    };
    for (const auto &c : cas)
        EXPECT_EQ(ids(ProjetsDistants::horsDesVivantes(sessions, c.vivants)), c.restent) << c.vivants.join(u',').toStdString();
    EXPECT_EQ(ProjetsDistants::normaliser(QStringLiteral(" /a/b// ")), QStringLiteral("/a/b"));
    EXPECT_EQ(ProjetsDistants::normaliser(QStringLiteral("///")), QStringLiteral("/"));
}

// A transcript's id comes from a file on the host: it becomes a command only when the shell and
// claude can take it as it is.
TEST(RepriseDistante, ResumesOnlyASafeSessionId)
{
    EXPECT_EQ(RepriseDistante::arguments(QStringLiteral("7d1c")), (QStringList{QStringLiteral("--resume"), QStringLiteral("7d1c")}));
    const struct {
        const char *id;
        bool sur;
    } cas[] = {
        {"7d1c0e2a-5b7f-4c1e-9a0d-3e8f6b2c1d4a", true}, {"a_b", true},     {"", false},
        {"-p", false},  {"--dangerously-skip-permissions", false},        {"a b", false},
        {"a;rm -rf ~", false}, {"$(id)", false}, {"a'b", false}, {"é", false}, {"a\nb", false},
    };
    for (const auto &c : cas) {
        const auto commande = RepriseDistante::commande(QStringLiteral("harlune-claude"), std::nullopt, QString::fromUtf8(c.id));
        EXPECT_EQ(commande.has_value(), c.sur) << c.id;
        if (commande) {
            EXPECT_TRUE(commande->contains(QStringLiteral("'--resume' '") + QString::fromUtf8(c.id) + u'\''))
                << commande->toStdString();
        }
    }
}

// The scan run on a real host over fixture transcripts, and one of them resumed in its tmux.
class ProjetsSurHote : public wxtest::SurServeurSSH {
protected:
    void ecrire(const QString &cwd, const QString &id, qint64 age, const QByteArray &extra = {})
    {
        const QString dossier = CheminProjets::dossier(cwd, serveur.home());
        QDir().mkpath(dossier);
        QFile f(dossier + u'/' + id + QStringLiteral(".jsonl"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(ligne(QStringLiteral("user"), id, cwd, QStringLiteral("bonjour ") + id) + extra +
                ligne(QStringLiteral("assistant"), id, cwd, QStringLiteral("fini pour ") + id));
        f.flush();
        f.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-age), QFileDevice::FileModificationTime);
    }
};

TEST_F(ProjetsSurHote, TheScanListsTheNewestTranscriptsAndOneResumesInTmux)
{
    for (int i = 0; i < 5; ++i)
        ecrire(QStringLiteral("/srv/app"), QStringLiteral("app-%1").arg(i), 100 + i);
    ecrire(QStringLiteral("/srv/doc"), QStringLiteral("doc-0"), 50, R"({"type":"x","aiTitle":"Relire la doc"})" "\n");
    ecrire(QStringLiteral("/srv/vieux"), QStringLiteral("vieux-0"), 40 * 86400);
    const QString script =
        ProjetsDistants::commandeBalayage(ProjetsDistants::plafond, ProjetsDistants::quotaParDossier,
                                          ProjetsDistants::tailleQueue, ProjetsDistants::tailleTitre, 30);
    const auto r = wxtest::ServeurSSH::ssh(serveur.optionsClient() + QStringList{serveur.alias(), QStringLiteral("--"), script});
    ASSERT_EQ(r.code, 0) << r.erreurs.toStdString();
    const auto lues = ProjetsDistants::lire(QString::fromUtf8(r.sortie), ProjetsDistants::tailleQueue);
    EXPECT_EQ(ids(lues), (QStringList{QStringLiteral("doc-0"), QStringLiteral("app-0"), QStringLiteral("app-1"),
                                      QStringLiteral("app-2"), QStringLiteral("app-3")}))
        << "newest first, four per folder, nothing older than the days asked";
    EXPECT_EQ(r.sortie.count(ProjetsDistants::sentinelle.toUtf8()), lues.size()) << "a block for each transcript, no other";
    ASSERT_FALSE(lues.isEmpty());
    EXPECT_EQ(lues[0].titre, QStringLiteral("Relire la doc"));
    EXPECT_EQ(lues[0].cwd, QStringLiteral("/srv/doc"));
    EXPECT_EQ(lues[0].dernierEchange, QStringLiteral("fini pour doc-0"));
    EXPECT_GT(lues[0].tailleFichier, 0) << "GNU stat gave the size";

    // A host without transcripts prints nothing and succeeds.
    QDir(serveur.home() + QStringLiteral("/.claude")).removeRecursively();
    const auto vide = wxtest::ServeurSSH::ssh(serveur.optionsClient() + QStringList{serveur.alias(), QStringLiteral("--"), script});
    EXPECT_EQ(vide.code, 0);
    EXPECT_TRUE(vide.sortie.isEmpty());

    // The resume command starts claude with the transcript's id in the host's tmux.
    ASSERT_TRUE(serveur.installer(QStringLiteral("claude"),
                                  wxtest::lireFichier(wxtest::fixture(QStringLiteral("terminals/faux-agent.py")))));
    const auto commande = RepriseDistante::commande(QStringLiteral("harlune-claude-7"), std::nullopt, lues[1].sessionId);
    ASSERT_TRUE(commande);
    QProcess ssh;
    ssh.start(QStringLiteral("/usr/bin/ssh"),
              serveur.optionsClient() + QStringList{QStringLiteral("-tt"), serveur.alias(), QStringLiteral("--"), *commande});
    const auto lanceAvecId = [&] {
        int code = 0;
        const QString commandes = QString::fromUtf8(serveur.tmux(
            {QStringLiteral("list-panes"), QStringLiteral("-a"), QStringLiteral("-F"), QStringLiteral("#S #{pane_pid}")}, &code));
        for (const QString &l : commandes.split(u'\n', Qt::SkipEmptyParts)) {
            if (!l.startsWith(QStringLiteral("harlune-claude-7 ")))
                continue;
            QFile cmdline(QStringLiteral("/proc/") + l.section(u' ', 1) + QStringLiteral("/cmdline"));
            const QList<QByteArray> argv = cmdline.open(QIODevice::ReadOnly) ? cmdline.readAll().split('\0') : QList<QByteArray>();
            const qsizetype i = argv.indexOf("--resume");
            if (i >= 0 && argv.value(i + 1) == lues[1].sessionId.toUtf8())
                return true;
        }
        return false;
    };
    EXPECT_TRUE(wxtest::attendre(lanceAvecId, 20000)) << "no claude --resume in tmux";
    ssh.kill();
    ssh.waitForFinished(5000);
}

} // namespace
