#include "mainwindow/VueRacine.h"

#include "mainwindow/GuideStore.h"
#include "mainwindow/MoniteursRacine.h"
#include "mainwindow/SurfaceStore.h"
#include "mainwindow/SondePalette.h"
#include "shell/ChronoPalette.h"
#include "state/AppState.h"
#include "terminals/PosteTerminaux.h"

#include <QQuickWindow>

VueRacine::VueRacine(AppState &app, Porte porte, QObject *parent)
    : QObject(parent), m_app(app), m_porte(std::move(porte))
{
    // The launch sequence starts the palette's stall probe once the window is up.
    ChronoPalette::installerSonde(&SondePalette::demarrer);
}

VueRacine::~VueRacine() = default;

QObject *VueRacine::appObjet() const { return &m_app; }

QObject *VueRacine::survivantsObjet() const { return &m_app.posteTerminaux().survivants(); }

QObject *VueRacine::surfaceObjet() const { return &SurfaceStore::de(m_app); }

QObject *VueRacine::guideObjet() const { return &GuideStore::de(m_app); }

void VueRacine::fermerAccueil() { m_app.fermerAccueil(); }

void VueRacine::setup(QQuickWindow *fenetre)
{
    if (m_installee)
        return;
    m_installee = true;
    // 9. The control door opens (when its setting is on).
    if (m_porte.demarrer)
        m_porte.demarrer();
    // 12 and 13. The keyboard monitor, then the scroll monitor.
    m_moniteurs = std::make_unique<MoniteursRacine>(m_app, fenetre);
    m_moniteurs->installerClavier();
    m_moniteurs->installerDefilement();
}

void VueRacine::teardown()
{
    if (!m_installee)
        return;
    m_installee = false;
    // 5. The monitors go; 6. the door closes and its endpoint file goes with it.
    m_moniteurs.reset();
    if (m_porte.arreter)
        m_porte.arreter();
}
