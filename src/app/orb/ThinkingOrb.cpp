#include "orb/ThinkingOrb.h"

#include "orb/PeintreOrbe.h"
#include "platform/MouvementReduit.h"
#include "shell/Cadence.h"
#include "shell/ChronoPerf.h"

#include <QDateTime>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QScreen>

#include <cmath>

ThinkingOrb::ThinkingOrb(QQuickItem *parent) : QQuickPaintedItem(parent), m_reduire(MouvementReduit::actif())
{
    setAntialiasing(true);
    m_horloge.setTimerType(Qt::PreciseTimer);
    m_horloge.setSingleShot(true);
    connect(&m_horloge, &QTimer::timeout, this, [this] {
        update();
        armer();
    });
    connect(this, &ThinkingOrb::changed, this, &ThinkingOrb::miseAJour);
    connect(this, &QQuickItem::visibleChanged, this, &ThinkingOrb::miseAJour);
    // The "auto" ink follows the desktop's palette: a still orb is painted again when it turns.
    if (QCoreApplication *appli = QCoreApplication::instance())
        appli->installEventFilter(this);
    miseAJour();
}

bool ThinkingOrb::eventFilter(QObject *objet, QEvent *evenement)
{
    if (evenement->type() == QEvent::ApplicationPaletteChange && objet == QCoreApplication::instance() &&
        m_theme == QLatin1String("auto"))
        update();
    return QQuickPaintedItem::eventFilter(objet, evenement);
}

void ThinkingOrb::setEtat(const QString &brut)
{
    const auto e = OrbSpec::etatFromRaw(brut);
    if (!e || *e == m_etat)
        return;
    m_etat = *e;
    emit etatChanged();
    emit changed();
}

void ThinkingOrb::setTaille(int brut)
{
    const auto t = OrbSpec::tailleFromRaw(brut);
    if (!t || *t == m_taille)
        return;
    m_taille = *t;
    emit tailleChanged();
    emit changed();
}

void ThinkingOrb::setTheme(const QString &theme)
{
    if (theme == m_theme)
        return;
    m_theme = theme;
    emit themeChanged();
    emit changed();
}

void ThinkingOrb::setVitesse(double v)
{
    if (v == m_vitesse)
        return;
    m_vitesse = v;
    emit vitesseChanged();
    emit changed();
}

void ThinkingOrb::setPause(bool p)
{
    if (p == m_pause)
        return;
    m_pause = p;
    emit enPauseChanged();
    emit changed();
}

void ThinkingOrb::setAffichage(double d)
{
    if (d == m_affichage)
        return;
    m_affichage = d;
    emit coteAfficheChanged();
    emit changed();
}

void ThinkingOrb::setIntervalle(double s)
{
    if (s == m_intervalle)
        return;
    m_intervalle = s;
    emit intervalleMinChanged();
    emit changed();
}

void ThinkingOrb::setTempsFige(double t)
{
    if (t == m_fige || (std::isnan(t) && std::isnan(m_fige)))
        return;
    m_fige = t;
    emit tempsFigeChanged();
    emit changed();
}

void ThinkingOrb::setReduireMouvement(bool r)
{
    if (r == m_reduire)
        return;
    m_reduire = r;
    emit reduireMouvementChanged();
    emit changed();
}

void ThinkingOrb::setTeinte(const QColor &c)
{
    if (c == m_teinte)
        return;
    m_teinte = c;
    emit teinteChanged();
    emit changed();
}

bool ThinkingOrb::anime() const
{
    return std::isnan(m_fige) && !m_reduire && !m_pause;
}

double ThinkingOrb::secondesDepuis2001()
{
    // 978,307,200 s separate the Unix epoch from 1 January 2001 00:00 UTC.
    return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0 - 978307200.0;
}

double ThinkingOrb::tempsMontre() const
{
    if (!std::isnan(m_fige))
        return m_fige;
    const double v = resolvePreset(m_etat, m_taille).speed * m_vitesse;
    return anime() ? v * secondesDepuis2001() : 0.6 * v;
}

bool ThinkingOrb::encreClaire() const
{
    if (m_theme == QLatin1String("dark"))
        return true;
    if (m_theme == QLatin1String("light"))
        return false;
    return QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
}

void ThinkingOrb::miseAJour()
{
    const double S = double(int(m_taille));
    const double cote = m_affichage > 0 ? m_affichage : S;
    setImplicitSize(cote, cote);
    if (anime() && isVisible())
        armer();
    else
        m_horloge.stop();
    update();
}

void ThinkingOrb::armer()
{
    double ms = m_intervalle * 1000;
    if (!(ms > 0)) {
        const QScreen *ecran = QGuiApplication::primaryScreen();
        const double frequence = ecran && ecran->refreshRate() > 1 ? ecran->refreshRate() : 60;
        ms = 1000 / frequence;
    }
    // At the pace of the shared clock or slower, its frames fall on that clock's ticks, those
    // the working cards draw on: the window draws one frame for the orb and the cards together.
    // Under the software renderer, on the ticks they draw on there.
    const int pas = Cadence::ticsPour(this);
    if (ms < 0.9 * Cadence::periodeMs && pas == 1) {
        m_horloge.start(std::max(1, int(std::round(ms))));
        return;
    }
    const int tics = (std::max(1, int(std::lround(ms / Cadence::periodeMs))) + pas - 1) / pas * pas;
    m_horloge.start(Cadence::avantLeTic(ChronoPerf::maintenant(), tics));
}

void ThinkingOrb::paint(QPainter *painter)
{
    const double S = double(int(m_taille));
    const double D = m_affichage > 0 ? m_affichage : S;
    painter->save();
    painter->translate((width() - D) / 2, (height() - D) / 2);
    PeintreOrbe::peindre(*painter, orbFrame(m_etat, m_taille, tempsMontre()), S, D, encreClaire(), m_teinte);
    painter->restore();
}
