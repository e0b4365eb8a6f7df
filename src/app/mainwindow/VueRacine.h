#pragma once

#include "shell/Crochet.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class AppState;
class FXVocalBus;
class ObservateurAnnonces;
class VoiceEngine;
struct EvenementAnnonce;
class MoniteursRacine;
class QQuickItem;
class QQuickWindow;

// The root view's set-up and teardown: what ties the state to the window when the root is
// first shown (the control door, the keyboard and scroll monitors, the voice callbacks, the
// settings links, the ntfy subscription, the campaigns) and what leaves with it.
class VueRacine : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject *app READ appObjet CONSTANT)
    // The tmux sessions that outlived the previous quit, for the welcome card.
    Q_PROPERTY(QObject *survivants READ survivantsObjet CONSTANT)
    // The command palette and the in-app guide of the state.
    Q_PROPERTY(QObject *surface READ surfaceObjet CONSTANT)
    Q_PROPERTY(QObject *guide READ guideObjet CONSTANT)
    // The tutorial certificate: its panel, its progress and its diploma.
    Q_PROPERTY(QObject *brevet READ brevetObjet CONSTANT)
    // The voice engine, when the cockpit speaks through one (absent in most tests).
    Q_PROPERTY(QObject *voix READ voixObjet CONSTANT)
    Q_PROPERTY(QObject *fxVocal READ fxVocalObjet CONSTANT)
public:
    struct Porte {
        Crochet<void()> demarrer{"VueRacine::Porte::demarrer"};
        Crochet<void()> arreter{"VueRacine::Porte::arreter"};
    };
    VueRacine(AppState &app, Porte porte, QObject *parent = nullptr);
    ~VueRacine() override;

    QObject *appObjet() const;
    QObject *survivantsObjet() const;
    QObject *surfaceObjet() const;
    QObject *guideObjet() const;
    QObject *brevetObjet() const;
    // The tutorial panel's button: the mission's phrase into the command bar.
    Q_INVOKABLE void poserDansLaBarre(const QString &texte);
    QObject *voixObjet() const;
    QObject *fxVocalObjet() const;
    // Every way out of the welcome card goes through here first.
    Q_INVOKABLE void fermerAccueil();
    // The welcome's loader, as it takes the keyboard (`present`) and once it has unloaded:
    // traced on standard error under WX_TRACE_ACCUEIL=1, for the journeys to wait on.
    Q_INVOKABLE void tracerAccueil(QQuickItem *chargeur, bool present);
    // The Escape cascade (the microphone's cancel badge).
    Q_INVOKABLE bool annulerCourant();
    // The toast's undo, run once; the toast goes with it.
    Q_INVOKABLE void annulerToast();
    // Before the window quits: what the disk still refuses after a last try, and its notice.
    Q_INVOKABLE QStringList ecrituresAvantDeQuitter();
    Q_INVOKABLE QString avisEcrituresPerdues(const QStringList &perdues) const;
    AppState &app() const { return m_app; }

    // Once, on the root's first appearance in `fenetre`.
    Q_INVOKABLE void setup(QQuickWindow *fenetre);
    // When the root leaves the window.
    Q_INVOKABLE void teardown();

    MoniteursRacine *moniteurs() const { return m_moniteurs.get(); }
    bool installee() const { return m_installee; }
    VoiceEngine *voix() const;
    FXVocalBus *fxVocal() const;
    ObservateurAnnonces *annonces() const { return m_annonces.get(); }

    // A note for the open conversation, unless the cockpit keeps quiet; true when it took it.
    static bool annoncerAuHarlune(AppState &app, VoiceEngine &voix, const QString &note);
    // The voice engine let go of at teardown. Its speech and realtime callbacks are cleared
    // before the conversation ends, so the hang-up is written in the history but no closing
    // summary reaches it.
    static void detacherVoix(VoiceEngine &voix);
    // Released task news: one note into the long conversation when it is open, else the
    // observer's other speaker.
    static void
    annoncerLotRealtime(AppState &app, VoiceEngine *voix, const QList<EvenementAnnonce> &lot,
                        const std::function<void(const QList<EvenementAnnonce> &)> &surAnnonceSansRealtime);

private:
    void installerAnnonces();
    void installerRealtime(VoiceEngine &v);

    AppState &m_app;
    Porte m_porte;
    std::unique_ptr<MoniteursRacine> m_moniteurs;
    // Task announcements, on the terminal tick.
    std::unique_ptr<ObservateurAnnonces> m_annonces;
    // Waits for a screen reader to join before reading what was announced at launch.
    struct AttenteLecteur;
    std::unique_ptr<AttenteLecteur> m_attenteLecteur;
    bool m_installee = false;
};
