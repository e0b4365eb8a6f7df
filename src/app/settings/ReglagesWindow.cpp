#include "settings/ReglagesWindow.h"

#include "settings/DefautsReglages.h"
#include "settings/FeuilleLoginCompte.h"
#include "settings/ReglagesNavigation.h"
#include "settings/SessionsReprenables.h"
#include "shell/BusWx.h"
#include "shell/NomsWx.h"
#include "state/AppState.h"

#include <QGuiApplication>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QScreen>
#include <QtQml>

ReglagesWindow::ReglagesWindow(QObject *parent)
    : QObject(parent), m_navigation(std::make_unique<ReglagesNavigation>(SectionReglages::voix))
{
}

// The window goes before the engine that made it.
ReglagesWindow::~ReglagesWindow() { delete m_fenetre; }

ReglagesWindow &ReglagesWindow::partage()
{
    static ReglagesWindow *const instance = new ReglagesWindow(qApp);
    return *instance;
}

void ReglagesWindow::present(std::optional<SectionReglages> section)
{
    if (section)
        m_navigation->aller(*section);
    if (!m_fenetre)
        creer();
    if (!m_fenetre)
        return;
    m_fenetre->show();
    m_fenetre->raise();
    m_fenetre->requestActivate();
}

void ReglagesWindow::presenter(const QString &section) { present(SectionsReglages::fromRaw(section)); }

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
    QObject *objet = composant.createWithInitialProperties(
        {{QStringLiteral("navigation"), QVariant::fromValue<QObject *>(m_navigation.get())}});
    auto *fenetre = qobject_cast<QQuickWindow *>(objet);
    if (!fenetre) {
        qWarning().noquote() << composant.errorString();
        delete objet;
        return;
    }
    QQmlEngine::setObjectOwnership(fenetre, QQmlEngine::CppOwnership);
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
    BusWx::observer(QString(NomsWx::wxOuvrirReglages), &app, [](const QVariant &objet) {
        // A payload that is not a text keeps the page shown.
        if (objet.typeId() != QMetaType::QString) {
            partage().present();
            return;
        }
        partage().present(SectionsReglages::resoudre(objet.toString()));
    });
}

void ReglagesWindow::enregistrerTypesQml()
{
    qmlRegisterSingletonInstance("Wexmoor.Reglages", 1, 0, "FenetreReglages", &partage());
    qmlRegisterSingletonInstance("Wexmoor.Reglages", 1, 0, "Defauts", &DefautsReglages::partage());
    qmlRegisterType<SessionsReprenables>("Wexmoor.Reglages", 1, 0, "SessionsReprenables");
    qmlRegisterType<FeuilleLoginCompte>("Wexmoor.Reglages", 1, 0, "FeuilleLoginCompte");
}
