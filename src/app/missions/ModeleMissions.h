#pragma once

#include <QAbstractListModel>
#include <QPointer>

class AppState;

// The missions as the canvas hosts their cards, in store order, and what the card's controls
// do: suspend a task, resume, give up or stop, close, let the crew start, show a task.
class ModeleMissions : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(QObject *app READ app WRITE setApp NOTIFY appChanged)
public:
    enum Role { IdRole = Qt::UserRole + 1, NoeudRole, VueRole };

    explicit ModeleMissions(QObject *parent = nullptr);

    QObject *app() const;
    void setApp(QObject *app);

    Q_INVOKABLE void suspendre(const QString &missionId, const QString &tacheId);
    Q_INVOKABLE void reprendre(const QString &missionId);
    // Gives up a plan that waits for the go-ahead; stops the mission otherwise.
    Q_INVOKABLE void annuler(const QString &missionId);
    Q_INVOKABLE void fermer(const QString &missionId);
    Q_INVOKABLE void partir(const QString &missionId);
    Q_INVOKABLE void montrer(const QString &tacheId);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void appChanged();

private:
    void relire();

    QPointer<AppState> m_app;
    QStringList m_ids;
    QMetaObject::Connection m_lien;
};
