#include "mainwindow/VueRacine.h"

#include "campaigns/LanceurCampagneProduit.h"
#include "canvas/Choregraphe.h"
#include "door/PorteApplication.h"
#include "hermes/AbonnementNtfyVivant.h"
#include "hermes/PosteChatHermes.h"
#include "hermes/StoreFilsHermes.h"
#include "integrations/RelaisAppeau.h"
#include "intents/MotsCourants.h"
#include "intents/PiloteVoixHarlune.h"
#include "kit/voice/MondeVoix.h"
#include "mainwindow/Dictee.h"
#include "mainwindow/GuideStore.h"
#include "mainwindow/MoniteursRacine.h"
#include "mainwindow/SondePalette.h"
#include "mainwindow/SurfaceStore.h"
#include "orchestrator/Orchestrator.h"
#include "scenes/TuilesStore.h"
#include "scenes/TuilesUtilitaires.h"
#include "session/TerminaisonSession.h"
#include "settings/ReglagesWindow.h"
#include "settings/SonsEvenements.h"
#include "shell/AppLanguage.h"
#include "shell/BrevetStore.h"
#include "shell/BusWx.h"
#include "shell/ChronoPalette.h"
#include "shell/ContexteLancement.h"
#include "shell/NomsWx.h"
#include "shell/PremierVol.h"
#include "shell/SourcesMenu.h"
#include "shell/Traduction.h"
#include "state/AppState.h"
#include "state/CascadeEchap.h"
#include "state/HudStore.h"
#include "terminals/Livreur.h"
#include "terminals/PosteTerminaux.h"
#include "voice/FXVocalBus.h"
#include "voice/MainsLibres.h"
#include "voice/ObservateurAnnonces.h"
#include "voice/TTSRepli.h"
#include "voice/VoiceEngine.h"
#include "voice/VoixSysteme.h"
#include "voicecost/NoteAnnonceRealtime.h"

#include <QAccessible>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <cstdio>
#include <memory>

struct VueRacine::AttenteLecteur : QAccessible::ActivationObserver {
    explicit AttenteLecteur(HudStore &hud) : hud(&hud) { QAccessible::installActivationObserver(this); }
    ~AttenteLecteur() override { QAccessible::removeActivationObserver(this); }
    void accessibilityActiveChanged(bool actif) override
    {
        if (!actif || lu)
            return;
        lu = true;
        // Not from inside the bridge's own activation.
        QMetaObject::invokeMethod(
            hud,
            [h = hud] {
                if (h)
                    h->relireAnnonce();
            },
            Qt::QueuedConnection);
    }
    QPointer<HudStore> hud;
    bool lu = false;
};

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

VoiceEngine *VueRacine::voix() const
{
    return dynamic_cast<VoiceEngine *>(&m_app.parole());
}

QObject *VueRacine::voixObjet() const
{
    return voix();
}

QObject *VueRacine::appObjet() const
{
    return &m_app;
}

QObject *VueRacine::survivantsObjet() const
{
    return &m_app.posteTerminaux().survivants();
}

QObject *VueRacine::surfaceObjet() const
{
    return &SurfaceStore::de(m_app);
}

QObject *VueRacine::guideObjet() const
{
    return &GuideStore::de(m_app);
}

QObject *VueRacine::brevetObjet() const
{
    return &BrevetStore::de(m_app);
}

void VueRacine::poserDansLaBarre(const QString &texte)
{
    PremierVol::poserDansLaBarre(m_app, texte);
}

void VueRacine::fermerAccueil()
{
    m_app.fermerAccueil();
}

void VueRacine::tracerAccueil(QQuickItem *chargeur, bool present)
{
    static const bool actif = qEnvironmentVariable("WX_TRACE_ACCUEIL") == u"1";
    if (!actif || !chargeur)
        return;
    const auto ecrire = [](const char *ligne) {
        std::fputs(ligne, stderr);
        std::fflush(stderr);
    };
    QQuickWindow *fenetre = chargeur->window();
    if (present || !fenetre) {
        ecrire(present ? "[accueil] ouvert\n" : "[accueil] parti\n");
        return;
    }
    // Gone once a frame synchronised after the unloading is on screen: the first frame swapped
    // from now on may be one already under way, which still shows the fading welcome.
    auto restants = std::make_shared<int>(2);
    auto lien = std::make_shared<QMetaObject::Connection>();
    *lien = connect(fenetre, &QQuickWindow::frameSwapped, this, [restants, lien, ecrire, f = QPointer(fenetre)] {
        if (--*restants > 0) {
            if (f)
                f->update();
            return;
        }
        QObject::disconnect(*lien);
        ecrire("[accueil] parti\n");
    });
    fenetre->update();
}

bool VueRacine::annulerCourant()
{
    return m_app.cancelCurrent();
}

void VueRacine::annulerToast()
{
    HudStore &hud = m_app.hud();
    const std::function<void()> annuler = hud.toastUndo.prendre();
    hud.setToastUndoLabel(std::nullopt);
    hud.setToast(std::nullopt);
    if (annuler)
        annuler();
}

QStringList VueRacine::ecrituresAvantDeQuitter()
{
    return TerminaisonSession::ecrituresAvantDeQuitter(m_app);
}

QString VueRacine::avisEcrituresPerdues(const QStringList &perdues) const
{
    return TerminaisonSession::avisEcrituresPerdues(perdues);
}

// One bus for the whole cockpit: the voice edge, the strokes and the confirmations the
// commands leave are the state's, which the console bar shows.
FXVocalBus *VueRacine::fxVocal() const
{
    return &m_app.fxVocal();
}

QObject *VueRacine::fxVocalObjet() const
{
    return fxVocal();
}

void VueRacine::setup(QQuickWindow *fenetre)
{
    if (m_installee)
        return;
    m_installee = true;
    // What was announced while the state came up (a morning report) is read once there is a
    // window and a screen reader to hear it: the accessibility bridge comes up a moment later.
    if (QAccessible::isActive())
        m_app.hud().relireAnnonce();
    else
        m_attenteLecteur = std::make_unique<AttenteLecteur>(m_app.hud());
    // 9. The control door opens (when its setting is on).
    if (m_porte.demarrer)
        m_porte.demarrer();
    // 12 and 13. The keyboard monitor, then the scroll monitor.
    m_moniteurs = std::make_unique<MoniteursRacine>(m_app, fenetre);
    m_moniteurs->installerClavier();
    m_moniteurs->installerClavierGlobal();
    m_moniteurs->installerDefilement();
    // A window other than a terminal picked by any means takes the keyboard from the fields.
    m_app.choregraphe().sources.rendreLeClavier = [moniteurs = m_moniteurs.get()] {
        if (moniteurs->contexte.rendreLeClavier)
            moniteurs->contexte.rendreLeClavier();
    };
    ReglagesWindow::observerReglages(m_app);
    // The voice engine's callbacks, each holding the state weakly.
    if (VoiceEngine *v = voix()) {
        v->fxVocal = fxVocal();
        QPointer<AppState> app(&m_app);
        // The word lists entity repair reads are loaded before the first spoken request needs
        // them, the other language's too: the language can change while the cockpit runs.
        (void)QtConcurrent::run([] {
            MotsCourants::francais();
            MotsCourants::anglais();
        });
        v->onFinalTranscript = [app](const QString &texte) {
            if (app)
                app->submit(app->repairVoiceEntities(texte), true);
        };
        // Escape throws a capture away without submitting it.
        QPointer<VoiceEngine> voix(v);
        m_app.cascadeEchap().installer(
            CascadeEchap::Etape::ecoute, [voix] { return voix && voix->isRecording(); },
            [voix] {
                if (voix)
                    voix->cancel();
            });
        if (!m_app.demoSeed)
            v->prechaufferMicro();
        v->onBargeIn = [app](Interruption::Source source) {
            if (app)
                app->interrompreTour(source);
        };
        // Wake-word errors show from launch, not only after the menu's first switch.
        MainsLibres::installerErreurs(m_app, *v);
        v->onMicCourtesy = [app](bool suspendu) {
            if (app)
                MainsLibres::noteMicCourtesy(*app, suspendu);
        };
        BusWx::observerEnTache(QString(NomsWx::wxToggleHandsFree), this, [app, voix](const QVariant &) {
            if (app && voix)
                MainsLibres::toggleHandsFree(*app, *voix);
        });
        // Dictation lands in the focused field, or in the command bar.
        QPointer<QQuickWindow> f(fenetre);
        v->onSegmentFinal = [app, f](const QString &segment) {
            if (!app)
                return;
            Dictee::acheminerDictee(
                *app, segment,
                {.confiance = [] { return FrappeDictee::confianceSurCetAffichage(); },
                 .applicationActive =
                     [] { return QGuiApplication::applicationState() == Qt::ApplicationActive; },
                 .saisieAuFocus = [f] { return MoniteursRacine::isTextInputFocused(f); },
                 .taper =
                     [app](const QString &t, std::function<void(FrappeDictee::ResultatFrappe)> ensuite) {
                         FrappeDictee::taperEnFond(t, app, std::move(ensuite));
                     }});
        };
        v->onDictationEnded = [] { TourDictee::partage().reinitialiser(); };
        installerRealtime(*v);
        if (v->handsFreeEnabled() && !ContexteLancement::demoMode())
            v->startWakeListening();
    }
    if (!m_app.headless && !m_app.demoSeed)
        installerAnnonces();
    // The product campaign, once the door and the ntfy subscription are up.
    LanceurCampagneProduit::lancerSiDemande(m_app, QProcessEnvironment::systemEnvironment());
    // At the first launch, the tutorial in its own scene.
    PremierVol::ouvrirLeBrevetSiCEstLHeure(m_app);
}

void VueRacine::installerRealtime(VoiceEngine &v)
{
    QPointer<AppState> app(&m_app);
    QPointer<VoiceEngine> voix(&v);
    v.onRealtimeCommand = [app](const QString &texte) {
        if (app)
            app->submit(app->repairVoiceEntities(texte), true);
    };
    v.onRealtimeConfirm = [app](bool oui) {
        if (app)
            app->routeRealtimeVerdict(oui);
    };
    v.onRealtimeIntent = [app](const IntentionHarlune &intention) -> std::optional<QString> {
        if (!app)
            return std::nullopt;
        Orchestrator &o = app->orchestrator();
        if (!o.porte || !o.voix)
            return std::nullopt;
        return PiloteVoixHarlune(*app, *o.porte, *o.voix, true).executer(intention);
    };
    v.mondePourRealtime = [app] { return app ? app->mondeVoix() : MondeVoix{}; };
    v.onRealtimeError = [app](const QString &message) {
        if (app)
            app->noteRealtimeError(message);
    };
    v.onRealtimeSummary = [app](const QString &ligne) {
        if (app)
            app->addHistory(QStringLiteral("•"), ligne);
    };
    v.onVoixBudget = [app](const QString &message) {
        if (!app)
            return;
        app->showToast(message);
        app->addHistory(QStringLiteral("✕"), message);
    };
    v.feuVertEnAttente = [app] {
        return app && (app->cascadeEchap().applique(CascadeEchap::Etape::outilEnAttente) ||
                       app->cascadeEchap().applique(CascadeEchap::Etape::actionPageEnAttente));
    };
    v.onConversationEtat = [app](bool ouverte) {
        if (app)
            app->addHistory(QStringLiteral("•"), ouverte ? L(QStringLiteral("Conversation ouverte."))
                                                         : L(QStringLiteral("Conversation raccrochée.")));
    };
    // Escape hangs the conversation up, then closes a short session.
    m_app.cascadeEchap().installer(
        CascadeEchap::Etape::conversation, [voix] { return voix && voix->enConversation(); },
        [voix] {
            if (voix)
                voix->stopRealtime();
        });
    m_app.cascadeEchap().installer(
        CascadeEchap::Etape::sessionRealtime, [voix] { return voix && voix->realtimeActive(); },
        [voix] {
            if (voix)
                voix->stopRealtime();
        });
    BusWx::observerEnTache(QString(NomsWx::wxToggleFocus), this,
                           [etat = QPointer<AppState>(&m_app)](const QVariant &) {
                               if (etat)
                                   TuilesUtilitaires::setFocus(*etat, !etat->tuiles().focusVisible());
                           });
    BusWx::observerEnTache(QString(NomsWx::wxToggleRealtime), this, [voix](const QVariant &) {
        if (voix)
            voix->setRealtimeMode(!voix->realtimeMode());
    });
    BusWx::observerEnTache(QString(NomsWx::wxRealtimeIndisponible), this, [voix](const QVariant &) {
        if (voix && voix->realtimeMode())
            voix->setRealtimeMode(false);
    });
    BusWx::observerEnTache(QString(NomsWx::wxBasculerConversation), this, [voix](const QVariant &) {
        if (voix)
            voix->basculerConversation();
    });
    SourcesMenuParDefaut::conversationOuverte = [voix] { return voix && voix->enConversation(); };
    // The terminal tick's notes reach the open conversation.
    m_app.posteTerminaux().crochets.annoncerAuHarlune = [app, voix](const QString &note) {
        return app && voix && annoncerAuHarlune(*app, *voix, note);
    };
}

bool VueRacine::annoncerAuHarlune(AppState &app, VoiceEngine &voix, const QString &note)
{
    if (app.headless || app.demoSeed || app.veilleuse() || !ReglageAnnoncesTaches::actif())
        return false;
    if (!voix.conversationLongue() || !voix.enConversation())
        return false;
    voix.annoncer(note);
    return true;
}

void VueRacine::annoncerLotRealtime(
    AppState &app, VoiceEngine *voix, const QList<EvenementAnnonce> &lot,
    const std::function<void(const QList<EvenementAnnonce> &)> &surAnnonceSansRealtime)
{
    if (lot.isEmpty())
        return;
    if (voix && voix->enConversation() && voix->conversationLongue()) {
        const QString note = NoteAnnonceRealtime::note(lot);
        if (!note.isEmpty())
            annoncerAuHarlune(app, *voix, note);
        return;
    }
    // No conversation, or only a push-to-talk turn: the news is spoken by the announcements'
    // own speaker, which the engine's reply settings do not silence; the night watch does.
    if (surAnnonceSansRealtime)
        surAnnonceSansRealtime(lot);
}

void VueRacine::installerAnnonces()
{
    QPointer<AppState> app(&m_app);
    QPointer<FXVocalBus> bus(fxVocal());
    ObservateurAnnonces::Branchements b;
    b.actif = [] { return ReglageAnnoncesTaches::actif(); };
    b.veilleuse = [app] { return app && app->veilleuse(); };
    b.occupe = [bus] {
        return bus && (bus->etatBord() == FXVocalBus::EtatBord::ecoute ||
                       bus->etatBord() == FXVocalBus::EtatBord::parole);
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
    b.effacer = [app](const QString &ligne) {
        if (app && app->hud().toast() == ligne)
            app->hud().setToast(std::nullopt);
    };
    // Into the open conversation, said by the model; otherwise by the announcements' own
    // speaker, which the engine's reply settings do not silence; the night watch does.
    QPointer<VoiceEngine> voix(this->voix());
    // The announcements' voice is made once the window is up, not at the first line.
    if (!m_app.headless && !m_app.demoSeed && ReglageAnnoncesTaches::actif())
        QTimer::singleShot(0, this, [] { TTSRepli::partage().preparer(); });
    b.surAnnonce = [app, voix](const QList<EvenementAnnonce> &evenements) {
        if (!app)
            return;
        annoncerLotRealtime(*app, voix, evenements, [app](const QList<EvenementAnnonce> &lot) {
            if (app->veilleuse() || !ReglageAnnoncesTaches::actif())
                return;
            TTSRepli::partage().dire(PhrasesRepli::phrase(lot));
        });
    };
    // Everything followed is at rest after finished tasks: the phone rings during the night watch.
    b.appelerAuTelephone = [app](const QString &motif) {
        if (app)
            RelaisAppeau::appelerAuTelephone(*app, motif);
    };
    m_annonces = std::make_unique<ObservateurAnnonces>(std::move(b));
    m_annonces->suivi().rapide = LivreurTuning::fastTest();
    ObservateurAnnonces *observateur = m_annonces.get();
    m_app.posteTerminaux().crochets.passeAnnonces = [observateur](const QDateTime &t) {
        observateur->passe(t);
    };
    // Ridaru's ear, for as long as the window shows, and the preferred host's threads for the palette.
    PosteChatHermes &chats = PosteChatHermes::de(m_app);
    chats.demarrerAbonnementNtfy();
    if (!m_app.headless)
        chats.fils().rafraichir(chats.hoteHermesPresenti(), false);
}

void VueRacine::detacherVoix(VoiceEngine &v)
{
    v.onFinalTranscript = {};
    v.onBargeIn = {};
    v.onRealtimeCommand = {};
    v.onRealtimeConfirm = {};
    v.onRealtimeIntent = {};
    v.onRealtimeError = {};
    v.onRealtimeSummary = {};
    v.onVoixBudget = {};
    v.onMicCourtesy = {};
    v.onSegmentFinal = {};
    v.onDictationEnded = {};
    v.terminerConversation(L(QStringLiteral("fenêtre fermée")));
    v.stopHandsFree();
    v.cancel();
    v.mondePourRealtime = {};
    v.feuVertEnAttente = {};
    v.onConversationEtat = {};
}

void VueRacine::teardown()
{
    if (!m_installee)
        return;
    m_installee = false;
    // 5. The monitors go; 6. the door closes and its endpoint file goes with it.
    m_app.choregraphe().sources.rendreLeClavier = nullptr;
    m_moniteurs.reset();
    if (m_annonces) {
        m_app.posteTerminaux().crochets.passeAnnonces = [](const QDateTime &) {};
        m_annonces.reset();
    }
    if (VoiceEngine *v = voix()) {
        detacherVoix(*v);
        SourcesMenuParDefaut::conversationOuverte = {};
        m_app.posteTerminaux().crochets.annoncerAuHarlune = [](const QString &) { return false; };
        m_app.cascadeEchap().installer(CascadeEchap::Etape::ecoute, {}, {});
        m_app.cascadeEchap().installer(CascadeEchap::Etape::conversation, {}, {});
        m_app.cascadeEchap().installer(CascadeEchap::Etape::sessionRealtime, {}, {});
    }
    AbonnementNtfyVivant::partage().arreter();
    if (m_porte.arreter)
        m_porte.arreter();
}
