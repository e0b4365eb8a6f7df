// The real canvas with 9 note cards, then with 9 generated cards in their place (6 of them
// live instruments on the crew, refreshed every second as an agent's log grows), in one run.
// Both are zoomed 1 → 0.1 → 1 the same way while measured: frame times from the scene graph's
// synchronisation to the swap, and each refresh pass's CPU time on the GUI thread: its call, then
// its resumption once the crew and the series are read off the thread (counted from the event
// loop's waking, an upper bound), the zoom held still meanwhile.
#include "../commun/BalayageZoom.h"
#include "../commun/RacineBanc.h"

#include "canvas/Choregraphe.h"
#include "cardspec/CardSpecJSON.h"
#include "mainwindow/VueRacine.h"
#include "scenes/LayoutStore.h"
#include "shell/AgentFeedStore.h"
#include "shell/AppDelegate.h"
#include "shell/LogLine.h"
#include "state/AppState.h"
#include "workshop/AtelierStore.h"

#include <QAbstractEventDispatcher>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

double cpuFilMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Three zoom round trips, the camera still while `enPause`; `chaqueSeconde` runs once a second
// meanwhile.
banc::Mesure balayer(QQuickWindow *fenetre, AppState &app, const std::function<void()> &chaqueSeconde,
                     const bool &enPause)
{
    QTimer seconde;
    seconde.setInterval(1000);
    QObject::connect(&seconde, &QTimer::timeout, chaqueSeconde);
    seconde.start();
    return banc::balayerZoom(fenetre, app, 3, [&enPause] { return enPause; });
}

// Laid out as the cockpit lays out its cards; at scale 1 the window looks at their middle.
void centrer(QQuickWindow *fenetre, AppState &app)
{
    app.choregraphe().choreograph(QStringLiteral("banc"), false, true);
    banc::attendre(1000);
    QRectF cadre;
    for (const QPointF &p : app.geo().positions())
        cadre |= QRectF(p, QSizeF(1, 1));
    app.geo().setCamera(QPointF(fenetre->width() / 2.0, fenetre->height() / 2.0) - cadre.center(), 1);
}

GenerativeCardModel carte(const QString &json, bool instrument)
{
    GenerativeCardModel c;
    c.request = QStringLiteral("un tableau de banc");
    c.state = *CardSpecParser::parse(json, SourceCatalog::builtin());
    c.pinned = instrument;
    if (instrument) {
        CardRecipe r;
        r.hasLocalBindings = true;
        c.recipe = r;
    }
    return c;
}

QList<GenerativeCardModel> cartes()
{
    QList<GenerativeCardModel> liste;
    for (int i = 0; i < 6; ++i)
        liste.append(carte(QStringLiteral(R"({"title":"Instrument %1","subtitle":"le crew en direct","blocks":[)"
                                          R"({"kind":"kpis","items":[{"label":"Agents","value":"0","binding":{"source":"crew","agg":"count"}},)"
                                          R"({"label":"Lignes","value":"0","binding":{"source":"crew","agg":"sum:lignes"}}]},)"
                                          R"({"kind":"bars","items":[{"label":"lignes","value":0,"max":500,)"
                                          R"("binding":{"source":"crew","agg":"sum:lignes"}}]},)"
                                          R"({"kind":"text","text":"Ce que fait le crew, seconde après seconde."}]})")
                               .arg(i + 1),
                           true));
    liste.append(carte(QStringLiteral(R"({"title":"Tableau","blocks":[{"kind":"table","columns":["Agent","Rôle","État"],)"
                                      R"("rows":[{"cells":["Forge","Code","en cours"]},{"cells":["Plume","Notes","en veille"]},)"
                                      R"({"cells":["Vigie","Revue","en cours"]}]}]})"),
                       false));
    liste.append(carte(QStringLiteral(R"({"title":"Semaine","blocks":[{"kind":"chart","title":"Tâches 7 jours","type":"line",)"
                                      R"("series":[{"label":"Résolus","spark":{"series":"resolvedPerDay","window":7}}]}]})"),
                       false));
    liste.append(carte(QStringLiteral(R"({"title":"Chiffres","blocks":[{"kind":"kpis","items":[{"label":"En retard","value":"3",)"
                                      R"("tone":"danger"},{"label":"Livrés","value":"12","tone":"ok"}]},)"
                                      R"({"kind":"text","text":"Une semaine calme."}]})"),
                       false));
    return liste;
}

struct Passes {
    std::vector<double> cpu, appel, duree;
    bool enCours = false;
    double reveil = 0; // the GUI thread's CPU clock when its event loop last woke
};

// One refresh pass: the GUI thread's CPU time in its call and in its resumption, and the wall
// time from its call to its end.
QCoro::Task<void> rafraichir(AtelierStore &atelier, Passes &passes)
{
    passes.enCours = true;
    QElapsedTimer t;
    t.start();
    const double avant = cpuFilMs();
    QCoro::Task<void> passe = atelier.refreshInstrumentsLocal();
    double cpu = cpuFilMs() - avant;
    passes.appel.push_back(cpu);
    if (!passe.isReady()) {
        co_await std::move(passe);
        cpu += cpuFilMs() - passes.reveil;
    }
    passes.cpu.push_back(cpu);
    passes.duree.push_back(double(t.nsecsElapsed()) / 1e6);
    passes.enCours = false;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication qapp(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QTemporaryDir dossier;
    AppState app(AppState::Options{.headless = true, .dossierEtat = [d = dossier.path()] { return d; }});
    app.setAccueilVisible(false);
    banc::RacineBanc racine(app);
    QQuickWindow *fenetre = racine.fenetre;

    // The crew's data moves every second in both runs; only the instruments follow it.
    int lignes = 0;
    const auto ecrire = [&] {
        app.agentFeed().appendLog(AgentKind::Codeur, LogLine::nouvelle(QStringLiteral("•"), QStringLiteral("ligne %1").arg(++lignes)),
                                  400);
    };

    QList<NoteItem> notes;
    for (int i = 0; i < 9; ++i)
        notes.append(NoteItem::nouvelle(QStringLiteral("Note de banc n° %1").arg(i + 1)));
    app.setNotes(notes);
    centrer(fenetre, app);
    const bool jamais = false;
    const banc::Mesure avecNotes = balayer(fenetre, app, ecrire, jamais);

    app.setNotes({});
    AtelierStore &atelier = AtelierStore::de(app);
    atelier.setGenerativeCards(cartes());
    centrer(fenetre, app);
    Passes passes;
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake, [&passes] {
        passes.reveil = cpuFilMs();
    });
    const banc::Mesure avecCartes = balayer(
        fenetre, app,
        [&] {
            ecrire();
            rafraichir(atelier, passes);
        },
        passes.enCours);
    banc::attendre(500);
    const auto &premiere = atelier.generativeCards().first();
    const QString valeur = std::get<KpisBlock>(std::get<CardSpec>(premiere.state).blocks.first()).items.value(1).value;

    banc::ligne("9 note cards", avecNotes);
    banc::ligne("9 generated cards", avecCartes);
    if (banc::sansImage({avecNotes, avecCartes}))
        return 2;
    if (passes.cpu.empty() || valeur == QStringLiteral("0")) {
        std::fprintf(stderr, "the instruments were never refreshed (%zu passes, value %s)\n", passes.cpu.size(),
                     qPrintable(valeur));
        return 2;
    }
    std::sort(passes.cpu.begin(), passes.cpu.end());
    std::sort(passes.duree.begin(), passes.duree.end());
    std::sort(passes.appel.begin(), passes.appel.end());
    const double rapport = avecCartes.p95 / std::max(avecNotes.p95, 1e-9);
    std::printf("%zu refresh passes (an instrument reads %s lines): GUI thread median %.2f ms, longest %.2f ms; "
                "the call alone at most %.2f ms; call to end longest %.2f ms\n",
                passes.cpu.size(), qPrintable(valeur), passes.cpu[passes.cpu.size() / 2], passes.cpu.back(),
                passes.appel.back(), passes.duree.back());
    const bool atteint = rapport <= 1.5 && passes.cpu.back() <= 1000.0 / 60;
    std::printf("p95 cards / notes: %.2f×; goal (≤ 1.5×, no refresh pass over 16.7 ms): %s\n", rapport,
                atteint ? "met" : "NOT met");
    return atteint ? 0 : 1;
}
