#pragma once

#include "headless/EtatHeadless.h"
#include "missions/Attention.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QString>

#include <optional>

class AppState;

// The task card of the agents spawned through the control door.
namespace NoeudTaches {

// "aucune tâche", "1 tâche", "n tâches", in the interface language.
QString compte(qint64 n);
// "inconnu" once the task's card is gone, "en attente" before its run has a state, else the
// state's own label.
QString libelle(std::optional<EtatHeadless> etat, bool carteAbsente);
// "", " — vérification réussie" or " — vérification échouée".
QString suffixeVerify(std::optional<bool> passee);
// The point a row shows: at rest without a live state.
Attention attention(std::optional<EtatHeadless> etat, bool carteAbsente);

} // namespace NoeudTaches

// The door's tasks, oldest first, each with its headless card's live state while it is open.
class ModeleTaches : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(QObject *app READ app WRITE setApp NOTIFY appChanged)
    Q_PROPERTY(int nombre READ nombre NOTIFY nombreChanged)
    Q_PROPERTY(QString compte READ compte NOTIFY nombreChanged)
public:
    enum Role { IdRole = Qt::UserRole + 1, NomRole, CliRole, LibelleRole, AttentionRole, VerifieRole, AccesRole };

    explicit ModeleTaches(QObject *parent = nullptr);

    QObject *app() const;
    void setApp(QObject *app);
    int nombre() const { return rowCount(); }
    QString compte() const { return NoeudTaches::compte(nombre()); }
    // The close button: the card hides until the next task is spawned.
    Q_INVOKABLE void masquer();

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void appChanged();
    void nombreChanged();

private:
    void relire();

    QPointer<AppState> m_app;
    QList<QMetaObject::Connection> m_liens;
    QList<QMetaObject::Connection> m_liensCartes;
};
