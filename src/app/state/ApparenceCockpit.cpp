#include "state/ApparenceCockpit.h"

#include "platform/UserDefaults.h"

#include <QFileInfo>

#include <algorithm>

void ApparenceCockpit::setZenMode(bool valeur)
{
    if (valeur == m_zenMode)
        return;
    m_zenMode = valeur;
    emit zenModeChanged();
}

void ApparenceCockpit::setZenProgress(double valeur)
{
    if (valeur == m_zenProgress)
        return;
    m_zenProgress = valeur;
    emit zenProgressChanged();
}

void ApparenceCockpit::setThemeSombreActif(bool valeur)
{
    if (valeur == m_themeSombreActif)
        return;
    m_themeSombreActif = valeur;
    emit themeSombreActifChanged();
}

void ApparenceCockpit::setThemeTic(double valeur)
{
    if (valeur == m_themeTic)
        return;
    m_themeTic = valeur;
    emit themeTicChanged();
}

void ApparenceCockpit::setWallpaperURL(std::optional<QUrl> url)
{
    const bool change = url != m_wallpaperURL;
    m_wallpaperURL = std::move(url);
    UserDefaults::ouvrir()->setValue(QStringLiteral("wallpaperPath"),
                                     m_wallpaperURL ? m_wallpaperURL->toLocalFile() : QString());
    if (change)
        emit wallpaperURLChanged();
}

void ApparenceCockpit::setWallpaperDim(double valeur)
{
    const bool change = valeur != m_wallpaperDim;
    m_wallpaperDim = valeur;
    UserDefaults::ouvrir()->setValue(QStringLiteral("wallpaperDim"), valeur);
    if (change)
        emit wallpaperDimChanged();
}

void ApparenceCockpit::restoreWallpaper()
{
    const auto reglages = UserDefaults::ouvrir();
    const QString chemin = reglages->value(QStringLiteral("wallpaperPath")).toString();
    if (!chemin.isEmpty() && QFileInfo(chemin).isFile())
        setWallpaperURL(QUrl::fromLocalFile(chemin));
    const QVariant dim = reglages->value(QStringLiteral("wallpaperDim"));
    bool nombre = false;
    const double valeur = dim.toDouble(&nombre);
    if (dim.isValid() && nombre)
        setWallpaperDim(std::clamp(valeur, 0.2, 0.9));
}
