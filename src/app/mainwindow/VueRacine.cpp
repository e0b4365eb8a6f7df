#include "mainwindow/VueRacine.h"

#include "mainwindow/GuideStore.h"
#include "mainwindow/MoniteursRacine.h"
#include "mainwindow/SurfaceStore.h"
#include "mainwindow/SondePalette.h"
#include "shell/ChronoPalette.h"
#include "state/AppState.h"
#include "state/CascadeEchap.h"
#include "state/HudStore.h"
#include "terminals/PosteTerminaux.h"
#include "voice/FXVocalBus.h"
#include "voice/VoiceEngine.h"

#include <QQuickWindow>

VueRacine::VueRacine(AppState &app, Porte porte, QObject *parent)
    : QObject(parent), m_app(app), m_porte(std::move(porte)), m_fxVocal(std::make_unique<FXVocalBus>())
{
    // The launch sequence starts the palette's stall probe once the window is up.
    ChronoPalette::installerSonde(&SondePalette::demarrer);
}

VueRacine::~VueRacine() = default;

VoiceEngine *VueRacine::voix() const { return dynamic_cast<VoiceEngine *>(&m_app.parole()); }

QObject *VueRacine::voixObjet() const { return voix(); }

QObject *VueRacine::appObjet() const { return &m_app; }

QObject *VueRacine::survivantsObjet() const { return &m_app.posteTerminaux().survivants(); }

QObject *VueRacine::surfaceObjet() const { return &SurfaceStore::de(m_app); }

QObject *VueRacine::guideObjet() const { return &GuideStore::de(m_app); }

void VueRacine::fermerAccueil() { m_app.fermerAccueil(); }

bool VueRacine::annulerCourant() { return m_app.cancelCurrent(); }

void VueRacine::annulerToast()
{
    HudStore &hud = m_app.hud();
    const std::function<void()> annuler = std::exchange(hud.toastUndo, {});
    hud.setToastUndoLabel(std::nullopt);
    hud.setToast(std::nullopt);
    if (annuler)
        annuler();
}

QObject *VueRacine::fxVocalObjet() const { return m_fxVocal.get(); }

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
    // The voice engine's callbacks, each holding the state weakly.
    if (VoiceEngine *v = voix()) {
        v->fxVocal = m_fxVocal.get();
        QPointer<AppState> app(&m_app);
        v->onFinalTranscript = [app](const QString &texte) {
            if (app)
                app->submit(texte, true);
        };
        // Escape throws a capture away without submitting it.
        QPointer<VoiceEngine> voix(v);
        m_app.cascadeEchap().installer(
            CascadeEchap::Etape::ecoute, [voix] { return voix && voix->isRecording(); },
            [voix] {
                if (voix)
                    voix->cancel();
            });
        v->prechaufferMicro();
    }
}

void VueRacine::teardown()
{
    if (!m_installee)
        return;
    m_installee = false;
    // 5. The monitors go; 6. the door closes and its endpoint file goes with it.
    m_moniteurs.reset();
    if (VoiceEngine *v = voix()) {
        v->onFinalTranscript = {};
        v->cancel();
        m_app.cascadeEchap().installer(CascadeEchap::Etape::ecoute, {}, {});
    }
    if (m_porte.arreter)
        m_porte.arreter();
}
