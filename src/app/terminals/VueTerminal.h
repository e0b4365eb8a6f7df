#pragma once

#include "terminals/FocusTerminal.h"

#include <QPointer>
#include <QQuickItem>

class AdaptateurEmulateur;

// Embeds a surface's terminal view in a canvas window. The view belongs to the surface: when
// this wrapper goes, the terminal keeps running and keeps its screen, ready to be shown again.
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

    QPointer<AdaptateurEmulateur> m_surface;
    bool m_escamotee = false;
};
