#pragma once

#include "terminals/FocusTerminal.h"

#include <QPointer>
#include <QQuickItem>

class AdaptateurEmulateur;

// Embeds a surface's terminal view in a canvas window. The view belongs to the surface: when
// this wrapper goes, the terminal keeps running and keeps its screen, ready to be shown again.
// Several wrappers may show one surface for a moment (a rebuilt canvas makes the new card
// before the old one is torn down): the one given the surface last holds the view, and the
// others leave it alone until it is handed back to them.
class VueTerminal : public QQuickItem {
    Q_OBJECT
    Q_PROPERTY(QObject *surface READ surface WRITE setSurface NOTIFY surfaceChanged)
    Q_PROPERTY(bool escamotee READ escamotee WRITE setEscamotee NOTIFY escamoteeChanged)
public:
    explicit VueTerminal(QQuickItem *parent = nullptr);
    ~VueTerminal() override;

    QObject *surface() const;
    void setSurface(QObject *surface);
    bool escamotee() const { return m_escamotee; }
    void setEscamotee(bool escamotee);

    static void enregistrerTypeQml();

signals:
    void surfaceChanged();
    void escamoteeChanged();

protected:
    void geometryChange(const QRectF &nouvelle, const QRectF &ancienne) override;

private:
    void poser();
    // Gives the view back if this wrapper holds it, to the wrapper before it if one is left.
    void lacher();
    bool tientLaVue() const;

    QPointer<AdaptateurEmulateur> m_surface;
    bool m_escamotee = false;
};
