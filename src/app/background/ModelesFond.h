#pragma once

#include <QAbstractListModel>
#include <QPointer>
#include <QVariantMap>

class AppState;

// The rows of a background card, rebuilt from their store at each change: a view-side list
// of named values, one map per row.
class ModeleLignesFond : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(QObject *app READ app WRITE setApp NOTIFY appChanged)
    Q_PROPERTY(int nombre READ nombre NOTIFY changed)
public:
    QObject *app() const;
    void setApp(QObject *app);
    int nombre() const { return rowCount(); }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override { return roles(); }

signals:
    void appChanged();
    void changed();

protected:
    using QAbstractListModel::QAbstractListModel;
    virtual const QHash<int, QByteArray> &roles() const = 0;
    // Follows the store's changes; the rows of the store as it stands.
    virtual QMetaObject::Connection suivre(AppState &app) = 0;
    virtual QList<QVariantMap> lignes(AppState &app) const = 0;
    void actualiser();

    QPointer<AppState> m_app;
    QList<QVariantMap> m_lignes;

private:
    QMetaObject::Connection m_lien;
};

// The jobs card's rows, in the store's order, and its pause, fire and remove actions. The
// next-fire phrases are worked out when the store changes, as the card is then rebuilt.
class ModeleJobs : public ModeleLignesFond {
    Q_OBJECT
    Q_PROPERTY(QString detail READ detail NOTIFY changed)
public:
    enum Role { IdRole = Qt::UserRole + 1, TitreRole, ActifRole, CrewRole, HoraireRole, ResultatRole, EchecRole,
                AccessibleRole, TitreBrutRole, LibelleBasculeRole, LibelleTirerRole, LibelleRetirerRole };

    explicit ModeleJobs(QObject *parent = nullptr) : ModeleLignesFond(parent) {}
    // "A/N": active jobs over all jobs.
    QString detail() const;

    Q_INVOKABLE void basculer(const QString &id);
    Q_INVOKABLE void tirer(const QString &id);
    Q_INVOKABLE void retirer(const QString &id);

protected:
    const QHash<int, QByteArray> &roles() const override;
    QMetaObject::Connection suivre(AppState &app) override;
    QList<QVariantMap> lignes(AppState &app) const override;
};

// The relay card's rows: the armed relays oldest first, then the four latest final ones.
class ModeleRelais : public ModeleLignesFond {
    Q_OBJECT
    Q_PROPERTY(int armes READ armes NOTIFY changed)
    Q_PROPERTY(QString sousTitre READ sousTitre NOTIFY changed)
public:
    enum Role { IdRole = Qt::UserRole + 1, LigneRole, ArmeRole, EtatRole, SecondeRole, RaisonRole, AccessibleRole };

    // Armed relays the card lists at most; past them one row says how many more there are, so
    // that arming or firing one rebuilds a few rows, not hundreds.
    static constexpr int lignesMax = 12;

    explicit ModeleRelais(QObject *parent = nullptr) : ModeleLignesFond(parent) {}
    int armes() const;
    QString sousTitre() const;

    Q_INVOKABLE void annuler(const QString &id);

protected:
    const QHash<int, QByteArray> &roles() const override;
    QMetaObject::Connection suivre(AppState &app) override;
    QList<QVariantMap> lignes(AppState &app) const override;
};
