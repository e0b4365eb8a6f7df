#include "state/ApparenceCockpit.h"

#include "cards/Palette.h"
#include "platform/UserDefaults.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>
#include <cmath>

ApparenceCockpit::ApparenceCockpit(QObject *parent) : QObject(parent) {}

ApparenceCockpit::~ApparenceCockpit() = default;

qint64 ApparenceCockpit::maintenantMs() const
{
    if (horlogeMs)
        return horlogeMs();
    static QElapsedTimer depart = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return depart.elapsed();
}

void ApparenceCockpit::setZen(bool voulu)
{
    if (voulu == m_zenMode)
        return;
    Palette::setZen(voulu);
    m_zenHideTasks.clear(); // their timers stop with them
    setZenMode(voulu);
    if (m_zenRevealAll) {
        m_zenRevealAll = false;
        emit zenRevealAllChanged();
    }
    if (!m_zenRevealedAgents.empty()) {
        m_zenRevealedAgents.clear();
        emit zenRevealedAgentsChanged();
    }
    driveZenProgress(voulu ? 1.0 : 0.0);
    UserDefaults::ouvrir()->setValue(QStringLiteral("zenMode"), voulu);
}

void ApparenceCockpit::restoreZen()
{
    const bool b = UserDefaults::ouvrir()->value(QStringLiteral("zenMode"), false).toBool();
    setZenMode(b);
    Palette::setZen(b);
    setZenProgress(b ? 1.0 : 0.0);
    Palette::setT(m_zenProgress);
}

double ApparenceCockpit::courbeZen(double g)
{
    if (g < 0.5)
        return 4 * g * g * g;
    return 1 - 0.5 * std::pow(2 - 2 * g, 3);
}

void ApparenceCockpit::driveZenProgress(double cible)
{
    m_zenDrive.reset();
    if (m_zenTimer)
        m_zenTimer->stop();
    const double d = std::abs(cible - m_zenProgress);
    if (d <= 0.0001) {
        Palette::setT(cible);
        return;
    }
    if (mouvementReduit && mouvementReduit()) {
        Palette::setT(cible);
        setZenProgress(cible);
        return;
    }
    m_zenDrive = Blend{m_zenProgress, cible, maintenantMs(), d * 550.0};
    if (!m_zenTimer) {
        m_zenTimer = std::make_unique<QTimer>();
        m_zenTimer->setInterval(pasZenMs);
        connect(m_zenTimer.get(), &QTimer::timeout, this, &ApparenceCockpit::etapeZen);
    }
    etapeZen();
    if (m_zenDrive)
        m_zenTimer->start();
}

void ApparenceCockpit::etapeZen()
{
    if (!m_zenDrive)
        return;
    const Blend b = *m_zenDrive;
    const double g = std::min(1.0, double(maintenantMs() - b.debutMs) / b.dureeMs);
    const double v = b.de + courbeZen(g) * (b.vers - b.de);
    Palette::setT(v);
    setZenProgress(v);
    if (g >= 1) {
        m_zenDrive.reset();
        if (m_zenTimer)
            m_zenTimer->stop();
    }
}

bool ApparenceCockpit::zenHidden(const QString &idCarte) const
{
    if (!m_zenMode || m_zenRevealAll)
        return false;
    static const QString prefixe = QStringLiteral("agent.");
    if (!idCarte.startsWith(prefixe))
        return false;
    const auto role = agentKindFromRaw(idCarte.mid(prefixe.size()));
    if (!role)
        return true;
    return !m_zenRevealedAgents.contains(*role);
}

void ApparenceCockpit::zenReveal(AgentKind role)
{
    m_zenHideTasks.erase(role);
    if (m_zenRevealedAgents.contains(role))
        return;
    m_zenRevealedAgents.insert(role);
    emit zenRevealedAgentsChanged();
}

void ApparenceCockpit::zenScheduleHide(AgentKind role)
{
    if (!m_zenMode)
        return;
    auto tache = std::make_shared<QTimer>();
    tache->setSingleShot(true);
    QTimer *brut = tache.get();
    connect(brut, &QTimer::timeout, this, [this, role, brut] {
        const auto it = m_zenHideTasks.find(role);
        if (it == m_zenHideTasks.end() || it->second.get() != brut)
            return;
        if (m_zenRevealedAgents.erase(role))
            emit zenRevealedAgentsChanged();
        // Released later: this is its own timeout.
        auto garde = std::move(it->second);
        m_zenHideTasks.erase(it);
        QTimer::singleShot(0, this, [garde] {});
    });
    m_zenHideTasks[role] = tache;
    tache->start(delaiMasquageMs);
}

void ApparenceCockpit::toggleZenRevealAll()
{
    m_zenRevealAll = !m_zenRevealAll;
    emit zenRevealAllChanged();
}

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

void ApparenceCockpit::setThemeRPG(bool valeur)
{
    if (valeur == m_themeRPG)
        return;
    m_themeRPG = valeur;
    emit themeRPGChanged();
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
