#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

class AppState;

// The window operations as the views call them: the aviary, the plan selector, the crew
// windows' controls. A Boolean left undefined toggles; an unknown role or plan does nothing.
class ActionsFenetres : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject *app READ appObjet WRITE setApp NOTIFY appChanged)
public:
    explicit ActionsFenetres(QObject *parent = nullptr);

    QObject *appObjet() const;
    void setApp(QObject *app);

    Q_INVOKABLE void ouvrirFenetre(const QString &role, const QString &reason);
    Q_INVOKABLE void fermerFenetre(const QString &role);
    Q_INVOKABLE void fermerToutesLesFenetres();
    Q_INVOKABLE void retournerFenetre(const QString &role);
    Q_INVOKABLE void retournerToutesLesFenetres();
    Q_INVOKABLE bool poserVersoDeLaFlotte(bool verso);
    // `plan` is a raw value ("grille", "colonnes", "scene", "previewAgents"); an empty
    // `vedette` features nothing.
    Q_INVOKABLE void appliquerPlan(const QString &plan, const QString &vedette = {});
    Q_INVOKABLE void activerPlanAuto();
    Q_INVOKABLE void basculerSelecteurPlan(const QVariant &visible = {});
    Q_INVOKABLE void basculerVoliere(const QVariant &visible = {});
    Q_INVOKABLE void ouvrirDepuisVoliere(const QString &id);

signals:
    void appChanged();

private:
    QPointer<AppState> m_app;
};
