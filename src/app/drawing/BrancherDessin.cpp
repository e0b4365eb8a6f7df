#include "drawing/BrancherDessin.h"

#include "canvas/Choregraphe.h"
#include "drawing/ActionsBarreDessin.h"
#include "drawing/CadreSelectionDessin.h"
#include "drawing/CoucheFormesDessin.h"
#include "drawing/StoreDessin.h"
#include "state/AppState.h"

#include <QCoreApplication>
#include <QQmlEngine>

namespace BrancherDessin {

void brancher(AppState &app)
{
    StoreDessin &dessin = StoreDessin::partage();
    SourcesCanvas &sources = app.choregraphe().sources;
    sources.formesDessin = [&dessin] {
        QList<SourcesCanvas::Forme> formes;
        for (const FormeDessin &f : dessin.formes()) {
            SourcesCanvas::Forme o;
            for (const PointDessin &p : f.points)
                o.points.append(QPointF(p.x, p.y));
            o.epaisseur = f.epaisseur;
            if (f.outil == OutilDessin::texte && !f.points.isEmpty())
                o.cadreTexte = f.cadre();
            formes.append(std::move(o));
        }
        return formes;
    };
    sources.barreDessinVisible = [&dessin] { return dessin.barreVisible(); };
    // Once the session has restored its history, which would otherwise replace this line.
    if (const QString a = dessin.avertissementChargement(); !a.isEmpty())
        QMetaObject::invokeMethod(&app, [&app, a] { app.addHistory(QStringLiteral("✎"), a); }, Qt::QueuedConnection);
    if (QCoreApplication::instance())
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, &dessin,
                         [&dessin] { dessin.ecrireEnAttente(); });
}

void enregistrerTypes()
{
    qmlRegisterSingletonType<StoreDessin>("Wexmoor.Dessin", 1, 0, "StoreDessin", [](QQmlEngine *, QJSEngine *) {
        QQmlEngine::setObjectOwnership(&StoreDessin::partage(), QQmlEngine::CppOwnership);
        return &StoreDessin::partage();
    });
    qmlRegisterType<CoucheFormesDessin>("Wexmoor.Dessin", 1, 0, "CoucheFormesDessin");
    qmlRegisterType<ActionsBarreDessin>("Wexmoor.Dessin", 1, 0, "ActionsBarreDessin");
    qmlRegisterType<CadreSelectionDessin>("Wexmoor.Dessin", 1, 0, "CadreSelectionDessin");
}

} // namespace BrancherDessin
