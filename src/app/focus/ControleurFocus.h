#pragma once

#include "focus/FocusPlayer.h"

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QVariantList>

class AppState;
Q_MOC_INCLUDE("state/AppState.h")

// The focus tile's logic: it owns the tile's player, watches the cockpit's voice and the music
// orders and videos posted on the state, and carries out the tile's buttons. The tile's QML
// only lays out what it exposes.
class ControleurFocus : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject *app READ appObjet WRITE setApp NOTIFY appChanged)
    Q_PROPERTY(QString mode READ mode NOTIFY changed)
    Q_PROPERTY(QVariantList stations READ stations NOTIFY changed)
    Q_PROPERTY(QString urlField READ urlField WRITE setUrlField NOTIFY changed)
    Q_PROPERTY(QString cle READ cle NOTIFY changed)
    Q_PROPERTY(QString page READ page NOTIFY changed)
    Q_PROPERTY(QUrl base READ base CONSTANT)
    Q_PROPERTY(QString statut READ statut NOTIFY voixChanged)
    Q_PROPERTY(QString statutSymbole READ statutSymbole NOTIFY voixChanged)
    Q_PROPERTY(bool statutDanger READ statutDanger NOTIFY voixChanged)
    Q_PROPERTY(QString indice READ indice CONSTANT)
    Q_PROPERTY(QObject *vueWeb READ vueWeb WRITE setVueWeb NOTIFY changed)
public:
    explicit ControleurFocus(QObject *parent = nullptr);
    ~ControleurFocus() override;

    QObject *appObjet() const;
    void setApp(QObject *app);
    // Tests give their own radio before the state.
    void attacher(AppState &app, std::unique_ptr<RadioFocus> radio);

    QString mode() const;
    QVariantList stations() const;
    QString urlField() const;
    void setUrlField(const QString &texte);
    QString cle() const;
    QString page() const;
    QUrl base() const;
    QString statut() const;
    QString statutSymbole() const;
    bool statutDanger() const;
    QString indice() const;
    QObject *vueWeb() const;
    void setVueWeb(QObject *vue);

    FocusPlayer *player() const { return m_player.get(); }

    Q_INVOKABLE void choisirMode(const QString &mode);
    Q_INVOKABLE void appuyerStation(const QString &id);
    // Return in the link field, or the load button.
    Q_INVOKABLE void charger();
    Q_INVOKABLE void fermer();
    Q_INVOKABLE void agrandir();

    void duck();
    void consumePendingYouTube();

signals:
    void appChanged();
    void changed();
    void voixChanged();
    void script(const QString &texte);
    void vider();

private:
    bool enregistre() const;
    Q_SLOT void surVoix();

    QPointer<AppState> m_app;
    std::unique_ptr<FocusPlayer> m_player;
    bool m_dernierEnregistre = false;
    bool m_dernierParle = false;
};
