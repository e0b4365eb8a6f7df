#pragma once

#include "mainwindow/GestesVoix.h"
#include "mainwindow/ToucheClavier.h"
#include "platform/HeuresTouches.h"

#include <QObject>
#include <QPointer>

#include <memory>
#include <set>

class AppState;
class ClavierGlobalX11;
class Horloge;
class QFocusEvent;
class QQuickItem;
class QQuickWindow;

// The root view's monitors as one event filter on the application: the green light's hold
// first, then the card key monitor and the keyboard monitor, for the keys; the scroll monitor
// for the wheel and the pinch over the main window. Each monitor works while it is installed.
class MoniteursRacine : public QObject {
    Q_OBJECT
public:
    MoniteursRacine(AppState &app, QQuickWindow *fenetre, QObject *parent = nullptr);
    ~MoniteursRacine() override;

    void installerClavier() { m_clavier = true; }
    void installerDefilement() { m_defilement = true; }
    // The voice keys also while another application is in front (X11 only).
    void installerClavierGlobal();
    // The voice keys that type nothing useful elsewhere (no modifier key) are taken from every
    // application while they are gesture keys: the one in front never sees them.
    void saisirTouchesVoix();
    bool clavierInstalle() const { return m_clavier; }
    bool defilementInstalle() const { return m_defilement; }

    // The monitors' view of the window; replaced by tests.
    ContexteClavier contexte;
    static ContexteClavier contexteDe(QQuickWindow *fenetre);
    // A text input (or a terminal) holds the window's keyboard.
    static bool isTextInputFocused(QQuickWindow *fenetre);
    // A control that Tab stops at holds the window's keyboard.
    static bool controleTientLeClavier(QQuickWindow *fenetre);
    // Tab among the controls of the node `noeud` (the frame named "carte." and its id) while
    // the keyboard is inside it; false when it is not.
    static bool tabDansLeNoeud(QQuickWindow *fenetre, const QString &noeud, bool arriere);
    // The web page that holds the window's keyboard, null when none does.
    static QQuickItem *pageTientLeClavier(QQuickWindow *fenetre);
    // The keyboard out of that page, to the control its card names in the page's
    // "retourDuClavier"; false when no page holds it or it names none that shows.
    static bool sortirDeLaPage(QQuickWindow *fenetre);
    // The keyboard is in one of the window's popups (a dialog, a menu, a sheet).
    static bool dialogueTientLeClavier(QQuickWindow *fenetre);
    // The topmost item under a point of the window that takes the pointer; the window's root
    // when none does.
    static QQuickItem *elementSous(QQuickWindow *fenetre, QPointF point);

protected:
    bool eventFilter(QObject *objet, QEvent *evenement) override;

private:
    // The green light's hold comes before every other key monitor.
    bool feuVert(QObject *objet, QEvent *evenement);
    bool clavier(QObject *objet, QEvent *evenement);
    bool defilement(QObject *objet, QEvent *evenement);
    // The focus leaving an item of a web page as Tab moves it on: it goes to the next control
    // of the page's node when the window's chain took it elsewhere.
    void pageQuittee(QObject *objet, const QFocusEvent &e);
    // The focus on the control of `carte` that comes after `depuis` along the window's chain
    // (before it, `arriere`), leaving out what stands in `sauf`.
    static void allerDansLeNoeud(QQuickItem *depuis, QQuickItem *carte, bool arriere,
                                 QQuickItem *sauf = nullptr);
    // A point of the window in the coordinates of its content, the canvas's.
    QPointF dansLeContenu(QPointF pointFenetre) const;

    AppState &m_app;
    QPointer<QQuickWindow> m_fenetre;
    bool m_clavier = false;
    bool m_defilement = false;
    std::unique_ptr<Horloge> m_horloge;
    GestesVoixTenus m_gestesVoix;
    std::unique_ptr<ClavierGlobalX11> m_clavierGlobal;
    std::set<quint32> m_modificateursX11;
    HeuresTouches m_heures;
};
