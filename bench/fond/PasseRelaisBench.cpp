// One relay pass, and one heartbeat pass, over 50 terminals with real status files, 200 armed
// relays and 100 missions, beside a plain loop reading the same status files, in the same run.
// Every iteration moves the clock past the status cache, so the relay pass and the loop read
// every file each time.
#include "background/HeartbeatRunner.h"
#include "background/MissionDeFond.h"
#include "background/RelaisRunner.h"
#include "background/RelaisStore.h"
#include "headless/HooksStatut.h"
#include "missions/MissionStore.h"
#include "state/AppState.h"
#include "terminals/TerminauxStore.h"

#include "../commun/MainBenchmark.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

constexpr int terminaux = 50;
constexpr int relais = 200;
constexpr int missions = 100;

struct Banc {
    QTemporaryDir dossier;
    AppState app{AppState::Options{
        .headless = true,
        .environnement = QProcessEnvironment{},
        .dossierEtat = [chemin = dossier.path()] { return chemin; },
    }};
    QDateTime now = QDateTime::currentDateTimeUtc();
    QStringList ids;

    Banc()
    {
        QList<SessionTerminal> sessions;
        for (int i = 0; i < terminaux; ++i) {
            SessionTerminal s;
            s.sessionId = QStringLiteral("term.%1").arg(i + 1);
            s.cli = AgentCLI::claude();
            s.nom = QStringLiteral("Agent%1").arg(i + 1);
            s.vie = EtatsTerminal::Vivant{};
            s.derniereActivite = now.addSecs(3600 * 24);
            sessions.append(s);
            ids.append(s.sessionId);
            // A few hundred lines of history, as hooks leave them over a working day.
            const QString chemin = HooksStatut::chemin(dossier.path(), s.sessionId, HooksStatut::suffixeStatut);
            QDir().mkpath(QFileInfo(chemin).absolutePath());
            QFile f(chemin);
            f.open(QIODevice::WriteOnly);
            for (int l = 0; l < 300; ++l)
                f.write((HooksStatut::ligne(l % 2 ? StatutExact::travaille : StatutExact::demarre, now) + u'\n').toUtf8());
        }
        app.terminaux().setSessions(sessions);
        for (int i = 0; i < missions; ++i) {
            Mission m = MissionDeFond::creer(QStringLiteral("m%1").arg(i), QStringLiteral("d"), QStringLiteral("t"),
                                             ExecuteurCible::Auto, now.addSecs(-3600));
            // Some wait for the user, some have finished, some failed: the heartbeat has to
            // look at each against what it already raised.
            if (i % 4 == 1)
                m.taches[0].etat = EtatTache::BesoinHumain;
            else if (i % 4 == 2)
                m.taches[0].etat = EtatTache::Terminee;
            else if (i % 4 == 3) {
                m.taches[0].etat = EtatTache::EnRevue;
                m.taches[0].raison = QStringLiteral("tests rouges");
            }
            app.missionStore().ajouter(m);
        }
        QList<Relais> file;
        for (int i = 0; i < relais; ++i) {
            Relais r;
            r.id = QStringLiteral("R%1").arg(i);
            // One in four on the mission to come, the others on the terminals in turn.
            r.source = i % 4 == 0 ? SourceRelais{SourceRelais::Mission{QString()}}
                                  : SourceRelais{SourceRelais::Terminal{QStringLiteral("Agent%1").arg(i % terminaux + 1)}};
            r.declencheur = i % 2 ? DeclencheurRelais::fini : DeclencheurRelais::besoin;
            r.creeA = now;
            file.append(r);
        }
        app.relaisStore().setFile(file);
    }
    QDateTime suivant() { return now = now.addSecs(1); }
};

void passe(benchmark::State &etat)
{
    Banc banc;
    for (auto _ : etat)
        banc.app.relaisRunner().passe(banc.suivant());
    const auto armes = std::count_if(banc.app.relaisStore().file().begin(), banc.app.relaisStore().file().end(),
                                     [](const Relais &r) { return r.etat == EtatRelais::arme; });
    etat.SetLabel(std::to_string(armes) + " still armed");
}

void heartbeat(benchmark::State &etat)
{
    Banc banc;
    HeartbeatRunner &h = banc.app.heartbeatRunner();
    const auto premiers = h.passe().size();
    for (auto _ : etat)
        benchmark::DoNotOptimize(h.passe());
    etat.SetLabel(std::to_string(premiers) + " raised by the first pass");
}

void lecture(benchmark::State &etat)
{
    Banc banc;
    for (auto _ : etat)
        for (const QString &id : banc.ids)
            benchmark::DoNotOptimize(HooksStatut::statutSurDisque(banc.dossier.path(), id));
}

BENCHMARK(passe)->Unit(benchmark::kMicrosecond);
BENCHMARK(heartbeat)->Unit(benchmark::kMicrosecond);
BENCHMARK(lecture)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    return mainBenchmark(argc, argv);
}
