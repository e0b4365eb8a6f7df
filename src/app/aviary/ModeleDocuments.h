#pragma once

#include "aviary/ListeDocuments.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantList>

class AppState;
class QQuickTextDocument;
class QTextDocument;

// The document windows as the canvas draws them, and the window's actions.
class ModeleDocuments : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject *app READ appObjet WRITE setAppObjet NOTIFY appChanged)
    // One row per open document, its roles `docId` and `doc` (ListeDocuments::carte).
    Q_PROPERTY(QAbstractListModel *liste READ liste CONSTANT)
public:
    explicit ModeleDocuments(QObject *parent = nullptr);
    ~ModeleDocuments() override;

    AppState *app() const;
    void setApp(AppState *app);
    QObject *appObjet() const;
    void setAppObjet(QObject *app);
    QAbstractListModel *liste() { return &m_liste; }

    // The blocks of a text for the block view: genre, niveau, rang, coche (-1 none, 0, 1),
    // html (the inline marks) and segments (schema runs).
    Q_INVOKABLE static QVariantList blocs(const QString &texte);
    // The editor's text as the file holds it: unlike the editor's `text`, no-break spaces stay
    // no-break spaces; only the editor's own paragraph and line breaks become newlines.
    static QString texteDe(const QTextDocument &document);
    Q_INVOKABLE static QString texteEdite(QQuickTextDocument *document);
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
    // The cockpit asks for the open panel.
    void panneauDemande();

private:
    void suivre();

    QPointer<AppState> m_app;
    ListeDocuments m_liste;
    QMetaObject::Connection m_connexion;
};
