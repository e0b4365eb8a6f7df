#pragma once

#include "shell/AgentKind.h"
#include "shell/Crochet.h"

#include <QObject>
#include <QUrl>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>

class QTimer;

// How the cockpit looks: the zen state and the theme's observable marks (their writers come
// with the zen and theme switches), and the canvas wallpaper with its dimming, kept in the
// user's settings. GUI thread only.
class ApparenceCockpit : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool zenMode READ zenMode NOTIFY zenModeChanged)
    Q_PROPERTY(double zenProgress READ zenProgress NOTIFY zenProgressChanged)
    Q_PROPERTY(bool zenRevealAll READ zenRevealAll NOTIFY zenRevealAllChanged)
    Q_PROPERTY(bool themeSombreActif READ themeSombreActif NOTIFY themeSombreActifChanged)
    Q_PROPERTY(double themeTic READ themeTic NOTIFY themeTicChanged)
    Q_PROPERTY(bool themeRPG READ themeRPG NOTIFY themeRPGChanged)
    // Empty when no wallpaper is shown.
    Q_PROPERTY(QUrl wallpaperURL READ wallpaperURLVue NOTIFY wallpaperURLChanged)
    Q_PROPERTY(double wallpaperDim READ wallpaperDim NOTIFY wallpaperDimChanged)
public:
    explicit ApparenceCockpit(QObject *parent = nullptr);
    ~ApparenceCockpit() override;

    bool zenMode() const { return m_zenMode; }
    void setZenMode(bool valeur);
    double zenProgress() const { return m_zenProgress; }
    void setZenProgress(double valeur);

    // Zen mode: the palette slides to its calm colours and the crew cards hide, but those
    // revealed while a job of theirs runs, or all of them on request. Remembered under "zenMode".
    Q_INVOKABLE void setZen(bool voulu);
    void restoreZen();
    bool zenRevealAll() const { return m_zenRevealAll; }
    Q_INVOKABLE void toggleZenRevealAll();
    const std::set<AgentKind> &zenRevealedAgents() const { return m_zenRevealedAgents; }
    Q_INVOKABLE bool zenHidden(const QString &idCarte) const;
    void zenReveal(AgentKind role);
    void zenScheduleHide(AgentKind role);

    // Time and motion the blend reads; a steady clock in milliseconds and "no" when left out.
    Crochet<qint64()> horlogeMs{"ApparenceCockpit::horlogeMs"};
    Crochet<bool()> mouvementReduit{"ApparenceCockpit::mouvementReduit"};
    static constexpr int pasZenMs = 33;
    static constexpr int delaiMasquageMs = 6000;
    // One step of the running blend (the timer's tick; tests call it with their own clock).
    void etapeZen();
    bool zenEnCours() const { return m_zenDrive.has_value(); }
    // The eased amount at g in [0, 1].
    static double courbeZen(double g);
    bool themeSombreActif() const { return m_themeSombreActif; }
    void setThemeSombreActif(bool valeur);
    double themeTic() const { return m_themeTic; }
    void setThemeTic(double valeur);
    bool themeRPG() const { return m_themeRPG; }
    void setThemeRPG(bool valeur);

    const std::optional<QUrl> &wallpaperURL() const { return m_wallpaperURL; }
    // Stores the file's path under "wallpaperPath" (empty when none) at every assignment.
    void setWallpaperURL(std::optional<QUrl> url);
    double wallpaperDim() const { return m_wallpaperDim; }
    // Stored as a number under "wallpaperDim".
    void setWallpaperDim(double valeur);
    // Once, at start-up: a stored path whose file still exists, and the stored dimming kept
    // within 0.2…0.9; what is missing keeps its initial value.
    void restoreWallpaper();

signals:
    void zenModeChanged();
    void zenProgressChanged();
    void zenRevealAllChanged();
    void zenRevealedAgentsChanged();
    void themeSombreActifChanged();
    void themeTicChanged();
    void themeRPGChanged();
    void wallpaperURLChanged();
    void wallpaperDimChanged();

private:
    QUrl wallpaperURLVue() const { return m_wallpaperURL.value_or(QUrl()); }
    void driveZenProgress(double cible);
    qint64 maintenantMs() const;

    struct Blend {
        double de = 0;
        double vers = 0;
        qint64 debutMs = 0;
        double dureeMs = 0;
    };
    std::optional<Blend> m_zenDrive;
    std::unique_ptr<QTimer> m_zenTimer;
    std::map<AgentKind, std::shared_ptr<QTimer>> m_zenHideTasks;
    bool m_zenRevealAll = false;
    std::set<AgentKind> m_zenRevealedAgents;

    bool m_zenMode = false;
    double m_zenProgress = 0;
    bool m_themeSombreActif = true;
    double m_themeTic = 0;
    bool m_themeRPG = false;
    std::optional<QUrl> m_wallpaperURL;
    double m_wallpaperDim = 0.38;
};
