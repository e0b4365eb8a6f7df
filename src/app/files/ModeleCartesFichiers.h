#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>

class AppState;

// The file previews pinned on the canvas, each a card of its own: what they show and what
// their controls do. GUI thread.
class ModeleCartesFichiers : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject *app READ appObjet WRITE setApp NOTIFY change)
    Q_PROPERTY(QStringList ids READ ids NOTIFY change)

public:
    explicit ModeleCartesFichiers(QObject *parent = nullptr);

    QObject *appObjet() const;
    void setApp(QObject *app);
    QStringList ids() const;

    // {chemin, nom, agent, teinte, contenu, infobulle, accessible} of one card; empty when gone.
    Q_INVOKABLE QVariantMap carte(const QString &id) const;
    Q_INVOKABLE void fermer(const QString &id);
    Q_INVOKABLE void ouvrir(const QString &id);
    Q_INVOKABLE void copierChemin(const QString &id);

signals:
    void change();

private:
    QPointer<AppState> m_app;
};
