#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QPointer>

class AppState;
class ModeleCarteChat;

// The chat cards on the canvas, in opening order, one view model each: a card that opens or
// closes adds or removes its row only, so the others keep their thread bar and list.
class ModeleCartesChat : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(QObject *app READ appObjet WRITE setApp NOTIFY appChanged)

public:
    enum Roles { IdentifiantRole = Qt::UserRole + 1, ModeleRole };

    explicit ModeleCartesChat(QObject *parent = nullptr);

    QObject *appObjet() const;
    void setApp(QObject *app);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void appChanged();

private:
    void suivre();

    QPointer<AppState> m_app;
    QList<ModeleCarteChat *> m_modeles;
};
