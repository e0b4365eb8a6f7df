#pragma once

#include <QObject>
#include <QUrl>

#include <optional>

// How the cockpit looks: the zen state and the theme's observable marks (their writers come
// with the zen and theme switches), and the canvas wallpaper with its dimming, kept in the
// user's settings. GUI thread only.
class ApparenceCockpit : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool zenMode READ zenMode NOTIFY zenModeChanged)
    Q_PROPERTY(double zenProgress READ zenProgress NOTIFY zenProgressChanged)
    Q_PROPERTY(bool themeSombreActif READ themeSombreActif NOTIFY themeSombreActifChanged)
    Q_PROPERTY(double themeTic READ themeTic NOTIFY themeTicChanged)
    // Empty when no wallpaper is shown.
    Q_PROPERTY(QUrl wallpaperURL READ wallpaperURLVue NOTIFY wallpaperURLChanged)
    Q_PROPERTY(double wallpaperDim READ wallpaperDim NOTIFY wallpaperDimChanged)
public:
    using QObject::QObject;

    bool zenMode() const { return m_zenMode; }
    void setZenMode(bool valeur);
    double zenProgress() const { return m_zenProgress; }
    void setZenProgress(double valeur);
    bool themeSombreActif() const { return m_themeSombreActif; }
    void setThemeSombreActif(bool valeur);
    double themeTic() const { return m_themeTic; }
    void setThemeTic(double valeur);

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
    void themeSombreActifChanged();
    void themeTicChanged();
    void wallpaperURLChanged();
    void wallpaperDimChanged();

private:
    QUrl wallpaperURLVue() const { return m_wallpaperURL.value_or(QUrl()); }

    bool m_zenMode = false;
    double m_zenProgress = 0;
    bool m_themeSombreActif = true;
    double m_themeTic = 0;
    std::optional<QUrl> m_wallpaperURL;
    double m_wallpaperDim = 0.38;
};
