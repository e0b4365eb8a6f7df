// The real canvas zoomed from 1 to 0.1 and back through the scroll monitor's camera update,
// in one run: empty, with 50 note cards laid out as the cockpit lays out restored notes (the
// goal's case), and with the same 50 cards piled on the spot of a node without a position
// (every card drawn over the others). Each frame's cost is measured from the scene graph's
// synchronisation to the swap: median, 95th percentile and worst frame.
#include "../commun/BalayageZoom.h"
#include "../commun/RacineBanc.h"
#include "../commun/Rondes.h"

#include "canvas/Choregraphe.h"
#include "mainwindow/VueRacine.h"
#include "scenes/LayoutStore.h"
#include "shell/AppDelegate.h"
#include "state/AppState.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace {

banc::Mesure balayer(QQuickWindow *fenetre, AppState &app, int allersRetours, QPointF depart)
{
    app.geo().setCamera(depart, 1);
    return banc::balayerZoom(fenetre, app, allersRetours);
}

// Three rounds of one round trip each, every round printed, then the rounds' min / median / max.
struct Rondes {
    std::vector<double> medianes, p95s, pires;
    std::vector<banc::Mesure> mesures;
};

Rondes troisRondes(const char *nom, QQuickWindow *fenetre, AppState &app, QPointF depart)
{
    Rondes r;
    for (int i = 0; i < 3; ++i) {
        const banc::Mesure m = balayer(fenetre, app, 1, depart);
        banc::ligne(nom, m);
        r.mesures.push_back(m);
        r.medianes.push_back(m.mediane);
        r.p95s.push_back(m.p95);
        r.pires.push_back(m.pire);
    }
    return r;
}

void resume(const char *nom, const Rondes &r)
{
    std::printf("%s, min / median / max of 3 rounds: median %s, p95 %s, worst %s\n", nom,
                banc::texte(banc::resumer(r.medianes), "ms", 2).c_str(),
                banc::texte(banc::resumer(r.p95s), "ms", 2).c_str(),
                banc::texte(banc::resumer(r.pires), "ms", 2).c_str());
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication qapp(argc, argv);
    QTemporaryDir dossier;
    AppState app(AppState::Options{.headless = true, .dossierEtat = [d = dossier.path()] { return d; }});
    app.setAccueilVisible(false);
    banc::RacineBanc racine(app);
    QQuickWindow *fenetre = racine.fenetre;

    const Rondes vide = troisRondes("empty canvas", fenetre, app, {});

    QList<NoteItem> notes;
    for (int i = 0; i < 50; ++i)
        notes.append(NoteItem::nouvelle(QStringLiteral("Note de banc n° %1").arg(i + 1)));
    app.setNotes(notes);
    banc::attendre(1500);
    const Rondes pile = troisRondes("50 cards on one spot", fenetre, app, {});

    // Laid out as the cockpit lays out restored notes; at scale 1 the window looks at their middle.
    app.choregraphe().choreograph(QStringLiteral("banc"), false, true);
    QRectF cadre;
    for (const QPointF &p : app.geo().positions())
        cadre |= QRectF(p, QSizeF(1, 1));
    banc::attendre(1000);
    const QPointF milieu = QPointF(fenetre->width() / 2.0, fenetre->height() / 2.0) - cadre.center();
    const Rondes rangees = troisRondes("50 note cards", fenetre, app, milieu);

    resume("empty canvas", vide);
    resume("50 note cards", rangees);
    resume("50 cards on one spot", pile);
    for (const Rondes *r : {&vide, &rangees, &pile})
        for (const banc::Mesure &m : r->mesures)
            if (banc::sansImage({m}))
                return 2;
    // The goal on the rounds' medians; the worst frame over every round.
    const banc::Resume m = banc::resumer(rangees.medianes), p = banc::resumer(rangees.p95s),
                       w = banc::resumer(rangees.pires);
    const bool atteint = m.mediane <= 16.7 && p.mediane <= 33 && w.max <= 50;
    std::printf("goal for the 50 cards (median ≤ 16.7 ms, p95 ≤ 33 ms, worst ≤ 50 ms): %s\n",
                atteint ? "met" : "NOT met");
    return atteint ? 0 : 1;
}
