#include "PosteSurBanc.h"

#include "canvas/RaccourcisCanvas.h"
#include "kit/agents/AgentCLI.h"
#include "scenes/LayoutStore.h"
#include "state/HudStore.h"

#include <QCoroTask>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Agent terminals on an SSH host: the throw-away OpenSSH server on 127.0.0.1 ("banc").
class TerminauxDistants : public wxtest::PosteSurBanc {
protected:
    // Copies the fake agent from this machine's file: an install without a download.
    InstalleurCLI recetteDEssai() const
    {
        InstalleurCLI r = *InstalleurCLI::pour(AgentCLI::claude());
        r.commandeLocale = QStringLiteral("mkdir -p \"$HOME/.local/bin\" && cp '") +
                           wxtest::fixture(QStringLiteral("terminals/faux-agent.py")) +
                           QStringLiteral("' \"$HOME/.local/bin/claude\"");
        return r;
    }
    QString sessionsDistantes() const
    {
        return QString::fromUtf8(serveur.tmux({QStringLiteral("ls"), QStringLiteral("-F"), QStringLiteral("#S")}));
    }
    QStringList dernieresLignes(int n)
    {
        QStringList l;
        for (int i = 0; i < n && i < etat->history().size(); ++i)
            l.push_front(etat->history()[i].text);
        return l;
    }
    QList<PosteTerminaux::FeuVert> questions;
    void repondre(bool oui)
    {
        poste().crochets.demanderFeuVert = [this, oui](PosteTerminaux::FeuVert f) -> QCoro::Task<bool> {
            questions.push_back(f);
            co_return oui;
        };
    }
};

TEST_F(TerminauxDistants, AnAgentOnAHostRunsInItsTmuxAndClosingOnlyDetaches)
{
    ASSERT_TRUE(serveur.installer(QStringLiteral("claude"), agent()));
    const auto id = poste().ouvrirTerminal(AgentCLI::claude(),
                                           {.hote = hote(), .reason = QStringLiteral("terminal-ouvrir")});
    ASSERT_TRUE(id);
    EXPECT_EQ(session(*id).tmux, QStringLiteral("harlune-claude"));
    EXPECT_EQ(session(*id).titre, QStringLiteral("banc"));
    EXPECT_EQ(session(*id).resume, QStringLiteral("Claude Code démarre sur banc (session harlune-claude)."));
    EXPECT_EQ(etat->hotes().tmuxOuverts, QStringList{QStringLiteral("banc:harlune-claude")});
    passer(400);
    ASSERT_TRUE(jusqua([&] { return ecran(*id).contains(QStringLiteral("Faux agent pret")); }, 200, 30000))
        << ecran(*id).toStdString();
    EXPECT_TRUE(sessionsDistantes().contains(QStringLiteral("harlune-claude\n")));
    EXPECT_TRUE(etat->hotes().preConfianceFaite.contains(QStringLiteral("banc|:claude")));

    poste().fermerTerminal(*id);
    EXPECT_EQ(dernieresLignes(2), (QStringList{QStringLiteral("Merlin se détache — sa session tmux continue sur banc."),
                                               QStringLiteral("Terminal fermé : Merlin")}));
    EXPECT_TRUE(etat->hotes().tmuxOuverts.isEmpty());
    QTest::qWait(500);
    EXPECT_TRUE(sessionsDistantes().contains(QStringLiteral("harlune-claude\n"))) << "it goes on over there";
}

// A host may be this machine under the same account, its tmux server the cockpit's own: a
// name already open here would have the host's « tmux new -A » join that other agent's session.
TEST_F(TerminauxDistants, AHostAgentTakesNoTmuxNameOpenElsewhereInTheCockpit)
{
    ASSERT_TRUE(serveur.installer(QStringLiteral("claude"), agent()));
    etat->hotes().marquerTmux(QStringLiteral("local:harlune-claude"));
    etat->hotes().marquerTmux(QStringLiteral("nas:harlune-claude-2"));
    const auto id = poste().ouvrirTerminal(AgentCLI::claude(),
                                           {.hote = hote(), .reason = QStringLiteral("terminal-ouvrir")});
    ASSERT_TRUE(id);
    EXPECT_EQ(session(*id).tmux, QStringLiteral("harlune-claude-3"));
    EXPECT_TRUE(etat->hotes().tmuxOuverts.contains(QStringLiteral("banc:harlune-claude-3")));
    poste().fermerTerminal(*id);
}

// A tool that ends on its host ends the terminal here with its status and last screen, and
// never passes for an agent at rest; closing its card then removes the dead session there.
TEST_F(TerminauxDistants, AToolEndingOnItsHostKeepsItsEndAndClosingRemovesItsSession)
{
    ASSERT_TRUE(serveur.installer(QStringLiteral("codex"),
                                  "#!/bin/sh\necho 'Unable to reach the service'\nread x\nexit 3\n"));
    const auto id =
        poste().ouvrirTerminal(AgentCLI::codex(), {.hote = hote(), .reason = QStringLiteral("terminal-ouvrir")});
    ASSERT_TRUE(id);
    passer(400);
    ASSERT_TRUE(jusqua([&] { return ecran(*id).contains(QStringLiteral("Unable to reach")); }, 200, 30000))
        << ecran(*id).toStdString();
    store().surface(*id)->ecrire(QStringLiteral("\r"));
    ASSERT_TRUE(jusqua([&] { return CycleTerminal::estFini(session(*id).vie); }, 200, 20000));
    EXPECT_EQ(session(*id).vie, EtatTerminal(EtatsTerminal::Termine{3}));
    EXPECT_TRUE(ecran(*id).contains(QStringLiteral("Unable to reach the service"))) << ecran(*id).toStdString();
    EXPECT_TRUE(sessionsDistantes().contains(QStringLiteral("harlune-codex\n"))) << "kept dead until closed";

    poste().fermerTerminal(*id);
    EXPECT_FALSE(dernieresLignes(2).join(u'|').contains(QStringLiteral("se détache")));
    EXPECT_TRUE(wxtest::attendre([&] { return !sessionsDistantes().contains(QStringLiteral("harlune-codex")); }, 15000))
        << sessionsDistantes().toStdString();
}

// ⌘D on a terminal of a host opens the second one on the same host.
TEST_F(TerminauxDistants, DuplicatingARemoteTerminalStaysOnItsHost)
{
    ASSERT_TRUE(serveur.installer(QStringLiteral("claude"), agent()));
    const auto id = poste().ouvrirTerminal(AgentCLI::claude(),
                                           {.hote = hote(), .reason = QStringLiteral("terminal-ouvrir")});
    ASSERT_TRUE(id);
    etat->hud().setFocusedCardId(*id);
    // The tool is looked for over there first.
    RaccourcisCanvas::dupliquerAuClavier(*etat);
    ASSERT_TRUE(wxtest::attendre([&] { return store().sessions().size() == 2; }, 30000));
    const SessionTerminal double_ = store().sessions().last();
    EXPECT_NE(double_.sessionId, *id);
    EXPECT_EQ(double_.cli.id, QStringLiteral("claude"));
    ASSERT_TRUE(double_.hote);
    EXPECT_EQ(double_.hote->nom, QStringLiteral("banc"));
}

TEST_F(TerminauxDistants, TheProbeTellsPresentAbsentOrUnknown)
{
    ASSERT_TRUE(serveur.installer(QStringLiteral("claude"), agent()));
    InstalleurCLI autre = recetteDEssai();
    autre.binaire = QStringLiteral("outil-absent");
    const HoteSSH ferme{QStringLiteral("ferme"), QStringLiteral("127.0.0.1"),
                        {QStringLiteral("-F"), QStringLiteral("/dev/null"), QStringLiteral("-p"), QStringLiteral("1")},
                        HoteSSH::Origine::fichier};
    using V = PosteTerminaux::VerdictSonde;
    EXPECT_EQ(QCoro::waitFor(PosteTerminaux::sonderPresence(recetteDEssai(), hote())), V::present);
    EXPECT_EQ(QCoro::waitFor(PosteTerminaux::sonderPresence(autre, hote())), V::absent);
    EXPECT_EQ(QCoro::waitFor(PosteTerminaux::sonderPresence(recetteDEssai(), ferme)), V::indetermine);
    // Whatever the verdict, what ssh said of a host it could not reach goes with it.
    const PosteTerminaux::ResultatSonde rate =
        QCoro::waitFor(PosteTerminaux::sonderHote(recetteDEssai(), ferme));
    EXPECT_EQ(rate.verdict, V::indetermine);
    ASSERT_TRUE(rate.echecSSH);
    EXPECT_TRUE(rate.echecSSH->contains(QStringLiteral("port 1"))) << rate.echecSSH->toStdString();
    EXPECT_FALSE(QCoro::waitFor(PosteTerminaux::sonderHote(recetteDEssai(), hote())).echecSSH);
}

// A folder given for the host is the one the agent starts in there, trusted beforehand, whatever
// the scene: a "~/" folder under the host's home, its name quoted for the host's shell.
TEST_F(TerminauxDistants, AnAgentOpensInTheFolderGivenOnTheHost)
{
    ASSERT_TRUE(serveur.installer(QStringLiteral("claude"), agent()));
    const QString dossier = QDir(serveur.home()).filePath(QStringLiteral("chantier d'été"));
    ASSERT_TRUE(QDir().mkpath(dossier));
    std::optional<PosteTerminaux::IssueDistante> issue;
    const auto sansRecette = poste().ouvrirTerminalSurHote(
        AgentCLI::claude(), hote(), QStringLiteral("terminal-ouvrir"), QStringLiteral("~/chantier d'été/"),
        [&](const PosteTerminaux::IssueDistante &i) { issue = i; });
    EXPECT_FALSE(sansRecette) << "claude has an installer: the tool is looked for first";
    ASSERT_TRUE(wxtest::attendre([&] { return issue.has_value(); }, 30000));
    ASSERT_TRUE(issue->id);
    EXPECT_FALSE(issue->echecSSH);
    EXPECT_FALSE(issue->installation);
    EXPECT_TRUE(parole->dites.isEmpty()) << "the caller tells it";
    passer(400);
    ASSERT_TRUE(
        jusqua([&] { return ecran(*issue->id).contains(QStringLiteral("Faux agent pret")); }, 200, 30000))
        << ecran(*issue->id).toStdString();
    EXPECT_EQ(QString::fromUtf8(
                  serveur.tmux({QStringLiteral("display-message"), QStringLiteral("-p"), QStringLiteral("-t"),
                                QStringLiteral("harlune-claude"), QStringLiteral("#{pane_current_path}")}))
                  .trimmed(),
              dossier);
    const QJsonObject reglages =
        QJsonDocument::fromJson(wxtest::lireFichier(serveur.home() + QStringLiteral("/.claude.json")))
            .object();
    EXPECT_EQ(reglages[QStringLiteral("projects")][dossier][QStringLiteral("hasTrustDialogAccepted")],
              QJsonValue(true))
        << QJsonDocument(reglages).toJson().toStdString();
    // The main scene keeps it as banc's, never as a session of this machine.
    EXPECT_EQ(etat->geo().sceneCourante().tmuxDistants, QStringList{QStringLiteral("banc:harlune-claude")});
    EXPECT_EQ(etat->geo().sceneCourante().tmuxLocaux, QStringList{});
}

TEST_F(TerminauxDistants, AMissingToolIsInstalledWithConsentThenStarts)
{
    repondre(true);
    QCoro::waitFor(poste().ouvrirTerminalAvecInstallEventuelle(AgentCLI::claude(), hote(), recetteDEssai(),
                                                              QStringLiteral("terminal-ouvrir")));
    ASSERT_EQ(questions.size(), 1);
    EXPECT_EQ(questions[0].message, QStringLiteral("Installer Claude Code sur banc ?"));
    EXPECT_EQ(questions[0].bouton, QStringLiteral("Installer Claude Code"));
    EXPECT_TRUE(questions[0].texte.startsWith(QStringLiteral("Claude Code n'est pas installé sur banc.")));
    ASSERT_EQ(store().sessions().size(), 1);
    const QString id = store().sessions().first().sessionId;
    EXPECT_EQ(dernieresLignes(2), (QStringList{QStringLiteral("Installation de Claude Code lancée sur banc"),
                                               QStringLiteral("Terminal ouvert : Merlin · Claude Code")}));
    EXPECT_EQ(parole->dites.value(parole->dites.size() - 1),
              QStringLiteral("J'installe Claude Code sur banc. Ça se passe dans la fenêtre Merlin."));
    passer(400);
    ASSERT_TRUE(jusqua([&] { return ecran(id).contains(QStringLiteral("Faux agent pret")); }, 200, 30000))
        << ecran(id).toStdString();
    EXPECT_EQ(QCoro::waitFor(PosteTerminaux::sonderPresence(recetteDEssai(), hote())),
              PosteTerminaux::VerdictSonde::present);
}

TEST_F(TerminauxDistants, ARefusedInstallOpensNothing)
{
    repondre(false);
    QCoro::waitFor(poste().ouvrirTerminalAvecInstallEventuelle(AgentCLI::claude(), hote(), recetteDEssai(),
                                                              QStringLiteral("terminal-ouvrir")));
    EXPECT_EQ(questions.size(), 1);
    EXPECT_TRUE(store().sessions().isEmpty());
    EXPECT_EQ(etat->hud().toast(), QStringLiteral("Installation de Claude Code annulée."));
    EXPECT_EQ(dernieresLignes(1), QStringList{QStringLiteral("Installation de Claude Code refusée sur banc")});
}

} // namespace
