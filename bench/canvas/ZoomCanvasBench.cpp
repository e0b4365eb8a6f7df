// The real canvas zoomed from 1 to 0.1 and back through the scroll monitor's camera update,
// in one run: empty, with 50 note cards laid out as the cockpit lays out restored notes (the
// goal's case), and with the same 50 cards piled on the spot of a node without a position
// (every card drawn over the others). Each frame's cost is measured from the scene graph's
// synchronisation to the swap: median, 95th percentile and worst frame.
#include "../commun/BalayageZoom.h"
#include "../commun/RacineBanc.h"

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

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication qapp(argc, argv);
    QTemporaryDir dossier;
    AppState app(AppState::Options{.headless = true, .dossierEtat = [d = dossier.path()] { return d; }});
    app.setAccueilVisible(false);
    banc::RacineBanc racine(app);
    QQuickWindow *fenetre = racine.fenetre;

    const banc::Mesure vide = balayer(fenetre, app, 3, {});

    QList<NoteItem> notes;
    for (int i = 0; i < 50; ++i)
        notes.append(NoteItem::nouvelle(QStringLiteral("Note de banc n° %1").arg(i + 1)));
    app.setNotes(notes);
    banc::attendre(1500);
    const banc::Mesure pile = balayer(fenetre, app, 3, {});

    // Laid out as the cockpit lays out restored notes; at scale 1 the window looks at their middle.
    app.choregraphe().choreograph(QStringLiteral("banc"), false, true);
    QRectF cadre;
    for (const QPointF &p : app.geo().positions())
        cadre |= QRectF(p, QSizeF(1, 1));
    banc::attendre(1000);
    const QPointF milieu = QPointF(fenetre->width() / 2.0, fenetre->height() / 2.0) - cadre.center();
    const banc::Mesure rangees = balayer(fenetre, app, 3, milieu);

    banc::ligne("empty canvas", vide);
    banc::ligne("50 note cards", rangees);
    banc::ligne("50 cards on one spot", pile);
    if (banc::sansImage({vide, rangees, pile}))
        return 2;
    const bool atteint = rangees.mediane <= 16.7 && rangees.p95 <= 33 && rangees.pire <= 50;
    std::printf("goal for the 50 cards (median ≤ 16.7 ms, p95 ≤ 33 ms, worst ≤ 50 ms): %s\n",
                atteint ? "met" : "NOT met");
    return atteint ? 0 : 1;
}
