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
#include "shell/AppLanguage.h"
#include "shell/ContexteLancement.h"
#include "settings/SonsEvenements.h"
#include "terminals/Livreur.h"
#include "voice/FXVocalBus.h"
#include "voice/ObservateurAnnonces.h"
#include "voice/VoiceEngine.h"
#include "voice/VoixSysteme.h"

#include <QQuickWindow>

VueRacine::VueRacine(AppState &app, Porte porte, QObject *parent)
    : QObject(parent), m_app(app), m_porte(std::move(porte))
{
    // The launch sequence starts the palette's stall probe once the window is up.
    ChronoPalette::installerSonde(&SondePalette::demarrer);
}

VueRacine::~VueRacine()
{
    // The terminal tick outlives this view: it must not reach a gone observer.
    if (m_annonces)
        m_app.posteTerminaux().crochets.passeAnnonces = [](const QDateTime &) {};
}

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

// One bus for the whole cockpit: the voice edge, the strokes and the confirmations the
// commands leave are the state's, which the console bar shows.
FXVocalBus *VueRacine::fxVocal() const { return &m_app.fxVocal(); }

QObject *VueRacine::fxVocalObjet() const { return fxVocal(); }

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
        v->fxVocal = fxVocal();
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
    if (!m_app.headless && !m_app.demoSeed)
        installerAnnonces();
}

void VueRacine::installerAnnonces()
{
    QPointer<AppState> app(&m_app);
    QPointer<FXVocalBus> bus(fxVocal());
    ObservateurAnnonces::Branchements b;
    b.actif = [] { return ReglageAnnoncesTaches::actif(); };
    b.veilleuse = [app] { return app && app->veilleuse(); };
    b.occupe = [bus] {
        return bus && (bus->etatBord() == FXVocalBus::EtatBord::ecoute || bus->etatBord() == FXVocalBus::EtatBord::parole);
    };
    b.agents = [app](const QDateTime &t) {
        return app ? ObservateurAnnonces::agentsDe(*app, t) : QList<AgentObserve>{};
    };
    b.afficher = [app](const QString &ligne) {
        if (!app)
            return;
        app->showToast(ligne);
        app->addHistory(QStringLiteral("✓"), ligne);
    };
    // No realtime conversation here: the news is spoken by a system voice of its own, which
    // the engine's reply settings do not silence; the night watch does.
    b.surAnnonce = [this, app](const QList<EvenementAnnonce> &evenements) {
        if (!app || app->veilleuse() || !ReglageAnnoncesTaches::actif() || ContexteLancement::runningUnderTests())
            return;
        const QString phrase = PhrasesRepli::phrase(evenements).trimmed();
        if (phrase.isEmpty())
            return;
        if (!m_voixAnnonces)
            m_voixAnnonces = std::make_unique<VoixSysteme>();
        if (!m_voixAnnonces->disponible())
            return;
        if (m_voixAnnonces->parle())
            m_voixAnnonces->arreterNet();
        m_voixAnnonces->dire(phrase, Langue::speechIdentifier(), SonsEvenements::volume(SonsEvenements::Canal::reponses), [] {});
    };
    m_annonces = std::make_unique<ObservateurAnnonces>(std::move(b));
    m_annonces->suivi().rapide = LivreurTuning::fastTest();
    ObservateurAnnonces *observateur = m_annonces.get();
    m_app.posteTerminaux().crochets.passeAnnonces = [observateur](const QDateTime &t) { observateur->passe(t); };
}

void VueRacine::teardown()
{
    if (!m_installee)
        return;
    m_installee = false;
    // 5. The monitors go; 6. the door closes and its endpoint file goes with it.
    m_moniteurs.reset();
    if (m_annonces) {
        m_app.posteTerminaux().crochets.passeAnnonces = [](const QDateTime &) {};
        m_annonces.reset();
    }
    if (VoiceEngine *v = voix()) {
        v->onFinalTranscript = {};
        v->cancel();
        m_app.cascadeEchap().installer(CascadeEchap::Etape::ecoute, {}, {});
    }
    if (m_porte.arreter)
        m_porte.arreter();
}
