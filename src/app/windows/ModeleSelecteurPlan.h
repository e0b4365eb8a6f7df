#pragma once

#include <QObject>
#include <QPointer>
#include <QSizeF>
#include <QString>
#include <QVariantList>

class AppState;

// What the plan selector overlay shows and does: the miniatures of the plans offered for the
// windows now open, which one is in force or hovered, the stage switch; choosing a plan,
// closing, staging. GUI thread only.
class ModeleSelecteurPlan : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject *app READ appObjet WRITE setAppObjet NOTIFY change)
    Q_PROPERTY(bool ouvert READ ouvert NOTIFY change)
    // {plan, libelle, legende, etiquette, detail, actuel} per plan offered, in order.
    Q_PROPERTY(QVariantList vignettes READ vignettes NOTIFY change)
    Q_PROPERTY(QString survol READ survol NOTIFY survolChanged)
    Q_PROPERTY(bool stageActif READ stageActif NOTIFY change)
    Q_PROPERTY(int fenetres READ nombreFenetres NOTIFY change)
public:
    explicit ModeleSelecteurPlan(QObject *parent = nullptr);

    void setApp(AppState *app);
    bool ouvert() const;
    QVariantList vignettes() const;
    QString survol() const { return m_survol; }
    bool stageActif() const;
    int nombreFenetres() const;

    // The tiles of one plan's miniature of size w × h: {x, y, width, height} each.
    Q_INVOKABLE QVariantList dalles(const QString &plan, double largeur, double hauteur) const;
    // The pointer enters (true) or leaves (false) a miniature.
    Q_INVOKABLE void survoler(const QString &plan, bool dedans);
    Q_INVOKABLE void choisir(const QString &plan);
    Q_INVOKABLE void fermer();
    // Leaves the stage when one is on, else stages the window watched.
    Q_INVOKABLE void basculerStage();

signals:
    void change();
    void survolChanged();

private:
    QObject *appObjet() const;
    void setAppObjet(QObject *app);

    QPointer<AppState> m_app;
    QString m_survol;
    QList<QMetaObject::Connection> m_connexions;
};
