#pragma once

#include "app/state/EtatDeTest.h"

#include "canvas/Choregraphe.h"
#include "scenes/LayoutStore.h"
#include "windows/FenetresStore.h"

namespace wxtest {

// A state whose canvas measures 1440 × 900, with helpers to open windows and read the layout.
class CanvasDeTest : public EtatDeTest {
protected:
    AppState &preparer(QSizeF viewport = {1440, 900})
    {
        AppState &app = construire();
        app.choregraphe().viewportChanged(viewport);
        return app;
    }
    Choregraphe &choreo() { return etat->choregraphe(); }
    LayoutStore &geo() { return etat->geo(); }
    FenetresStore &fenetres() { return etat->fenetres(); }

    // Ranks the ids in the given order after those already there.
    void ouvrir(const QStringList &ids)
    {
        QHash<QString, double> rangs = fenetres().rangs();
        double rang = fenetres().prochainRang();
        for (const QString &id : ids)
            rangs.insert(id, rang++);
        fenetres().setRangs(rangs);
    }
    static QStringList terminaux(int n, int depuis = 1)
    {
        QStringList ids;
        for (int i = 0; i < n; ++i)
            ids.append(QStringLiteral("term.%1").arg(depuis + i));
        return ids;
    }
    QRectF cadre(const QString &id)
    {
        const QPointF c = geo().positions().value(id);
        const QSizeF t = geo().sizes().value(id);
        return QRectF(c.x() - t.width() / 2, c.y() - t.height() / 2, t.width(), t.height());
    }
};

} // namespace wxtest
