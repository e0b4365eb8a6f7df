#include "mainwindow/MoniteursRacine.h"

#include "canvas/NavigationClavier.h"
#include "cards/FeuVertHold.h"
#include "kit/temps/Horloge.h"
#include "mainwindow/MoniteurClavier.h"
#include "mainwindow/MoniteurDefilement.h"
#include "mainwindow/SurfaceStore.h"
#include "platform/ClavierGlobalX11.h"
#include "platform/DispositionClavier.h"
#include "state/AppState.h"
#include "terminals/VueTerminal.h"
#include "voice/ToucheGeste.h"
#include "voice/VoiceEngine.h"
#include "voicesettings/CaptureTouche.h"

#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QNativeGestureEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QWheelEvent>

#include <algorithm>

namespace {

// The voice gestures go to the cockpit's voice engine, when it has one.
GestesVoixTenus::Actions actionsVoix(AppState &app)
{
    const auto voix = [&app] { return dynamic_cast<VoiceEngine *>(&app.parole()); };
    return {
        .presser =
            [voix](GesteVoix g, std::chrono::milliseconds tenue) {
                if (VoiceEngine *v = voix())
                    v->presser(g, tenue);
            },
        .terminer =
            [voix](GesteVoix g) {
                if (VoiceEngine *v = voix())
                    v->terminer(g);
            },
        .abandonner =
            [voix](GesteVoix g) {
                if (VoiceEngine *v = voix())
                    v->abandonner(g);
            },
        .anticiper =
            [voix](GesteVoix g) {
                if (VoiceEngine *v = voix())
                    v->anticiper(g);
            },
        .renoncer =
            [voix](GesteVoix g) {
                if (VoiceEngine *v = voix())
                    v->renoncer(g);
            },
    };
}

} // namespace

MoniteursRacine::MoniteursRacine(AppState &app, QQuickWindow *fenetre, QObject *parent)
    : QObject(parent), contexte(contexteDe(fenetre)), m_app(app), m_fenetre(fenetre),
      m_horloge(Horloge::systeme()), m_gestesVoix(actionsVoix(app), *m_horloge)
{
    qApp->installEventFilter(this);
    qApp->installNativeEventFilter(&m_heures);
}

MoniteursRacine::~MoniteursRacine()
{
    if (qApp) {
        qApp->removeNativeEventFilter(&m_heures);
        qApp->removeEventFilter(this);
    }
}

ContexteClavier MoniteursRacine::contexteDe(QQuickWindow *fenetre)
{
    QPointer<QQuickWindow> f(fenetre);
    return {
        .terminalTientLeClavier = [] { return FocusTerminal::tientLeClavier(); },
        .saisieTexte = [f] { return isTextInputFocused(f); },
        .rendreLeClavier =
            [f] {
                if (!f || !f->contentItem())
                    return;
                // A focus scope hands its focus on to the child that last held it (a terminal
                // inside its card): the whole chain lets go before the window takes it.
                for (QQuickItem *i = f->activeFocusItem(); i && i != f->contentItem(); i = i->parentItem())
                    i->setFocus(false);
                f->contentItem()->forceActiveFocus();
            },
        .dialogueTientLeClavier = [f] { return dialogueTientLeClavier(f); },
        .controleTientLeClavier = [f] { return controleTientLeClavier(f); },
        .tabDansLeNoeud = [f](const QString &noeud,
                              bool arriere) { return tabDansLeNoeud(f, noeud, arriere); },
        .pageTientLeClavier = [f] { return pageTientLeClavier(f) != nullptr; },
        .sortirDeLaPage = [f] { return sortirDeLaPage(f); },
    };
}

bool MoniteursRacine::dialogueTientLeClavier(QQuickWindow *fenetre)
{
    if (!fenetre || QGuiApplication::focusWindow() != fenetre)
        return false;
    // Popups are drawn in the window's overlay, above its content.
    for (QQuickItem *i = fenetre->activeFocusItem(); i; i = i->parentItem())
        if (i->inherits("QQuickOverlay"))
            return true;
    return false;
}

bool MoniteursRacine::controleTientLeClavier(QQuickWindow *fenetre)
{
    if (!fenetre || QGuiApplication::focusWindow() != fenetre)
        return false;
    const QQuickItem *item = fenetre->activeFocusItem();
    return item && item != fenetre->contentItem() && item->activeFocusOnTab() && item->isEnabled();
}

bool MoniteursRacine::tabDansLeNoeud(QQuickWindow *fenetre, const QString &noeud, bool arriere)
{
    if (!fenetre || QGuiApplication::focusWindow() != fenetre)
        return false;
    QQuickItem *ici = fenetre->activeFocusItem();
    const QString nom = QStringLiteral("carte.") + noeud;
    QQuickItem *carte = ici ? ici->parentItem() : nullptr;
    while (carte && carte->objectName() != nom)
        carte = carte->parentItem();
    if (!carte)
        return false;
    allerDansLeNoeud(ici, carte, arriere);
    return true;
}

void MoniteursRacine::allerDansLeNoeud(QQuickItem *depuis, QQuickItem *carte, bool arriere, QQuickItem *sauf)
{
    // The window's chain goes round all its controls: the next one along it that stands in
    // this node, past the window's other controls from the node's last to its first. The chain
    // comes back to where it started; the bound only guards against one that would not.
    QQuickItem *suivant = depuis;
    for (int pas = 0; pas < 100000; ++pas) {
        suivant = suivant->nextItemInFocusChain(!arriere);
        if (!suivant || suivant == depuis)
            break;
        if (carte->isAncestorOf(suivant) && !(sauf && (sauf == suivant || sauf->isAncestorOf(suivant)))) {
            suivant->forceActiveFocus(arriere ? Qt::BacktabFocusReason : Qt::TabFocusReason);
            break;
        }
    }
}

QQuickItem *MoniteursRacine::pageTientLeClavier(QQuickWindow *fenetre)
{
    if (!fenetre || QGuiApplication::focusWindow() != fenetre)
        return nullptr;
    return MoniteurDefilement::pageAutour(fenetre->activeFocusItem());
}

bool MoniteursRacine::sortirDeLaPage(QQuickWindow *fenetre)
{
    QQuickItem *page = pageTientLeClavier(fenetre);
    auto *retour = page ? page->property("retourDuClavier").value<QQuickItem *>() : nullptr;
    if (!retour || !retour->isVisible() || !retour->isEnabled())
        return false;
    retour->forceActiveFocus(Qt::ShortcutFocusReason);
    return true;
}

void MoniteursRacine::pageQuittee(QObject *objet, const QFocusEvent &e)
{
    if (e.reason() != Qt::TabFocusReason && e.reason() != Qt::BacktabFocusReason)
        return;
    auto *item = qobject_cast<QQuickItem *>(objet);
    if (!item || !m_fenetre || item->window() != m_fenetre)
        return;
    QQuickItem *page = MoniteurDefilement::pageAutour(item);
    QQuickItem *carte = page ? page->parentItem() : nullptr;
    while (carte && !carte->objectName().startsWith(QStringLiteral("carte.")))
        carte = carte->parentItem();
    if (!carte)
        return;
    // Past its last element (its first, going back) the page hands the keyboard to the window's
    // next control, wherever it stands: it stays in the page's node, going round it as Tab does
    // there. The focus has moved once this event is through.
    QPointer<QQuickItem> depuis(item), dansLaPage(page), noeud(carte);
    const bool arriere = e.reason() == Qt::BacktabFocusReason;
    QMetaObject::invokeMethod(
        this,
        [this, depuis, dansLaPage, noeud, arriere] {
            if (!depuis || !dansLaPage || !noeud || !m_fenetre)
                return;
            QQuickItem *ici = m_fenetre->activeFocusItem();
            if (ici && noeud->isAncestorOf(ici))
                return;
            allerDansLeNoeud(depuis, noeud, arriere, dansLaPage);
        },
        Qt::QueuedConnection);
}

bool MoniteursRacine::isTextInputFocused(QQuickWindow *fenetre)
{
    if (FocusTerminal::tientLeClavier())
        return true;
    if (!fenetre || QGuiApplication::focusWindow() != fenetre)
        return false;
    QQuickItem *item = fenetre->activeFocusItem();
    if (!item || item == fenetre->contentItem())
        return false;
    if (item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit"))
        return !item->property("readOnly").toBool();
    const QByteArray classe = item->metaObject()->className();
    return classe.contains("TextField") || classe.contains("TextView") || classe.contains("Editor");
}

namespace {

// An item that takes the pointer: it accepts buttons, touch or hover, or has a pointer
// handler. A bare container (a layer, a Loader with nothing loaded), what only draws (a
// frame, a label: a text keeps only presses on its links) and a list the user cannot move
// (one that only lays out markers) let the pointer through to what lies under them, as the
// scene delivers it.
bool prendLePointeur(const QQuickItem *item)
{
    if (item->inherits("QQuickText"))
        return false;
    if (item->inherits("QQuickFlickable") && !item->property("interactive").toBool())
        return false;
    if (item->acceptedMouseButtons() != Qt::NoButton || item->acceptTouchEvents() ||
        item->acceptHoverEvents())
        return true;
    const QObjectList &enfants = item->children();
    return std::any_of(enfants.begin(), enfants.end(),
                       [](const QObject *o) { return o->inherits("QQuickPointerHandler"); });
}

QQuickItem *sousLePoint(QQuickItem *item, QPointF scene)
{
    if (!item->isVisible() || !item->isEnabled())
        return nullptr;
    const bool dedans = item->contains(item->mapFromScene(scene));
    if (item->clip() && !dedans)
        return nullptr;
    // Children in paint order, the topmost first.
    QList<QQuickItem *> enfants = item->childItems();
    std::stable_sort(enfants.begin(), enfants.end(),
                     [](QQuickItem *a, QQuickItem *b) { return a->z() < b->z(); });
    for (auto it = enfants.crbegin(); it != enfants.crend(); ++it)
        if (QQuickItem *touche = sousLePoint(*it, scene))
            return touche;
    return dedans && prendLePointeur(item) ? item : nullptr;
}

} // namespace

QQuickItem *MoniteursRacine::elementSous(QQuickWindow *fenetre, QPointF point)
{
    if (!fenetre)
        return nullptr;
    QQuickItem *racine = fenetre->contentItem();
    QQuickItem *touche = racine ? sousLePoint(racine, point) : nullptr;
    return touche ? touche : racine;
}

void MoniteursRacine::installerClavierGlobal()
{
    if (m_clavierGlobal)
        return;
    // Off the X server (off screen above all) no display is opened: Xlib ends the process when
    // the server named in DISPLAY goes away.
    if (QGuiApplication::platformName() != u"xcb") {
        m_gestesVoix.affichageEntendTout(false);
        return;
    }
    m_clavierGlobal = std::make_unique<ClavierGlobalX11>([this](const ClavierGlobalX11::Evenement &e) {
        GestesVoixTenus::Touche::noterModificateurX11(m_modificateursX11, e.keycodeX, e.appui);
        auto *voix = dynamic_cast<VoiceEngine *>(&m_app.parole());
        if (!voix)
            return;
        // A key being captured for a voice gesture starts nothing.
        if (e.appui && EcouteToucheVoix::active())
            return;
        // With the cockpit in front its own key events start the gestures; a release is
        // taken here too, since the focus may have moved while the key was held. A key the
        // cockpit takes from every window reaches none: it is heard here alone.
        const bool devant = m_fenetre && QGuiApplication::focusWindow() == m_fenetre;
        if (e.appui && devant && !e.saisie)
            return;
        m_gestesVoix.traiter(GestesVoixTenus::Touche::depuisX11(e.keycodeX, e.appui, e.repetition,
                                                                m_modificateursX11, e.instant));
    });
    m_gestesVoix.affichageEntendTout(m_clavierGlobal->actif());
    if (!m_clavierGlobal->actif())
        return;
    // The layout decides the default command key (Menu where right Alt is AltGr): read again
    // when it changes, as the keys the cockpit takes are.
    m_clavierGlobal->dispositionChangee = [] {
        if (const auto altGr = DispositionClavier::altGrSurLAffichage())
            ToucheGeste::poserAltGr(*altGr);
    };
    ToucheVoix::quandChange(this, [this] { saisirTouchesVoix(); });
    saisirTouchesVoix();
}

void MoniteursRacine::saisirTouchesVoix()
{
    if (!m_clavierGlobal)
        return;
    // Nothing is taken while a key is being captured: it must reach the capturing field.
    m_clavierGlobal->saisir(EcouteToucheVoix::active() ? std::set<ClavierGlobalX11::ToucheSaisie>{}
                                                       : GestesVoixTenus::Touche::saisiesX11());
}

bool MoniteursRacine::eventFilter(QObject *objet, QEvent *e)
{
    switch (e->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        m_heures.completer(*static_cast<QKeyEvent *>(e));
        [[fallthrough]];
    case QEvent::ShortcutOverride:
        if (feuVert(objet, e))
            return true;
        return m_clavier && clavier(objet, e);
    case QEvent::FocusOut:
        if (m_clavier)
            pageQuittee(objet, *static_cast<QFocusEvent *>(e));
        return false;
    case QEvent::Wheel:
    case QEvent::NativeGesture:
        return m_defilement && defilement(objet, e);
    default:
        return false;
    }
}

bool MoniteursRacine::feuVert(QObject *objet, QEvent *e)
{
    FeuVertHold &hold = FeuVertHold::shared();
    if (!hold.arme())
        return false;
    const auto *touche = static_cast<QKeyEvent *>(e);
    const bool terminal = contexte.terminal();
    const ToucheClavier t = ToucheClavier::depuis(*touche, terminal);
    if (e->type() == QEvent::ShortcutOverride) {
        // A Return the hold takes is no shortcut (a default button's): it comes on to the
        // window as a key press, read below.
        if ((objet != QGuiApplication::focusObject() && !objet->isWindowType()) ||
            !hold.prend(t, terminal, contexte.saisie()))
            return false;
        e->accept();
        return true;
    }
    if (!objet->isWindowType())
        return false;
    return hold.touche(t, terminal, contexte.saisie());
}

bool MoniteursRacine::clavier(QObject *objet, QEvent *e)
{
    auto *touche = static_cast<QKeyEvent *>(e);
    if (e->type() == QEvent::ShortcutOverride) {
        // Sent once, to the object with the keyboard focus, before any shortcut is tried.
        if (objet != QGuiApplication::focusObject() && !objet->isWindowType())
            return false;
        if (contexte.dialogue())
            return false;
        if (MoniteurClavier::prendLeRaccourci(ToucheClavier::depuis(*touche, contexte.terminal()),
                                              contexte)) {
            e->accept();
            return true;
        }
        return false;
    }
    // A key press reaches the window first, then the items: it is read once, at the window.
    if (!objet->isWindowType())
        return false;
    auto *voix = dynamic_cast<VoiceEngine *>(&m_app.parole());
    if (voix && !(EcouteToucheVoix::active() && touche->type() == QEvent::KeyPress) &&
        m_gestesVoix.traiter(GestesVoixTenus::Touche::depuis(*touche, contexte.saisie())))
        return true;
    // The window's shortcuts wait while a dialog has the keyboard; the voice keys above do not.
    if (contexte.dialogue())
        return false;
    const ToucheClavier t = ToucheClavier::depuis(*touche, contexte.terminal());
    if (MoniteurCartes::traiter(m_app, t, contexte))
        return true;
    const int demandes = SurfaceStore::de(m_app).demandeFocus();
    if (!MoniteurClavier::traiter(m_app, t, contexte))
        return false;
    // Asked for from another of the cockpit's windows, the command bar would unfold behind it:
    // the cockpit comes forward so that it shows and takes what is typed next.
    if (objet != m_fenetre && m_fenetre && SurfaceStore::de(m_app).demandeFocus() != demandes) {
        m_fenetre->raise();
        m_fenetre->requestActivate();
    }
    return true;
}

QPointF MoniteursRacine::dansLeContenu(QPointF pointFenetre) const
{
    // The window's content begins under its menu bar; the camera's offset is measured there.
    auto *contenu = m_fenetre ? m_fenetre->property("contentItem").value<QQuickItem *>() : nullptr;
    return contenu ? contenu->mapFromScene(pointFenetre) : pointFenetre;
}

bool MoniteursRacine::defilement(QObject *objet, QEvent *e)
{
    if (!objet->isWindowType() || objet != m_fenetre)
        return false;
    using MoniteurDefilement::Geste;
    if (e->type() == QEvent::NativeGesture) {
        auto *g = static_cast<QNativeGestureEvent *>(e);
        if (g->gestureType() != Qt::ZoomNativeGesture)
            return false;
        // Web pages zoom themselves.
        if (MoniteurDefilement::dansUnePage(elementSous(m_fenetre, g->position())))
            return false;
        MoniteurDefilement::mettreAJourCamera(
            m_app, Geste{Geste::Nature::pincement, {}, g->value(), false, dansLeContenu(g->position())});
        return true;
    }
    auto *w = static_cast<QWheelEvent *>(e);
    const QPointF delta = MoniteurDefilement::deltaPoints(*w);
    if (MoniteurDefilement::pourUnElement(elementSous(m_fenetre, w->position()), delta))
        return false;
    const bool commande = w->modifiers().testFlag(Qt::ControlModifier);
    MoniteurDefilement::mettreAJourCamera(
        m_app, Geste{Geste::Nature::defilement, delta, 0, commande, dansLeContenu(w->position())});
    return true;
}
