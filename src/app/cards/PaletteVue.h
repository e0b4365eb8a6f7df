#pragma once

#include "kit/theme/PoliceMono.h"

#include <QColor>
#include <QFont>
#include <QObject>

#include <optional>

// The palette as QML reads it (the singleton "Palette" of Wexmoor.Cartes). The palette itself
// announces nothing; the root view writes the redraw signal `zenT` (zen progress plus theme
// tick), and every colour is read again when it changes.
class PaletteVue : public QObject {
    Q_OBJECT
    Q_PROPERTY(double zenT READ zenT WRITE setZenT NOTIFY change)
    Q_PROPERTY(bool zen READ zen NOTIFY change)
    Q_PROPERTY(bool epopee READ epopee NOTIFY change)
    Q_PROPERTY(QColor bg READ bg NOTIFY change)
    Q_PROPERTY(QColor cardFill READ cardFill NOTIFY change)
    Q_PROPERTY(QColor cardFillHi READ cardFillHi NOTIFY change)
    Q_PROPERTY(QColor stroke READ stroke NOTIFY change)
    Q_PROPERTY(QColor strokeHi READ strokeHi NOTIFY change)
    Q_PROPERTY(QColor orchestrator READ orchestrator NOTIFY change)
    Q_PROPERTY(QColor orchestratorDeep READ orchestratorDeep NOTIFY change)
    Q_PROPERTY(QColor cyanEdge READ cyanEdge NOTIFY change)
    Q_PROPERTY(QColor ok READ ok NOTIFY change)
    Q_PROPERTY(QColor warn READ warn NOTIFY change)
    Q_PROPERTY(QColor forge READ forge NOTIFY change)
    Q_PROPERTY(QColor danger READ danger NOTIFY change)
    Q_PROPERTY(QColor dangerDeep READ dangerDeep NOTIFY change)
    Q_PROPERTY(QColor textPrimary READ textPrimary NOTIFY change)
    Q_PROPERTY(QColor textBody READ textBody NOTIFY change)
    Q_PROPERTY(QColor textMuted READ textMuted NOTIFY change)
    Q_PROPERTY(QColor textDim READ textDim NOTIFY change)
    Q_PROPERTY(QColor textFaint READ textFaint NOTIFY change)
    Q_PROPERTY(QColor gridDot READ gridDot NOTIFY change)
    // The terminal family in force (the user's choice, else the theme's), for every monospaced
    // text of the views.
    Q_PROPERTY(QString familleMono READ familleMono NOTIFY change)
public:
    static PaletteVue &instance();

    double zenT() const { return m_zenT; }
    void setZenT(double valeur);
    // After a direct write of the palette (tests, start-up restores).
    Q_INVOKABLE void rafraichir() { emit change(); }

    bool zen() const;
    bool epopee() const;
    QColor bg() const;
    QColor cardFill() const;
    QColor cardFillHi() const;
    QColor stroke() const;
    QColor strokeHi() const;
    QColor orchestrator() const;
    QColor orchestratorDeep() const;
    QColor cyanEdge() const;
    QColor ok() const;
    QColor warn() const;
    QColor forge() const;
    QColor danger() const;
    QColor dangerDeep() const;
    QColor textPrimary() const;
    QColor textBody() const;
    QColor textMuted() const;
    QColor textDim() const;
    QColor textFaint() const;
    QColor gridDot() const;
    // The font of card titles at a nominal size; `zenT` is taken so that bindings re-read it.
    Q_INVOKABLE QFont cardTitle(double taille, double zenT = 0) const;
    // Qt's point size for a text of `taille` view points: `font.pointSize: PaletteCartes.pt(10.5)`.
    Q_INVOKABLE double pt(double taille) const;
    // The terminal family in force at `taille` view points and a weight (Font.Medium…).
    Q_INVOKABLE QFont mono(double taille, int poids = QFont::Normal, double zenT = 0) const;
    QString familleMono() const;

signals:
    void change();

private:
    PaletteVue();
    PoliceMono face() const;
    double m_zenT = 0;
    mutable std::optional<PoliceMono> m_face;
};
