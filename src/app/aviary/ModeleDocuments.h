#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantList>

class AppState;

// The document windows as the canvas draws them, and the window's actions.
class ModeleDocuments : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject *app READ appObjet WRITE setAppObjet NOTIFY appChanged)
    // One map per open document: docId, titre, texte, edition, modifie, attente, lectureSeule.
    Q_PROPERTY(QVariantList docs READ docs NOTIFY docsChanged)
public:
    explicit ModeleDocuments(QObject *parent = nullptr);
    ~ModeleDocuments() override;

    AppState *app() const;
    void setApp(AppState *app);
    QObject *appObjet() const;
    void setAppObjet(QObject *app);
    QVariantList docs() const;

    // The blocks of a text for the block view: genre, niveau, rang, coche (-1 none, 0, 1),
    // html (the inline marks) and segments (schema runs).
    Q_INVOKABLE static QVariantList blocs(const QString &texte);
    Q_INVOKABLE void basculerMode(const QString &docId);
    Q_INVOKABLE void majTexte(const QString &docId, const QString &texte);
    Q_INVOKABLE void recharger(const QString &docId);
    Q_INVOKABLE void fermer(const QString &docId);
    // Opens a web or mail link with the desktop; anything else is refused.
    Q_INVOKABLE static bool ouvrirLien(const QString &lien);
    // What the open panel gave (nothing when cancelled).
    Q_INVOKABLE void ouvrirFichier(const QUrl &url);

signals:
    void appChanged();
    void docsChanged();
    // The cockpit asks for the open panel.
    void panneauDemande();

private:
    QPointer<AppState> m_app;
    QMetaObject::Connection m_connexion;
};
