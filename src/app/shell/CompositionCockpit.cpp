#include "shell/CompositionCockpit.h"

#include "browser/BrancherNavigateur.h"
#include "door/PorteApplication.h"
#include "hosts/HotesStore.h"
#include "integrations/LienEntrant.h"
#include "integrations/Secrets.h"
#include "intents/PreConfiance.h"
#include "mainwindow/VueRacine.h"
#include "platform/CanalInstance.h"
#include "shell/AppDelegate.h"
#include "state/AppState.h"
#include "terminals/PosteTerminaux.h"
#include "voice/VoiceEngine.h"
#include "voice/VoixSysteme.h"

#include <QDir>
#include <QTimer>

CompositionCockpit::CompositionCockpit(Lancement lancement)
{
    // The one state of the cockpit: restores the session and saves it on quit and SIGTERM.
    // Built before the instance channel opens, so a running cockpit always has it.
    // The voice engine speaks the cockpit's replies aloud.
    AppState::Options options;
    options.parole = creerVoiceEngineCockpit();
    etat_ = std::make_unique<AppState>(std::move(options));
    AppState &etat = *etat_;
    // A local claude or codex starts in a folder already trusted in the tool's own settings.
    etat.posteTerminaux().crochets.accorderPreConfiance = [](const AgentCLI &cli, const QString &dossier,
                                                             const QString &home) {
        return PreConfiance::accorder(cli, dossier, home).avertissement;
    };
    BrancherNavigateur::brancher(etat);
    // The control door opens with the root view's set-up and closes at its teardown.
    porte_ = std::make_unique<PorteApplication>(etat);
    PorteApplication *porte = porte_.get();
    vueRacine_ =
        std::make_unique<VueRacine>(etat, VueRacine::Porte{.demarrer = [porte] { porte->demarrerPorte(); },
                                                           .arreter = [porte] { porte->arreterPorte(); }});
    AppDelegate::installerRacine(
        QUrl(QStringLiteral("qrc:/wexmoor/mainwindow/ContentView.qml")),
        {{QStringLiteral("app"), QVariant::fromValue<QObject *>(&etat)},
         {QStringLiteral("vueRacine"), QVariant::fromValue<QObject *>(vueRacine_.get())}});

    canal_ = std::make_unique<CanalInstance>();
    if (lancement.verrouTenu)
        canal_->ecouter(lancement.dossierEtat);

    delegue_ = std::make_unique<AppDelegate>();
    AppDelegate *delegue = delegue_.get();
    delegue->applicationWillFinishLaunching(canal_.get());
    // The tokens are read from the keychain off the GUI thread before anyone asks.
    Secrets::prechargerJetons();
    // An authorisation ends with a wexmoor://oauth/… link.
    delegue->setGestionnaireURL([&etat](const QUrl &url) { LienEntrant::recevoir(etat, url); });
    porte->vue = [delegue] { return delegue->window(); };
    QTimer::singleShot(0, delegue, [delegue, &etat, liens = std::move(lancement.liens)] {
        delegue->applicationDidFinishLaunching();
        etat.hotes().charger(QDir::homePath());
        for (const QString &lien : liens)
            delegue->handleURL(lien);
    });
}

CompositionCockpit::~CompositionCockpit()
{
    vueRacine_->teardown();
    delegue_.reset();
    canal_.reset();
    vueRacine_.reset();
    porte_.reset();
    etat_.reset();
}
