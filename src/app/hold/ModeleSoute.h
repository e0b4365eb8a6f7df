#pragma once

#include <QAbstractItemModel>
#include <QObject>
#include <QPointer>
#include <QVariantList>

class AppState;

// The hold card and the workbook cards as the canvas hosts them: what they show and what
// each of their controls does.
class ModeleSoute : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject *app READ app WRITE setApp NOTIFY appChanged)
    Q_PROPERTY(bool visible READ visible NOTIFY visibleChanged)
    // Per file: {nom, sousTitre, icone, alias, rompu}.
    Q_PROPERTY(QVariantList fichiers READ fichiers NOTIFY fichiersChanged)
    // Why files of the folder were left out or read in part, one sentence each.
    Q_PROPERTY(QStringList avis READ avis NOTIFY fichiersChanged)
    Q_PROPERTY(QString nomDossier READ nomDossier NOTIFY dossierChanged)
    Q_PROPERTY(bool usingFallback READ usingFallback NOTIFY dossierChanged)
    Q_PROPERTY(QAbstractItemModel *cartes READ cartes NOTIFY appChanged)
public:
    explicit ModeleSoute(QObject *parent = nullptr);

    QObject *app() const;
    void setApp(QObject *app);
    bool visible() const;
    QVariantList fichiers() const;
    QStringList avis() const;
    QString nomDossier() const;
    bool usingFallback() const;
    QAbstractItemModel *cartes() const;

    Q_INVOKABLE void fermer();
    Q_INVOKABLE void choisirDossier();
    // What the folder dialog gave back: the folder selected in it, else the folder it shows.
    Q_INVOKABLE void dossierChoisi(const QUrl &selection, const QUrl &courant = {});
    static QUrl dossierRetenu(const QUrl &selection, const QUrl &courant);
    Q_INVOKABLE void deposer(const QVariantList &urls);
    Q_INVOKABLE void ouvrirFichier(int rang);
    Q_INVOKABLE void fermerClasseur(const QString &cardId);
    // The row shown at `position` on that card: its sheet opens, its line is told.
    Q_INVOKABLE void ouvrirLigne(const QString &cardId, int position);

signals:
    void appChanged();
    void visibleChanged();
    void fichiersChanged();
    void dossierChanged();
    // The folder dialog opens in `dans` with `selection` selected: a folder dialog chooses the
    // folder selected in its list, so the proposed folder is shown from its parent.
    void dossierDemande(const QUrl &dans, const QUrl &selection);

private:
    QPointer<AppState> m_app;
    QList<QMetaObject::Connection> m_liens;
};
