#include "canvas/NavigationClavier.h"

#include "canvas/Choregraphe.h"
#include "canvas/KindNoeud.h"
#include "drawing/StoreDessin.h"
#include "mainwindow/SurfaceStore.h"
#include "mainwindow/ToucheClavier.h"
#include "platform/ClavierMac.h"
#include "scenes/LayoutStore.h"
#include "state/AppState.h"
#include "state/HudStore.h"
#include "windows/FenetresStore.h"
#include "windows/OperationsFenetres.h"

#include <QGuiApplication>

#include <cmath>

namespace {

// A stable insertion sort: the orders below compare within a tolerance, which the standard
// sorts do not promise to accept.
template <typename Avant> void trierStable(QStringList &ids, Avant avant)
{
    for (qsizetype i = 1; i < ids.size(); ++i) {
        const QString id = ids[i];
        qsizetype j = i;
        while (j > 0 && avant(id, ids[j - 1])) {
            ids[j] = ids[j - 1];
            --j;
        }
        ids[j] = id;
    }
}

} // namespace

namespace NavigationClavier {

QStringList keyboardFocusOrder(const AppState &app)
{
    const LayoutStore &geo = app.geo();
    const auto &positions = geo.positions();
    QStringList colonnes[4];
    for (const QString &id : app.choregraphe().choreoVisibleCardIds()) {
        const int c = geo.cardColumn.value(id, 3);
        if (c >= 0 && c < 4)
            colonnes[c].append(id);
    }
    QStringList chaine;
    for (QStringList &colonne : colonnes) {
        trierStable(colonne, [&](const QString &a, const QString &b) {
            const auto pa = positions.constFind(a), pb = positions.constFind(b);
            if (pa != positions.cend() && pb != positions.cend() && std::abs(pa->y() - pb->y()) > 0.5)
                return pa->y() < pb->y();
            return geo.cardOrder.value(a, 0) < geo.cardOrder.value(b, 0);
        });
        chaine += colonne;
    }
    const QStringList ordonnes = app.fenetres().idsOrdonnes();
    QStringList fenetres = ordonnes;
    trierStable(fenetres, [&](const QString &a, const QString &b) {
        const auto pa = positions.constFind(a), pb = positions.constFind(b);
        if (pa == positions.cend() || pb == positions.cend())
            return ordonnes.indexOf(a) < ordonnes.indexOf(b);
        if (std::abs(pa->x() - pb->x()) > 0.5)
            return pa->x() < pb->x();
        return pa->y() < pb->y();
    });
    return chaine + fenetres;
}

std::optional<QString> neighborFocusCard(const AppState &app, const std::optional<QString> &from, int step)
{
    const QStringList chaine = keyboardFocusOrder(app);
    if (chaine.isEmpty())
        return std::nullopt;
    const qsizetype i = from ? chaine.indexOf(*from) : -1;
    if (i >= 0) {
        const qsizetype j = i + step;
        return j >= 0 && j < chaine.size() ? chaine[j] : *from;
    }
    return step < 0 ? chaine.last() : chaine.first();
}

std::optional<QString> moveKeyboardFocus(AppState &app, int step)
{
    const auto n = neighborFocusCard(app, app.hud().focusedCardId(), step);
    app.hud().setFocusedCardId(n);
    if (n && KindsNoeud::pour(*n))
        app.fenetres().setFocusId(n);
    return n;
}

} // namespace NavigationClavier

FlotteTenue &FlotteTenue::de(AppState &app)
{
    if (auto *f = app.findChild<FlotteTenue *>(QString(), Qt::FindDirectChildrenOnly))
        return *f;
    return *new FlotteTenue(app);
}

FlotteTenue::FlotteTenue(AppState &app) : QObject(&app), m_app(app)
{
    // The release of F goes to the application in front: switching away while F is down
    // would leave the backs shown.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState etat) {
        if (etat != Qt::ApplicationActive)
            relacher();
    });
}

bool FlotteTenue::tenirLaFlotte(bool enfonce, bool repetition)
{
    if (!enfonce) {
        // The window system repeats a held key as release and press pairs: only the last
        // release lets go.
        if (!m_tenue)
            return false;
        if (!repetition)
            relacher();
        return true;
    }
    if (repetition || m_tenue)
        return true;
    if (!OperationsFenetres::poserVersoDeLaFlotte(m_app, true))
        return false;
    m_tenue = true;
    return true;
}

void FlotteTenue::relacher()
{
    if (!m_tenue)
        return;
    m_tenue = false;
    OperationsFenetres::poserVersoDeLaFlotte(m_app, false);
}

namespace MoniteurCartes {

bool traiter(AppState &app, const ToucheClavier &touche, const ContexteClavier &contexte)
{
    // A terminal gets every key, with the fleet turned back first.
    if (contexte.terminal()) {
        if (auto *f = app.findChild<FlotteTenue *>(QString(), Qt::FindDirectChildrenOnly))
            f->relacher();
        return false;
    }
    if (touche.code == ClavierMac::toucheF && touche.type != ToucheClavier::Type::modificateurs)
        return touche.sansModificateur() && !contexte.saisie() &&
               FlotteTenue::de(app).tenirLaFlotte(touche.type == ToucheClavier::Type::appui,
                                                  touche.repetition);
    if (touche.type != ToucheClavier::Type::appui || !touche.code)
        return false;
    const int code = *touche.code;
    // The selected drawing shapes take the delete and arrow keys.
    StoreDessin &dessin = StoreDessin::partage();
    if (!dessin.selectionIds().isEmpty() && !contexte.saisie()) {
        if (code == ClavierMac::toucheEffacer || code == ClavierMac::toucheSuppr) {
            dessin.supprimerSelection();
            return true;
        }
        if (code >= ClavierMac::toucheGauche && code <= ClavierMac::toucheHaut) {
            const double pas = touche.majuscule ? 10 : 1;
            static constexpr QPointF sens[] = {{-1, 0}, {1, 0}, {0, 1}, {0, -1}};
            const QPointF v = sens[code - ClavierMac::toucheGauche] * pas;
            for (const QString &id : dessin.selectionIds())
                dessin.deplacer(id, v);
            dessin.finDeplacement();
            return true;
        }
    }
    const bool focus = app.hud().focusedCardId().has_value();
    switch (code) {
    case ClavierMac::toucheTab:
        // A web page walks its own elements and hands the keyboard on past its ends.
        if (contexte.page())
            return false;
        // Inside the node under the gaze, Tab goes round that node's controls.
        if (focus && (contexte.texte() || contexte.controle()) &&
            contexte.tabDans(*app.hud().focusedCardId(), touche.majuscule))
            return true;
        // A text field or a control elsewhere keeps Tab, which walks on to the next control.
        if (contexte.texte() && focus)
            return false;
        if (contexte.controle())
            return false;
        if (focus) {
            NavigationClavier::moveKeyboardFocus(app, touche.majuscule ? -1 : 1);
            return true;
        } else {
            // Typing in the console with the palette's list showing, Tab picks in that list.
            if (contexte.texte() && SurfaceStore::de(app).montre())
                return false;
            const QStringList chaine = NavigationClavier::keyboardFocusOrder(app);
            if (chaine.isEmpty())
                return false;
            if (contexte.rendreLeClavier)
                contexte.rendreLeClavier();
            app.hud().setFocusedCardId(chaine.first());
            return true;
        }
    case ClavierMac::toucheHaut:
    case ClavierMac::toucheBas:
        if (!focus || contexte.saisie())
            return false;
        NavigationClavier::moveKeyboardFocus(app, code == ClavierMac::toucheHaut ? -1 : 1);
        return true;
    case ClavierMac::toucheEchap:
        // A control inside the node takes Escape: the node's frame brings the keyboard back to
        // the node itself.
        if (!focus || contexte.texte() || contexte.controle() || app.fenetres().stageActif())
            return false;
        app.hud().setFocusedCardId(std::nullopt);
        return true;
    default:
        return false;
    }
}

} // namespace MoniteurCartes
