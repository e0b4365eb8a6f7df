#include "settings/ReglagesWindow.h"

#include "integrations/ConnectionsModel.h"
#include "hosts/AppairageRavinelModel.h"
#include "hosts/ImageQRAppairage.h"
#include "settings/DefautsReglages.h"
#include "settings/ModeleLangue.h"
#include "settings/ModeleMisesAJour.h"
#include "settings/ModeleRaccourcis.h"
#include "settings/ModeleVeilleuse.h"
#include "settings/ModeleResumes.h"
#include "settings/ModeleSon.h"
#include "settings/BandeFondTheme.h"
#include "settings/ModeleApparence.h"
#include "settings/ReglagesNavigation.h"
#include "settings/RosterPanneau.h"
#include "settings/SectionAgents.h"
#include "settings/FeuilleLoginCompte.h"
#include "settings/SessionsReprenables.h"
#include "shell/BusWx.h"
#include "shell/NomsWx.h"
#include "state/AppState.h"
#include "voice/VoiceEngine.h"
#include "voicesettings/PanneauVoix.h"
#include "voicesettings/ReglagesVoixStore.h"
#include "voicesettings/SelecteurVoix.h"
#include "voicesettings/SondeMicro.h"

#include <QGuiApplication>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QScreen>
#include <QtQml>

#include <utility>

ReglagesWindow::ReglagesWindow(QObject *parent)
    : QObject(parent), m_navigation(std::make_unique<ReglagesNavigation>(SectionReglages::voix))
{
}

// The window goes before the engine that made it. Once the application object is going, its
// font and screen services are already gone: tearing the pages down then would lay their texts
// out again against them, so the process's end takes the window with it instead.
ReglagesWindow::~ReglagesWindow()
{
    if (QCoreApplication::closingDown()) {
        (void)m_moteurPropre.release();
        return;
    }
    delete m_fenetre;
}

ReglagesWindow &ReglagesWindow::partage()
{
    static ReglagesWindow *const instance = [] {
        auto *w = new ReglagesWindow(qApp);
        qAddPostRoutine([] { partage().demonter(); });
        return w;
    }();
    return *instance;
}

// Run as the application object begins to go, while its fonts are still there: a page item
// torn down later, losing its parent, lays its text out again and aborts the process.
void ReglagesWindow::demonter()
{
    delete std::exchange(m_fenetre, nullptr);
    m_moteurPropre.reset();
    // The rows a page made again wait on an event loop that has ended.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void ReglagesWindow::present(std::optional<SectionReglages> section)
{
    if (section)
        m_navigation->aller(*section);
    // Changes made elsewhere while it was hidden show when it comes back.
    if (m_fenetre && !m_fenetre->isVisible())
        ReglagesVoixStore::partage().recharger();
    if (!m_fenetre)
        creer();
    if (!m_fenetre)
        return;
    // Closed, then shown again: the pages show fresh values.
    if (!m_fenetre->isVisible() && m_connexions)
        m_connexions->reload();
    m_fenetre->show();
    m_fenetre->raise();
    m_fenetre->requestActivate();
}

void ReglagesWindow::presentA(SousSectionReglages sous)
{
    m_navigation->allerA(sous);
    present();
}

void ReglagesWindow::presenter(const QString &section) { present(SectionsReglages::fromRaw(section)); }

// Not at start-up: its first reading looks up every key.
ConnectionsModel &ReglagesWindow::connexions()
{
    if (!m_connexions)
        m_connexions = std::make_unique<ConnectionsModel>();
    return *m_connexions;
}

QObject *ReglagesWindow::connexionsVue() { return &connexions(); }

void ReglagesWindow::creer()
{
    QWindow *principale = nullptr;
    for (QWindow *w : QGuiApplication::topLevelWindows())
        if (w->objectName() == QStringLiteral("fenetrePrincipale"))
            principale = w;
    QQmlEngine *moteur = principale ? qmlEngine(principale) : nullptr;
    if (!moteur) {
        m_moteurPropre = std::make_unique<QQmlEngine>();
        moteur = m_moteurPropre.get();
    }
    QQmlComponent composant(moteur, QUrl(QStringLiteral("qrc:/wexmoor/settings/ReglagesFenetre.qml")));
    // Qt 6.4 crashes creating from a component that failed to load: no window then, and why.
    if (!composant.isReady()) {
        qWarning().noquote() << composant.errorString();
        return;
    }
    QObject *objet = composant.createWithInitialProperties(
        {{QStringLiteral("navigation"), QVariant::fromValue<QObject *>(m_navigation.get())}});
    auto *fenetre = qobject_cast<QQuickWindow *>(objet);
    if (!fenetre) {
        qWarning().noquote() << composant.errorString();
        delete objet;
        return;
    }
    QQmlEngine::setObjectOwnership(fenetre, QQmlEngine::CppOwnership);
    // A window of the cockpit's: a window manager keeps it above the main window, where a menu
    // item that opens it shows it, rather than behind.
    if (principale)
        fenetre->setTransientParent(principale);
    // Centred once; later showings keep wherever the user left it.
    if (QScreen *ecran = principale ? principale->screen() : QGuiApplication::primaryScreen()) {
        QRect cadre(QPoint(), fenetre->size());
        cadre.moveCenter(ecran->availableGeometry().center());
        fenetre->setPosition(cadre.topLeft());
    }
    // Hidden, it hands the keyboard back to the cockpit, as closing a window does on a desktop
    // with a window manager; without one the keyboard would go nowhere.
    connect(fenetre, &QWindow::visibleChanged, this, [retour = QPointer<QWindow>(principale)](bool visible) {
        if (!visible && retour && retour->isVisible())
            retour->requestActivate();
    });
    m_fenetre = fenetre;
}

void ReglagesWindow::observerReglages(AppState &app)
{
    ReglagesVoixStore::partage().lier(dynamic_cast<VoiceEngine *>(&app.parole()));
    // A key saved here unlocks what it serves at once: the brains and the integrations read the
    // keys again, and the capabilities card with them.
    connect(&ReglagesVoixStore::partage(), &ReglagesVoixStore::cleEnregistree, &app,
            [&app] { app.refreshIntegrations(); });
    BusWx::observer(QString(NomsWx::wxOuvrirReglages), &app, [](const QVariant &objet) {
        // A payload that is not a text keeps the page shown.
        if (objet.typeId() != QMetaType::QString) {
            partage().present();
            return;
        }
        // A part of a page ("cles") opens its page at that part.
        if (const auto sous = SectionsReglages::sousFromRaw(objet.toString())) {
            partage().presentA(*sous);
            return;
        }
        partage().present(SectionsReglages::resoudre(objet.toString()));
    });
    SectionAgents::brancher(app);
}

void ReglagesWindow::enregistrerTypesQml()
{
    qmlRegisterSingletonInstance("Wexmoor.Reglages", 1, 0, "FenetreReglages", &partage());
    qmlRegisterSingletonInstance("Wexmoor.Reglages", 1, 0, "Defauts", &DefautsReglages::partage());
    qmlRegisterType<ModeleRaccourcis>("Wexmoor.Reglages", 1, 0, "ModeleRaccourcis");
    qmlRegisterType<ModeleVeilleuse>("Wexmoor.Reglages", 1, 0, "ModeleVeilleuse");
    qmlRegisterType<ModeleLangue>("Wexmoor.Reglages", 1, 0, "ModeleLangue");
    qmlRegisterType<ModeleMisesAJour>("Wexmoor.Reglages", 1, 0, "ModeleMisesAJour");
    qmlRegisterType<ModeleSon>("Wexmoor.Reglages", 1, 0, "ModeleSon");
    qmlRegisterType<ModeleResumes>("Wexmoor.Reglages", 1, 0, "ModeleResumes");
    qmlRegisterType<ModeleApparence>("Wexmoor.Reglages", 1, 0, "ModeleApparence");
    qmlRegisterType<BandeFondTheme>("Wexmoor.Reglages", 1, 0, "BandeFondTheme");
    qmlRegisterType<AppairageRavinelModel>("Wexmoor.Reglages", 1, 0, "AppairageRavinel");
    qmlRegisterType<ImageQRAppairage>("Wexmoor.Reglages", 1, 0, "ImageQR");
    qmlRegisterType<SectionAgents>("Wexmoor.Reglages", 1, 0, "SectionAgents");
    qmlRegisterType<RosterPanneau>("Wexmoor.Reglages", 1, 0, "RosterPanneau");
    qmlRegisterType<PanneauVoix>("Wexmoor.Reglages", 1, 0, "PanneauVoix");
    qmlRegisterType<SelecteurVoix>("Wexmoor.Reglages", 1, 0, "SelecteurVoixModele");
    qmlRegisterUncreatableType<ReglagesVoixStore>("Wexmoor.Reglages", 1, 0, "ReglagesVoixStore", QString());
    qmlRegisterUncreatableType<SondeMicro>("Wexmoor.Reglages", 1, 0, "SondeMicro", QString());
    qmlRegisterType<SessionsReprenables>("Wexmoor.Reglages", 1, 0, "SessionsReprenables");
    qmlRegisterType<FeuilleLoginCompte>("Wexmoor.Reglages", 1, 0, "FeuilleLoginCompte");
}
