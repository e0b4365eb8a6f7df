#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class AppState;
class FichiersStore;

// A view model of the Files store: it follows the state it is given and says `change` when
// what it shows may have changed. GUI thread.
class ModeleSurFichiers : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject *app READ appObjet WRITE setApp NOTIFY change)

public:
    explicit ModeleSurFichiers(QObject *parent = nullptr);

    QObject *appObjet() const;
    void setApp(QObject *app);

    // What a user does with a file the window or a card shows: a program is shown, never run;
    // a copied path is said in a toast.
    static void ouvrir(AppState &app, const QString &chemin);
    static void copierChemin(AppState &app, const QString &chemin);

signals:
    void change();

protected:
    // Connects the store's signals that concern this view to `change`.
    virtual void suivre(FichiersStore &store) = 0;
    QPointer<AppState> m_app;
};
