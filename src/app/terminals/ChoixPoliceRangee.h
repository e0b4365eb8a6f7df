#pragma once

#include "kit/theme/PoliceMono.h"

#include <QObject>
#include <QFont>
#include <QString>
#include <QVariantList>

#include <functional>
#include <optional>

class QSettings;

// The settings row where the terminal face is chosen: follow the theme, or one face
// explicitly. The view (ChoixPoliceRangee.qml) only lays out what this exposes.
class ChoixPoliceRangee : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString titre READ titre NOTIFY change)
    Q_PROPERTY(QString sousTitre READ sousTitre NOTIFY change)
    Q_PROPERTY(QVariantList boutons READ boutons NOTIFY change)
    Q_PROPERTY(QString noteCouverture READ noteCouverture NOTIFY change)
    Q_PROPERTY(QString noteManquante READ noteManquante NOTIFY change)
public:
    ChoixPoliceRangee(QSettings &reglages, PoliceMono themeCourant, QObject *parent = nullptr);
    // Follows the theme in force: asks `theme` again at every "wx.themeCouleurs" notice.
    ChoixPoliceRangee(QSettings &reglages, std::function<PoliceMono()> theme, QObject *parent = nullptr);

    std::optional<PoliceMono> choix() const { return m_choix; }
    PoliceMono effective() const { return m_choix.value_or(m_themeCourant); }

    QString titre() const;
    QString sousTitre() const;
    // {titre, detail, choisi, police, policeDetail} for "Suit le thème" then each face; each
    // button's fonts are its own face (the theme's for the first).
    QVariantList boutons() const;
    QString noteCouverture() const;
    QString noteManquante() const;

    // Index 0 follows the theme; 1… chooses a face in catalogue order. The choice is stored
    // and "wx.themeCouleurs" posted, so that views and terminals ask for their fonts again.
    Q_INVOKABLE void choisir(int index);
    // The row is shown again: the choice and the theme are read afresh.
    Q_INVOKABLE void relire();
    // The theme in force changed (the "wx.themeCouleurs" notice).
    void themeChange(PoliceMono themeCourant);

signals:
    void change();
    // The explicit choice was written: views and terminals must ask for their fonts again.
    void choixEcrit();

private:
    QSettings &m_reglages;
    std::optional<PoliceMono> m_choix;
    PoliceMono m_themeCourant;
    std::function<PoliceMono()> m_theme;
};
