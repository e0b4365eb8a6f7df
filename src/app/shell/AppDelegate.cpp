#include "shell/AppDelegate.h"

#include "campaigns/LanceurCampagneVoix.h"
#include "campaigns/LanceurScenarioVoix.h"
#include "campaigns/SelftestVoix.h"
#include "mainwindow/OutilsVues.h"

#include "platform/CanalInstance.h"
#include "shell/AutotestsLancement.h"
#include "shell/BusWx.h"
#include "shell/CadrageFenetre.h"
#include "shell/ChronoPalette.h"
#include "shell/MenuActions.h"
#include "shell/ModuleResources.h"
#include "shell/NomsWx.h"

#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QTimer>

AppDelegate::AppDelegate(std::shared_ptr<SourcesMenu> sources, QObject *parent)
    : QObject(parent), m_menuActions(new MenuActions(std::move(sources), this))
{
}

AppDelegate::~AppDelegate()
{
    // With a screen reader on, Qt 6.4 crashes destroying a control that another object owns
    // than the one it is drawn in (a dialog's standard buttons, the menus' items), as its
    // visibility changes while the window goes. Hidden now, while everything around them still
    // stands, they have nothing left to change then.
    QList<QObject *> racines = m_engine ? m_engine->rootObjects() : QList<QObject *>();
    for (QWindow *fenetre : QGuiApplication::topLevelWindows())
        if (!racines.contains(fenetre))
            racines.append(fenetre);
    for (QObject *racine : std::as_const(racines))
        for (QQuickItem *item : racine->findChildren<QQuickItem *>())
            if (item->parentItem() && item->parent() != item->parentItem() && item->inherits("QQuickControl"))
                item->setVisible(false);
    // The window belongs to the engine; it goes first so no binding outlives its objects.
    m_engine.reset();
}

void AppDelegate::applicationWillFinishLaunching(CanalInstance *canal)
{
    if (!canal)
        return;
    connect(canal, &CanalInstance::urlRecue, this, [this](const QUrl &u) { handleURL(u.toString(QUrl::FullyEncoded)); });
    connect(canal, &CanalInstance::activationDemandee, this, &AppDelegate::activer);
}

void AppDelegate::handleURL(const QString &texte)
{
    const QUrl url(texte, QUrl::StrictMode);
    if (texte.isEmpty() || !url.isValid() || url.scheme().isEmpty())
        return;
    emit lienRecu(url);
    if (m_gestionnaireURL)
        m_gestionnaireURL(url);
}

namespace {

struct Racine {
    QUrl vue{QStringLiteral("qrc:/wexmoor/shell/RacineVide.qml")};
    QVariantMap proprietes;
};

Racine &racineInstallee()
{
    static Racine racine;
    return racine;
}

} // namespace

QUrl AppDelegate::racine() const { return racineInstallee().vue; }
QVariantMap AppDelegate::proprietesRacine() const { return racineInstallee().proprietes; }

void AppDelegate::installerRacine(const QUrl &vue, const QVariantMap &proprietes)
{
    racineInstallee() = {vue, proprietes};
}

void AppDelegate::buildMainMenu() { m_menuActions->reconstruire(); }

void AppDelegate::applicationDidFinishLaunching()
{
    ChronoPalette::demarrerSonde();

    QPointer<AppDelegate> moi(this);
    BusWx::observer(NomsWx::appLanguageChanged, this, [moi](const QVariant &) {
        // Later: the change usually comes from a menu item that is still being handled.
        QTimer::singleShot(0, qApp, [moi] {
            if (moi)
                moi->buildMainMenu();
        });
    });

    if (const auto logo = ModuleResources::url(QStringLiteral("logo-hub"), QStringLiteral("png")))
        if (!QImage(*logo).isNull())
            QGuiApplication::setWindowIcon(QIcon(*logo));

    TypesQml::enregistrer();
    m_engine = std::make_unique<QQmlApplicationEngine>();
    TypesQml::equiper(*m_engine);
    m_engine->rootContext()->setContextProperty(QStringLiteral("menus"), m_menuActions);
    m_engine->rootContext()->setContextProperty(QStringLiteral("shell"), this);
    m_engine->load(QUrl(QStringLiteral("qrc:/wexmoor/shell/Main.qml")));
    const auto racines = m_engine->rootObjects();
    m_window = racines.isEmpty() ? nullptr : qobject_cast<QQuickWindow *>(racines.first());
    if (!m_window)
        return;

    m_window->show();
    if (QScreen *ecran = QGuiApplication::primaryScreen())
        poserCadre(ecran->availableGeometry());
    auDevant();
    connect(m_window, &QWindow::xChanged, this, &AppDelegate::clampIntoVisibleFrame);
    connect(m_window, &QWindow::yChanged, this, &AppDelegate::clampIntoVisibleFrame);
    clampIntoVisibleFrame();

    LanceurScenarioVoix::installer();
    AutotestsLancement::lanceurs().selftestVoix = &VoixSelftest::lancer;
    LanceurCampagneVoix::installer();
    AutotestsLancement::demarrer(QProcessEnvironment::systemEnvironment(), [] { QGuiApplication::quit(); });

    QTimer::singleShot(400, this, [this] {
        if (m_window && m_window->screen())
            if (const auto r = CadrageFenetre::reajusterTard(m_window->screen()->availableGeometry(), m_window->frameGeometry()))
                poserCadre(*r);
        emit cadrageTardifFait();
    });
}

void AppDelegate::clampIntoVisibleFrame()
{
    if (!m_window || !m_window->screen())
        return;
    if (const auto r = CadrageFenetre::ramener(m_window->screen()->availableGeometry(), m_window->frameGeometry()))
        poserCadre(*r);
}

void AppDelegate::poserCadre(const QRect &cadre)
{
    // The rules speak of the outer frame; Qt places the content inside the decorations.
    m_window->setGeometry(cadre.marginsRemoved(m_window->frameMargins()));
}

void AppDelegate::auDevant()
{
    // Without a display there is no stacking order to change (and the platform says so on stderr).
    if (QGuiApplication::platformName() != QStringLiteral("offscreen"))
        m_window->raise();
    m_window->requestActivate();
}

void AppDelegate::activer()
{
    if (!m_window)
        return;
    if (m_window->visibility() == QWindow::Minimized)
        m_window->showNormal();
    else
        m_window->show();
    auDevant();
    emit activationFaite();
}
