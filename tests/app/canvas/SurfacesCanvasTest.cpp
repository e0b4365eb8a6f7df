// The canvas hands each terminal's surface to QML; the terminal store keeps owning it.
#include "app/state/EtatDeTest.h"

#include "canvas/ControleurCanvas.h"
#include "terminals/SurfaceMuette.h"
#include "terminals/TerminauxStore.h"

#include <QCoreApplication>
#include <QJSEngine>
#include <QPointer>
#include <QQmlEngine>

#include <gtest/gtest.h>

namespace {

// A surface that is a QObject, as the real one is.
class SurfaceObjet final : public QObject, public SurfaceMuette {};

class SurfacesCanvas : public wxtest::EtatDeTest {};

TEST_F(SurfacesCanvas, AQmlReadOfASurfaceLeavesItToTheStore)
{
    AppState &app = construire();
    SessionTerminal session;
    session.sessionId = QStringLiteral("term.1");
    session.nom = QStringLiteral("Merlin");
    app.terminaux().setSessions({session});
    auto surface = std::make_shared<SurfaceObjet>();
    QPointer<QObject> vivante(surface.get());
    app.terminaux().monterSurface(QStringLiteral("term.1"), surface);

    ControleurCanvas controleur;
    controleur.setApp(&app);
    QQmlEngine moteur;
    QQmlEngine::setObjectOwnership(&controleur, QQmlEngine::CppOwnership);
    moteur.globalObject().setProperty(QStringLiteral("controleur"), moteur.newQObject(&controleur));
    const QJSValue lue = moteur.evaluate(QStringLiteral("controleur.surface('term.1', 0)"));
    ASSERT_TRUE(lue.isQObject()) << lue.toString().toStdString();
    EXPECT_EQ(lue.toQObject(), surface.get());
    // Owned by JavaScript, the collector would delete what the shared pointer deletes too.
    ASSERT_EQ(QQmlEngine::objectOwnership(surface.get()), QQmlEngine::CppOwnership);

    moteur.evaluate(QStringLiteral("controleur.surface('term.1', 1); null"));
    moteur.collectGarbage();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(vivante.isNull());
    EXPECT_TRUE(moteur.evaluate(QStringLiteral("controleur.surface('term.9', 0)")).isNull());
}

} // namespace
