#pragma once

#include <QObject>
#include <QRect>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <memory>

class CanalInstance;
class MenuActions;
class QQmlApplicationEngine;
class QQuickWindow;
class SourcesMenu;

// Opens the one main window with its menu bar, keeps it on screen, and takes the requests of
// later launches (come to the front, open a wexmoor:// link).
class AppDelegate : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QUrl racine READ racine CONSTANT)
    Q_PROPERTY(QVariantMap proprietesRacine READ proprietesRacine CONSTANT)
public:
    explicit AppDelegate(std::shared_ptr<SourcesMenu> sources = {}, QObject *parent = nullptr);
    ~AppDelegate() override;

    // Before the window: links that arrive from now on are handled.
    void applicationWillFinishLaunching(CanalInstance *canal);
    // Menu, icon, window, self-tests, late re-fit.
    void applicationDidFinishLaunching();

    // A link handed over by the system or by a later launch; anything that is not a URL is ignored.
    void handleURL(const QString &texte);
    // Who handles links (the OAuth completion); until one is installed links are only announced.
    void setGestionnaireURL(std::function<void(const QUrl &)> gestionnaire) { m_gestionnaireURL = std::move(gestionnaire); }

    // Brings the main window to the front.
    void activer();

    QQuickWindow *window() const { return m_window; }
    MenuActions *menuActions() const { return m_menuActions; }
    // The root view the window hosts and what it is given; an empty canvas until the root
    // view installs itself (before launch ends).
    QUrl racine() const;
    QVariantMap proprietesRacine() const;
    static void installerRacine(const QUrl &vue, const QVariantMap &proprietes = {});

    void clampIntoVisibleFrame();

signals:
    void lienRecu(const QUrl &url);
    void activationFaite();
    void cadrageTardifFait();

private:
    void buildMainMenu();
    void poserCadre(const QRect &cadre);
    void auDevant();

    QQuickWindow *m_window = nullptr;
    MenuActions *m_menuActions = nullptr;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    std::function<void(const QUrl &)> m_gestionnaireURL;
};
