#pragma once

#include "orb/OrbSpec.h"

#include <QColor>
#include <QQuickPaintedItem>
#include <QTimer>

// The thinking orb as a view ("ThinkingOrb" of Wexmoor.Orbe): the frame of the current moment
// of its state and size, painted again at the display's pace or at most once per
// `intervalleMin`; a still frame when paused, when motion is reduced, or at `tempsFige`.
// Its time is the clock's (seconds since 1 January 2001 UTC) times the pace, so two orbs of
// one state move in step and an orb shown again resumes where the clock is.
class ThinkingOrb : public QQuickPaintedItem {
    Q_OBJECT
    Q_PROPERTY(QString etat READ etat WRITE setEtat NOTIFY etatChanged)
    Q_PROPERTY(int taille READ taille WRITE setTaille NOTIFY tailleChanged)
    // "auto" (the desktop's palette), "dark" (light ink) or "light" (dark ink).
    Q_PROPERTY(QString theme READ theme WRITE setTheme NOTIFY themeChanged)
    Q_PROPERTY(double vitesse READ vitesse WRITE setVitesse NOTIFY vitesseChanged)
    Q_PROPERTY(bool enPause READ pause WRITE setPause NOTIFY enPauseChanged)
    // 0 or less: the nominal edge.
    Q_PROPERTY(double coteAffiche READ affichage WRITE setAffichage NOTIFY coteAfficheChanged)
    // Seconds; 0 or less: one frame per display refresh.
    Q_PROPERTY(double intervalleMin READ intervalle WRITE setIntervalle NOTIFY intervalleMinChanged)
    // A fixed moment shown instead of the clock, unchanged by the pace; NaN: none.
    Q_PROPERTY(double tempsFige READ tempsFige WRITE setTempsFige NOTIFY tempsFigeChanged)
    Q_PROPERTY(bool reduireMouvement READ reduireMouvement WRITE setReduireMouvement NOTIFY reduireMouvementChanged)
    // Multiplies every colour of the orb.
    Q_PROPERTY(QColor teinte READ teinte WRITE setTeinte NOTIFY teinteChanged)
    Q_PROPERTY(QString label READ label NOTIFY changed)
    Q_PROPERTY(bool anime READ anime NOTIFY changed)
public:
    explicit ThinkingOrb(QQuickItem *parent = nullptr);

    QString etat() const { return OrbSpec::toRaw(m_etat); }
    void setEtat(const QString &brut);
    int taille() const { return int(m_taille); }
    void setTaille(int brut);
    QString theme() const { return m_theme; }
    void setTheme(const QString &theme);
    double vitesse() const { return m_vitesse; }
    void setVitesse(double v);
    bool pause() const { return m_pause; }
    void setPause(bool p);
    double affichage() const { return m_affichage; }
    void setAffichage(double d);
    double intervalle() const { return m_intervalle; }
    void setIntervalle(double s);
    double tempsFige() const { return m_fige; }
    void setTempsFige(double t);
    bool reduireMouvement() const { return m_reduire; }
    void setReduireMouvement(bool r);
    QColor teinte() const { return m_teinte; }
    void setTeinte(const QColor &c);
    QString label() const { return OrbSpec::label(m_etat); }
    // The clock moves the orb: neither frozen, paused nor reduced.
    bool anime() const;
    // The time the frame painted now shows.
    Q_INVOKABLE double tempsMontre() const;
    bool encreClaire() const;

    void paint(QPainter *painter) override;
    bool eventFilter(QObject *objet, QEvent *evenement) override;

    // Seconds since 1 January 2001 00:00 UTC.
    static double secondesDepuis2001();

signals:
    // Any of the values below changed.
    void changed();
    void etatChanged();
    void tailleChanged();
    void themeChanged();
    void vitesseChanged();
    void enPauseChanged();
    void coteAfficheChanged();
    void intervalleMinChanged();
    void tempsFigeChanged();
    void reduireMouvementChanged();
    void teinteChanged();


private:
    void miseAJour();
    // The timer set for the next frame.
    void armer();

    OrbState m_etat = OrbState::breathing;
    OrbSize m_taille = OrbSize::px64;
    QString m_theme = QStringLiteral("auto");
    double m_vitesse = 1;
    bool m_pause = false;
    double m_affichage = 0;
    double m_intervalle = 0;
    double m_fige = qQNaN();
    bool m_reduire = false;
    QColor m_teinte = Qt::white;
    QTimer m_horloge;
};
