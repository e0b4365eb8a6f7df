#pragma once

#include <QAbstractListModel>
#include <QPointer>

class AppState;

// The jobs card's rows, in the store's order, and its pause, fire and remove actions.
class ModeleJobs : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(QObject *app READ app WRITE setApp NOTIFY appChanged)
    Q_PROPERTY(int nombre READ nombre NOTIFY changed)
    Q_PROPERTY(QString detail READ detail NOTIFY changed)
public:
    enum Role { IdRole = Qt::UserRole + 1, TitreRole, ActifRole, CrewRole, HoraireRole, ResultatRole, EchecRole,
                AccessibleRole, TitreBrutRole, LibelleBasculeRole, LibelleTirerRole, LibelleRetirerRole };

    explicit ModeleJobs(QObject *parent = nullptr);
    QObject *app() const;
    void setApp(QObject *app);
    int nombre() const { return rowCount(); }
    // "A/N": active jobs over all jobs.
    QString detail() const;

    Q_INVOKABLE void basculer(const QString &id);
    Q_INVOKABLE void tirer(const QString &id);
    Q_INVOKABLE void retirer(const QString &id);
    // Rebuilt from the store: the next-fire phrases move only then.
    Q_INVOKABLE void actualiser();

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void appChanged();
    void changed();

private:
    QPointer<AppState> m_app;
    QList<QVariantMap> m_lignes;
    QMetaObject::Connection m_lien;
};

// The relay card's rows: the armed relays oldest first, then the four latest final ones.
class ModeleRelais : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(QObject *app READ app WRITE setApp NOTIFY appChanged)
    Q_PROPERTY(int armes READ armes NOTIFY changed)
    Q_PROPERTY(int nombre READ nombre NOTIFY changed)
    Q_PROPERTY(QString sousTitre READ sousTitre NOTIFY changed)
public:
    enum Role { IdRole = Qt::UserRole + 1, LigneRole, ArmeRole, EtatRole, SecondeRole, RaisonRole, AccessibleRole };

    explicit ModeleRelais(QObject *parent = nullptr);
    QObject *app() const;
    void setApp(QObject *app);
    int armes() const { return m_armes; }
    int nombre() const { return rowCount(); }
    QString sousTitre() const;

    Q_INVOKABLE void annuler(const QString &id);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void appChanged();
    void changed();

private:
    void actualiser();

    QPointer<AppState> m_app;
    QList<QVariantMap> m_lignes;
    int m_armes = 0;
    QMetaObject::Connection m_lien;
};
