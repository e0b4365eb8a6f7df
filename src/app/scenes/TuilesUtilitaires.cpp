#include "scenes/TuilesUtilitaires.h"

#include "canvas/Choregraphe.h"
#include "scenes/CadrageCanvas.h"
#include "scenes/LayoutStore.h"
#include "scenes/TuilesStore.h"
#include "shell/Traduction.h"
#include "state/AppState.h"
#include "windows/FenetresStore.h"
#include "windows/OperationsFenetres.h"
#include "windows/StageFenetres.h"

namespace TuilesUtilitaires {

namespace {

AnimationLayout animationTuile() { return AnimationLayout::ressort(0.4, 0.82); }

void webOuvert(AppState &app)
{
    if (const auto &observer = app.choregraphe().sources.observerBrevet)
        observer(GesteBrevet::webOuvert);
}

std::optional<QString> premierAvecPrefixe(const QStringList &ids, QLatin1StringView prefixe)
{
    for (const QString &id : ids)
        if (id.startsWith(prefixe))
            return id;
    return std::nullopt;
}

} // namespace

void setFocus(AppState &app, bool visible)
{
    TuilesStore &t = app.tuiles();
    if (t.focusVisible() == visible)
        return;
    {
        FenetresStore::Transition animation(app.fenetres(), animationTuile());
        t.setFocusVisible(visible);
        ouvrirTuileUtilitaire(app, SurfaceUtilitaire::musique, visible);
    }
    app.choreograph(visible ? QStringLiteral("focus-open") : QStringLiteral("focus-close"), true, false);
    if (visible)
        app.showToast(L(QStringLiteral("Focus ouvert — stations ou lien YouTube")));
}

void setBrowser(AppState &app, bool visible)
{
    TuilesStore &t = app.tuiles();
    if (t.browserVisible() == visible)
        return;
    if (visible)
        webOuvert(app);
    {
        FenetresStore::Transition animation(app.fenetres(), animationTuile());
        t.setBrowserVisible(visible);
        ouvrirTuileUtilitaire(app, SurfaceUtilitaire::navigateur, visible);
    }
    app.choreograph(visible ? QStringLiteral("browser-open") : QStringLiteral("browser-close"), true, false);
}

void ouvrirTuileUtilitaire(AppState &app, SurfaceUtilitaire surface, bool ouvrir)
{
    FenetresStore &f = app.fenetres();
    const QString id = SurfacesUtilitaires::cardId(surface);
    QHash<QString, double> rangs = f.rangsDe(KindNoeud::utilitaire);
    if (ouvrir) {
        rangs.insert(id, f.prochainRang());
        f.poser(KindNoeud::utilitaire, rangs);
        return;
    }
    if (rangs.remove(id))
        f.poser(KindNoeud::utilitaire, rangs);
    app.geo().retirerPosition(id);
    app.geo().retirerSize(id);
    QSet<QString> epingles = app.choregraphe().epingles();
    if (epingles.remove(id))
        app.choregraphe().setEpingles(std::move(epingles));
    if (f.focusId() == id)
        f.setFocusId(std::nullopt);
    StageFenetres::rangerAgrandissementOrphelin(app);
}

void openWebInCard(AppState &app, const QUrl &url, const std::optional<QString> &announce)
{
    setBrowser(app, true);
    if (const auto &charger = app.tuiles().loadURL)
        charger(url);
    webOuvert(app);
    if (announce && !announce->isEmpty()) {
        app.say(*announce);
        app.showToast(*announce);
    }
}

void focusCible(AppState &app, const QString &cible)
{
    const FenetresStore &f = app.fenetres();
    const QStringList fenetres = f.idsOrdonnes();
    const QStringList candidats = app.choregraphe().choreoVisibleCardIds() + fenetres;

    struct Famille {
        const char *cible;
        std::optional<QString> (*chercher)(const QStringList &);
        const char *trouve;
        const char *rien;
    };
    static const Famille familles[] = {
        {"missions",
         [](const QStringList &ids) {
             if (auto id = premierAvecPrefixe(ids, QLatin1StringView("mission.")))
                 return id;
             return ids.contains(QStringLiteral("card.jobs")) ? std::optional(QStringLiteral("card.jobs"))
                                                               : std::nullopt;
         },
         "→ Missions", "Aucune mission en vol — « lance une mission : … »"},
        {"memoire", [](const QStringList &ids) { return premierAvecPrefixe(ids, QLatin1StringView("mem.")); },
         "→ Mémoire", "Rien de posé — « qu'est-ce qu'on a déjà vu là-dessus ? »"},
        {"notes", [](const QStringList &ids) { return premierAvecPrefixe(ids, QLatin1StringView("note.")); },
         "→ Notes", "Aucune note — « note : rappeler Odrin demain »"},
    };

    if (cible == u"crew") {
        OperationsFenetres::basculerVoliere(app, true);
        std::optional<QString> id = f.focusId();
        if (!id && !fenetres.isEmpty())
            id = fenetres.first();
        if (id)
            CadrageCanvas::amenerAuRegard(app, *id);
        app.showToast(L(QStringLiteral("→ Volière")));
    } else if (const auto famille = std::find_if(std::begin(familles), std::end(familles),
                                                 [&](const Famille &fa) { return cible == QLatin1StringView(fa.cible); });
               famille != std::end(familles)) {
        if (const auto id = famille->chercher(candidats)) {
            CadrageCanvas::amenerAuRegard(app, *id);
            app.showToast(L(QString::fromUtf8(famille->trouve)));
        } else {
            app.showToast(L(QString::fromUtf8(famille->rien)));
        }
    } else {
        CadrageCanvas::recadrerCanvas(app);
        app.showToast(L(QStringLiteral("→ Vue rangée")));
    }
    app.scheduleSave();
}

} // namespace TuilesUtilitaires
