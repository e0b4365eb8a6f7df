#pragma once

#include <QAbstractListModel>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

// The rows of a world layer as its repeater draws them: those of its source, plus the rows that
// just left it, kept for as long as their card takes to fade out, so that a card leaves the
// canvas with its transition instead of vanishing. A leaving row says so in its role `partant`
// and keeps the data it had when it left; the same key coming back before it is dropped takes
// that row back, so a node removed and added again at once keeps its card.
//
// The source is a list model (keyed by the role `cle`), a list (of texts, or of maps keyed by
// the field `cle`, exposed as `modelData`), or a condition (one row while it holds).
class ModeleSorties : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(QVariant source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(QString cle READ cle WRITE setCle NOTIFY cleChanged)
    Q_PROPERTY(int duree READ duree WRITE setDuree NOTIFY dureeChanged)
    // How long a leaving card waits before it starts to fade (its entry's own delay).
    Q_PROPERTY(int retard READ retard WRITE setRetard NOTIFY dureeChanged)
    Q_PROPERTY(int nombrePartants READ nombrePartants NOTIFY nombrePartantsChanged)
public:
    // How long a node's card takes to fade in or out (ms): a quarter of a second, k times
    // longer under WX_TRANSITIONS_RALENTI=k, so that a journey can see a card leave.
    static int dureeFondu();

    explicit ModeleSorties(QObject *parent = nullptr);

    QVariant source() const { return m_source; }
    void setSource(const QVariant &source);
    QString cle() const { return m_cle; }
    void setCle(const QString &cle);
    int duree() const { return m_duree; }
    void setDuree(int duree);
    int retard() const { return m_retard; }
    void setRetard(int retard);
    int nombrePartants() const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Drops the rows whose fade is over.
    void echeance();

signals:
    void sourceChanged();
    void cleChanged();
    void dureeChanged();
    void nombrePartantsChanged();
    // Rows moved, once the views have followed: a layer that stacks its items restacks them.
    void ordreChange();

private:
    struct Rang {
        QString cle;
        bool partant = false;
        qint64 fin = 0;
        // The data of a leaving row (by role), taken just before its source dropped it.
        QHash<int, QVariant> figee;
    };

    void brancher(QAbstractItemModel *modele);
    void figerTout();
    void figerSource(int premier, int dernier);
    void reconcilier(bool relire);
    void surDonnees(const QModelIndex &haut, const QModelIndex &bas, const QList<int> &roles);
    void armer();
    QStringList clesSource() const;
    QVariant donneeSource(int rangSource, int role) const;
    QList<int> rolesSource() const;

    QVariant m_source;
    QPointer<QAbstractItemModel> m_modele;
    QVariantList m_liste;
    QString m_cle;
    int m_duree = dureeFondu();
    int m_retard = 0;
    int m_rolePartant = Qt::UserRole + 1;
    int m_roleDonnee = Qt::UserRole + 2;
    QHash<int, QByteArray> m_roles;
    QList<Rang> m_rangs;
    // Where each key of the source stands in it, as of the last reconciliation.
    QStringList m_clesSource;
    QHash<QString, int> m_rangSource;
    QTimer m_minuteur;
    QElapsedTimer m_montre;
};
