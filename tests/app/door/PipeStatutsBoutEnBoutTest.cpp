#include "app/door/PorteApplication.h"

#include "../state/EtatDeTest.h"

#include "headless/ArgumentsHooksStatut.h"
#include "headless/HooksStatut.h"
#include "support/Attente.h"
#include "support/TestSupport.h"
#include "terminals/TerminauxStore.h"

#include <QFile>
#include <QJsonDocument>
#include <QProcess>

using namespace std::chrono_literals;

namespace {

struct SortiePipe {
    int code = -1;
    QByteArray stdout_;
};

// Runs harlunectl as an agent's terminal would, with its node id in the environment,
// while this thread's loop serves the door.
SortiePipe depuisLeTerminal(const QString &nodeId, const QStringList &arguments)
{
    QProcess ctl;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HARLUNE_NODE_ID", nodeId);
    ctl.setProcessEnvironment(env);
    ctl.start(wxtest::builtProgram("harlunectl"), arguments);
    wxtest::attendre([&] { return ctl.state() == QProcess::NotRunning; }, 15000);
    return {ctl.exitStatus() == QProcess::NormalExit ? ctl.exitCode() : -1, ctl.readAllStandardOutput()};
}

QByteArray contenu(const QString &chemin)
{
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<absent>");
}

class PipeStatutsBoutEnBout : public wxtest::EtatDeTest {
protected:
    QString fichier(QStringView suffixe) const { return HooksStatut::chemin(repertoire, "term.2", suffixe); }
};

// An agent says from its own terminal that it has finished, then that it is blocked: the
// status file gets each line, the reason file the reason, and the window follows, though
// its screen still looks busy.
TEST_F(PipeStatutsBoutEnBout, FinishedAndBlockedMoveTheCallersWindow)
{
    AppState &etat = construire();
    SessionTerminal orion;
    orion.sessionId = "term.1";
    orion.cli = AgentCLI::claude();
    orion.nom = "Orion";
    orion.vie = EtatsTerminal::Vivant{};
    orion.afficheTravail = true;
    SessionTerminal vega = orion;
    vega.sessionId = "term.2";
    vega.nom = "Véga";
    etat.terminaux().setSessions({orion, vega});
    // Opened as the launcher does it: fresh files, and claude's hook settings.
    const QStringList arguments = argumentsHooksStatut(etat, vega.cli, "term.2", wxtest::home(), true, "wx-vega");
    ASSERT_EQ(arguments.value(0), "--settings");
    const auto reglages = HooksStatut::Reglages::depuisJson(
        QJsonDocument::fromJson(contenu(arguments.value(1))).object());
    ASSERT_TRUE(reglages);

    PorteApplication porte(etat);
    porte.demarrerPorte();
    ASSERT_NE(porte.commutateur().porte(), nullptr);
    TerminauxStore &store = etat.terminaux();
    const auto etatDe = [&](const char *id) { return store.etatTerminal(id, horloge->maintenant()); };
    ASSERT_EQ(etatDe("term.2"), FenetreEtat::travaille);

    const SortiePipe fini = depuisLeTerminal("term.2", {"fini", "tests verts"});
    EXPECT_EQ(fini.code, 0);
    EXPECT_EQ(fini.stdout_, "Véga a fini : tests verts\n");
    const QByteArray secondes = QByteArray::number(horloge->maintenant().toSecsSinceEpoch());
    EXPECT_EQ(contenu(fichier(HooksStatut::suffixeStatut)), "fini " + secondes + "\n");
    EXPECT_EQ(contenu(fichier(HooksStatut::suffixeRaison)), "");
    EXPECT_EQ(etatDe("term.2"), FenetreEtat::idle);
    EXPECT_EQ(etatDe("term.1"), FenetreEtat::travaille);

    // Within the cache's reuse time: the door dropped the entry, so the change shows at once.
    horloge->avancer(100ms);
    const SortiePipe bloque = depuisLeTerminal("term.2", {"bloque", "il me faut le mot de passe\tstaging"});
    EXPECT_EQ(bloque.code, 0);
    EXPECT_EQ(bloque.stdout_, "Véga est bloqué : il me faut le mot de passe staging\n");
    EXPECT_EQ(contenu(fichier(HooksStatut::suffixeStatut)), "fini " + secondes + "\nbesoin " + secondes + "\n");
    EXPECT_EQ(contenu(fichier(HooksStatut::suffixeRaison)), "il me faut le mot de passe staging");
    EXPECT_EQ(etatDe("term.2"), FenetreEtat::besoinDeVous);

    // The agent's own hook appends next (the command claude runs before a tool); the tick
    // sees it once the cached reading is old.
    QProcess hook;
    hook.start("/bin/sh", {"-c", reglages->hooks.value("PreToolUse").value(0).hooks.value(0).command});
    ASSERT_TRUE(hook.waitForFinished(10000));
    EXPECT_EQ(etatDe("term.2"), FenetreEtat::besoinDeVous);
    horloge->avancer(400ms);
    EXPECT_EQ(etatDe("term.2"), FenetreEtat::travaille);

    // Finishing after being blocked clears the reason.
    EXPECT_EQ(depuisLeTerminal("term.2", {"fini"}).code, 0);
    EXPECT_EQ(contenu(fichier(HooksStatut::suffixeRaison)), "");
    EXPECT_EQ(etatDe("term.2"), FenetreEtat::idle);
    porte.arreterPorte();
}

} // namespace
