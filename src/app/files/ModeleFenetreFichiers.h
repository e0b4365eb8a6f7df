#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>

class AppState;

namespace FenetreFichiersTextes {
// A folder for the header: "~" for the home folder, "…/" and the last two names past two.
QString abreger(const QString &chemin, const QString &maison);
} // namespace FenetreFichiersTextes

// What the Files window's frame shows of the state: the followed agent, its accent, the
// header's folder, the back face's headline, and the gestures of its header. GUI thread.
class ModeleFenetreFichiers : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject *app READ appObjet WRITE setApp NOTIFY appChanged)
    Q_PROPERTY(bool ouverte READ ouverte NOTIFY change)
    Q_PROPERTY(bool flip READ flip NOTIFY change)
    Q_PROPERTY(bool active READ active NOTIFY change)
    Q_PROPERTY(bool apercuVisible READ apercuVisible NOTIFY change)
    Q_PROPERTY(QString agentNom READ agentNom NOTIFY change)
    // The agent's accent as the palette in force draws it: it follows a theme or zen change.
    Q_PROPERTY(QColor accent READ accent NOTIFY accentChanged)
    Q_PROPERTY(QString detail READ detail NOTIFY change)
    Q_PROPERTY(QString racine READ racine NOTIFY change)
    Q_PROPERTY(QString chapeau READ chapeau NOTIFY change)
    Q_PROPERTY(QString accessible READ accessible NOTIFY change)
public:
    static constexpr auto idFenetre = "fichiers.fenetre";

    explicit ModeleFenetreFichiers(QObject *parent = nullptr);

    QObject *appObjet() const;
    void setApp(QObject *app);

    bool ouverte() const;
    bool flip() const;
    bool active() const;
    bool apercuVisible() const;
    QString agentNom() const;
    QColor accent() const;
    QString detail() const;
    QString racine() const;
    QString chapeau() const;
    QString accessible() const;

    Q_INVOKABLE void fermer();
    Q_INVOKABLE void basculerFlip();
    Q_INVOKABLE void basculerApercu();

signals:
    void appChanged();
    void change();
    void accentChanged();

private:
    QPointer<AppState> m_app;
};
