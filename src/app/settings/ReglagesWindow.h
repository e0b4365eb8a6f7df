#pragma once

#include "settings/SectionReglages.h"

#include <QObject>

#include <memory>
#include <optional>

class AppState;
class ConnectionsModel;
class QQmlEngine;
class QQuickWindow;
class ReglagesNavigation;

// The one settings window of the process: made at its first showing, only hidden when closed,
// so its page and open groups are still there when it comes back.
class ReglagesWindow : public QObject {
    Q_OBJECT
    // What the SSH and phone pages show of the connections, made at its first use.
    Q_PROPERTY(QObject *connexions READ connexionsVue CONSTANT)
public:
    static ReglagesWindow &partage();

    // Shows the window, on `section` when one is given, else on the page it shows.
    void present(std::optional<SectionReglages> section = std::nullopt);
    // Shows the window on the page of `sous`, scrolled to that part.
    void presentA(SousSectionReglages sous);
    // For the views: an exact section raw value, anything else keeps the page shown.
    Q_INVOKABLE void presenter(const QString &section = {});

    ReglagesNavigation &navigation() const { return *m_navigation; }
    QQuickWindow *fenetre() const { return m_fenetre; }
    ConnectionsModel &connexions();
    QObject *connexionsVue();

    // "wx.ouvrirReglages", whose optional text names the section, for as long as `app` lives.
    static void observerReglages(AppState &app);
    // The views' handle on the window (Wexmoor.Reglages / FenetreReglages).
    static void enregistrerTypesQml();

private:
    explicit ReglagesWindow(QObject *parent = nullptr);
    ~ReglagesWindow() override;
    void creer();
    void demonter();

    std::unique_ptr<ReglagesNavigation> m_navigation;
    // Used only when no main window's engine is there to share (its palette, its singletons).
    std::unique_ptr<QQmlEngine> m_moteurPropre;
    QQuickWindow *m_fenetre = nullptr;
    std::unique_ptr<ConnectionsModel> m_connexions;
};
